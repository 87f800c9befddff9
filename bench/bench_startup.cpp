// Start-up times of the real program, from the moment it is launched: parkade runs with
// --bench-startup (splash to interactive menu on a throwaway save) and prints its
// milestones in steady-clock nanoseconds, which this driver sets against the time it
// launched it. Each mode runs several rounds; the quietest (fastest) round is reported
// with the median, and the machine's load beside them.
//
//   bench_startup [--rounds N] [--parkade PATH]
//
// Windowed rounds need a display (run under xvfb-run -a -s "-screen 0 1280x720x24"
// where there is none); without DISPLAY only the headless rounds run. "cold" rounds start
// with an empty asset cache each, "warm" ones with the cache of an earlier round; Mesa's
// shader cache is the user's in both.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Round {
    double main = 0, graphics = -1, firstFrame = 0, handOff = 0, menu = 0; // ms after the launch
};

long long steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs parkade once; the round's times, or nothing when it failed.
std::optional<Round> runOnce(const std::string& exe, bool windowed, const fs::path& cache) {
    std::vector<std::string> args{exe, "--bench-startup"};
    if (!windowed) args.push_back("--headless");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) env.emplace_back(*e);
    env.push_back("XDG_CACHE_HOME=" + cache.string());
    // Mesa keeps its compiled shaders under the same folder: they stay where they were, so
    // that a cold round is a start without our cache, not a machine's first start ever.
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
        const char* x = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        if ((x && *x) || (home && *home))
            env.push_back("MESA_SHADER_CACHE_DIR=" + ((x && *x) ? fs::path(x) : fs::path(home) / ".cache").string());
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const long long launched = steadyNs();
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::fprintf(stderr, "bench_startup: cannot run %s: %s\n", exe.c_str(), std::strerror(rc));
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    std::map<std::string, long long> ns;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("startup-ns ", 0) != 0) continue;
        std::istringstream words(line.substr(11));
        for (std::string w; words >> w;)
            if (auto eq = w.find('='); eq != std::string::npos) ns[w.substr(0, eq)] = std::atoll(w.c_str() + eq + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ns["menu"] <= 0) {
        std::fprintf(stderr, "bench_startup: parkade did not reach the menu:\n%s\n", text.c_str());
        return std::nullopt;
    }
    auto ms = [&](const char* k) { return ns[k] > 0 ? static_cast<double>(ns[k] - launched) / 1e6 : -1.0; };
    return Round{ms("main"), ms("graphics"), ms("first-frame"), ms("hand-off"), ms("menu")};
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a.empty() ? "?" : a + " " + b + " " + c;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::string exe = PARKADE_EXE;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--parkade") && i + 1 < argc) exe = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_startup [--rounds N] [--parkade PATH]\n");
            return 2;
        }
    }
    const fs::path scratch = fs::temp_directory_path() / ("parkade-bench-startup-" + std::to_string(getpid()));
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    std::printf("parkade start-up, ms after launch; quietest of %d rounds (median); load %s\n", rounds,
                loadAverage().c_str());
    std::printf("%-16s %9s %16s %18s %18s %22s\n", "mode", "main", "graphics ready", "first frame", "menu interactive",
                "hand-off to menu");
    int failures = 0;
    for (bool windowed : {true, false}) {
        if (windowed && !display) {
            std::printf("(no DISPLAY: windowed rounds skipped)\n");
            continue;
        }
        for (bool warm : {false, true}) {
            std::vector<Round> got;
            const fs::path warmCache = scratch / "warm";
            if (warm && !runOnce(exe, windowed, warmCache)) ++failures; // fills the cache
            for (int r = 0; r < rounds; ++r) {
                const fs::path cache = warm ? warmCache : scratch / ("cold-" + std::to_string(r));
                if (auto round = runOnce(exe, windowed, cache)) got.push_back(*round);
                else ++failures;
            }
            if (got.empty()) continue;
            auto figure = [](const std::vector<Round>& rs, double Round::*field) {
                std::vector<double> v;
                for (const Round& r : rs) v.push_back(r.*field);
                std::sort(v.begin(), v.end());
                char s[64];
                if (v.front() < 0) std::snprintf(s, sizeof s, "-");
                else std::snprintf(s, sizeof s, "%.1f (%.1f)", v.front(), v[v.size() / 2]);
                return std::string(s);
            };
            std::vector<Round> afterHandOff = got;
            for (Round& r : afterHandOff) r.menu -= r.handOff;
            const std::string mode = std::string(windowed ? "window" : "headless") + (warm ? ", warm" : ", cold");
            std::printf("%-16s %9s %16s %18s %18s %22s\n", mode.c_str(), figure(got, &Round::main).c_str(),
                        figure(got, &Round::graphics).c_str(), figure(got, &Round::firstFrame).c_str(),
                        figure(got, &Round::menu).c_str(), figure(afterHandOff, &Round::menu).c_str());
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}
