/*
 * Checks a web address and then either records it or starts xdg-open for it. open() asks
 * acceptable() first, so a refused address reaches neither the list nor a process; the mode flag
 * then picks the branch. Successful calls in either mode append to one process-wide list, which
 * opened() exposes by reference and clearOpened() empties. No lock guards this state, so callers
 * must not use it from several threads at once.
 */
#include "engine/services/AddressOpener.hpp"

#include "engine/support/Log.hpp"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace eng {
namespace {

struct OpenerState {
    std::vector<std::string> opened;
    bool recordOnly = true;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool AddressOpener::acceptable(std::string_view url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (url.size() == rest || url[rest] == '/') return false; // no host
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false; // spaces and control bytes
    }
    return true;
}

bool AddressOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        logWarning("address opener: refused \"{}\" (only http and https addresses open)", url);
        return false;
    }
    auto& s = state();
    if (s.recordOnly) {
        s.opened.push_back(url);
        logInfo("address opener: would open {}", url);
        return true;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why rc and not errno is turned into
    // text below.
    int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        logError("address opener: cannot start xdg-open for {}: {}", url, std::strerror(rc));
        return false;
    }
    s.opened.push_back(url);
    logInfo("address opener: opening {}", url);
    // The opener hands the address to the browser and exits; reap it without blocking.
    std::thread([pid] {
        int status = 0;
        // Only an interrupted wait is repeated; any other error ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

const std::vector<std::string>& AddressOpener::opened() { return state().opened; }
void AddressOpener::clearOpened() { state().opened.clear(); }
void AddressOpener::setRecordOnly(bool on) { state().recordOnly = on; }
bool AddressOpener::recordOnly() { return state().recordOnly; }

} // namespace eng
