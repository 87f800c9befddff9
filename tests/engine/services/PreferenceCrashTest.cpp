// A writer process is killed with SIGKILL at random moments while it saves batches of keys;
// after every kill the store must open with every acknowledged batch and no split batch.
#include "engine/services/PreferenceStore.hpp"

#include "TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using eng::PreferenceStore;

namespace {

constexpr int kBatchKeys = 6;
constexpr int kOtherKeys = 54;

// The child: continues from the stored batch number, writes one batch per save and
// acknowledges each saved batch over the pipe. It never returns.
[[noreturn]] void writer(const std::string& path, int ackFd) {
    ::alarm(20); // never outlive a broken parent
    PreferenceStore s;
    s.open(path);
    for (int k = 0; k < kOtherKeys; ++k)
        s.setString("other" + std::to_string(k), "constant value " + std::to_string(k));
    const int ready = 0; // started: the random delay before the kill counts from here
    if (::write(ackFd, &ready, sizeof ready) != sizeof ready) ::_exit(4);
    for (int batch = s.getInt("b0") + 1;; ++batch) {
        for (int k = 0; k < kBatchKeys; ++k) s.setInt("b" + std::to_string(k), batch);
        s.setString("tag", "batch " + std::to_string(batch) + "\tend");
        if (!s.save()) ::_exit(3);
        if (::write(ackFd, &batch, sizeof batch) != sizeof batch) ::_exit(4);
    }
}

} // namespace

TEST(PreferenceCrash, KilledWriterNeverLosesAnAcknowledgedBatchNorSplitsOne) {
    using Clock = std::chrono::steady_clock;
    svc_test::TempDir dir;
    const auto path = dir.file("prefs.dat");
    std::mt19937 rng(42);
    // Each writer is killed after 0 or 1 acknowledged saves plus a random part of one more
    // save, measured as the writer goes, so kills land all over a save on any disk.
    double saveUs = 2000.0;
    int acknowledged = 0;
    int wantedTotal = 0;
    int unacknowledgedButSaved = 0;
    int midSave = 0; // kills that left a temp file or no main file behind
    const auto started = Clock::now();

    for (int kill = 0; kill < 110; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(path, fds[1]);
        }
        ::close(fds[1]);
        int batch = 0;
        ASSERT_EQ(::read(fds[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch)); // ready
        const int wanted = static_cast<int>(rng() % 2);
        wantedTotal += wanted;
        auto last = Clock::now();
        for (int i = 0; i < wanted; ++i) {
            ASSERT_EQ(::read(fds[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch));
            acknowledged = std::max(acknowledged, batch);
            const auto now = Clock::now();
            saveUs = 0.7 * saveUs + 0.3 * std::chrono::duration<double, std::micro>(now - last).count();
            last = now;
        }
        std::uniform_real_distribution<double> delay(0.0, saveUs * 1.2);
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        while (::read(fds[0], &batch, sizeof batch) == sizeof batch) acknowledged = std::max(acknowledged, batch);
        ::close(fds[0]);

        if (std::filesystem::exists(path + ".tmp") || !std::filesystem::exists(path)) ++midSave;
        PreferenceStore s;
        s.open(path);
        const int stored = s.getInt("b0");
        // Every acknowledged batch is there; at most the one being acknowledged is ahead.
        ASSERT_GE(stored, acknowledged);
        ASSERT_LE(stored, acknowledged + 1);
        if (stored > acknowledged) ++unacknowledgedButSaved;
        for (int k = 1; k < kBatchKeys; ++k) ASSERT_EQ(s.getInt("b" + std::to_string(k)), stored) << "split batch";
        if (stored > 0) {
            ASSERT_EQ(s.getString("tag"), "batch " + std::to_string(stored) + "\tend");
            ASSERT_EQ(s.size(), static_cast<std::size_t>(kBatchKeys + kOtherKeys + 1));
        }
        acknowledged = std::max(acknowledged, stored);
    }
    EXPECT_GE(acknowledged, wantedTotal);
    EXPECT_GT(midSave + unacknowledgedButSaved, 10) << "too few kills landed inside a save";
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("batches", acknowledged);
    RecordProperty("savedButNotAcknowledged", unacknowledgedButSaved);
    RecordProperty("killsInsideASave", midSave);
    RecordProperty("saveMicroseconds", static_cast<int>(saveUs));
}
