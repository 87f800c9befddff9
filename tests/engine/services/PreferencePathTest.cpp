// What the store does with a path that is not a save: it refuses it and touches nothing
// there; a save it may not read is left as it is and the session is not saved; a link to a
// save is followed.
#include "engine/services/PreferenceStore.hpp"

#include "TempDir.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::PreferenceStore;
using svc_test::readFile;
using svc_test::TempDir;
using svc_test::writeFile;
using Access = PreferenceStore::Access;

namespace {

// Every entry of a folder (and of its sub-folders) with what it is and holds.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    // The iterator lists a link to a folder but does not go into it, so what lies behind a link is
    // recorded only if it is inside dir by another way.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const auto& e = *it;
        const std::string name = fs::relative(e.path(), dir).string();
        // lstat describes a link itself, where stat would describe its target and hide a link that
        // had been replaced by a file.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // The inode number gives away a file that was replaced by a new one with the same content.
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino);
        // Only regular files are read. Opening a fifo here would block until somebody wrote to it.
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
        else if (S_ISREG(st.st_mode)) what += " " + readFile(e.path().string());
        out[name] = what;
    }
    return out;
}

// A device node like /dev/null inside the test's folder when we may make one (as root,
// where renaming /dev/null itself would be possible); otherwise /dev/null, which a user
// cannot rename anyway.
std::string deviceIn(const TempDir& dir) {
    const std::string node = dir.file("null-device");
    // Even root may be refused a device node, for instance in a container, and then the system's
    // own device is used.
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return node;
    return "/dev/null";
}

// A well-formed save with one key.
std::string aSave(int coins) {
    // Uses the store's own serialize(), so tests can compare a file on disk byte for byte with the
    // result.
    PreferenceStore::Map m;
    m["sv_iprefMoneyEarned"] = coins;
    return PreferenceStore::serialize(m);
}

} // namespace

TEST(PreferencePath, WhatIsNotASaveIsRefusedAndLeftExactlyAsItIs) {
    struct Case {
        const char* name;
        // Makes the thing to hand the store in dir; returns the path to use.
        std::function<std::string(const TempDir&)> make;
        const char* reason; // part of the refusal's reason
    };
    const std::vector<Case> cases = {
        {"empty path", [](const TempDir&) { return std::string(); }, "no file name"},
        {"device", [](const TempDir& d) { return deviceIn(d); }, "a device"},
        {"zero device",
         [](const TempDir& d) {
             // Reads from this device never reach an end, so a store that tried to load it whole
             // would not come back.
             const std::string node = d.file("zero-device");
             if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) return node;
             return std::string("/dev/zero");
         },
         "a device"},
        {"empty folder",
         [](const TempDir& d) {
             fs::create_directory(d.path / "saves");
             return d.file("saves");
         },
         "a folder"},
        {"folder with files",
         [](const TempDir& d) {
             fs::create_directory(d.path / "photos");
             // Gives the folder some content, so the snapshot would show a lost or changed file
             // inside it.
             writeFile(d.file("photos/a.jpg"), "jpeg");
             return d.file("photos");
         },
         "a folder"},
        {"fifo",
         [](const TempDir& d) {
             ::mkfifo(d.file("pipe").c_str(), 0600);
             return d.file("pipe");
         },
         "a fifo"},
        {"link to a folder",
         [](const TempDir& d) {
             fs::create_directory(d.path / "real");
             fs::create_directory_symlink(d.path / "real", d.path / "link");
             return d.file("link");
         },
         "a link to a folder"},
        {"link to a device",
         [](const TempDir& d) {
             fs::create_symlink(deviceIn(d), d.path / "link");
             return d.file("link");
         },
         "a link to a device"},
        {"link to a fifo",
         [](const TempDir& d) {
             ::mkfifo(d.file("pipe").c_str(), 0600);
             fs::create_symlink(d.path / "pipe", d.path / "link");
             return d.file("link");
         },
         "a link to a fifo"},
        {"dangling link",
         [](const TempDir& d) {
             // The target is never created, so the store must not make it by writing through the
             // link.
             fs::create_symlink(d.path / "gone", d.path / "link");
             return d.file("link");
         },
         "a link to nothing"},
        {"somebody else's file",
         [](const TempDir& d) {
             writeFile(d.file("notes.txt"), "shopping: milk, eggs\n");
             return d.file("notes.txt");
         },
         "not a parkade save"},
        {"inside a file",
         [](const TempDir& d) {
             writeFile(d.file("notes.txt"), "shopping: milk, eggs\n");
             // A parent of the path is a regular file, so no folder can be made there. The reason
             // names that file, not the full path.
             return d.file("notes.txt/saves/prefs.dat");
         },
         "notes.txt is not a folder"},
        {"a folder where the backup goes",
         [](const TempDir& d) {
             // The save itself is good here. The path is refused because the backup name beside it
             // is taken by something that is not a file.
             writeFile(d.file("prefs.dat"), aSave(10));
             fs::create_directory(d.path / "prefs.dat.bak");
             return d.file("prefs.dat");
         },
         "prefs.dat.bak is a folder"},
        {"a fifo where the temp file goes",
         [](const TempDir& d) {
             // The temp name is taken by a fifo, and opening that for writing could block the
             // game.
             writeFile(d.file("prefs.dat"), aSave(10));
             ::mkfifo(d.file("prefs.dat.tmp").c_str(), 0600);
             return d.file("prefs.dat");
         },
         "prefs.dat.tmp is a fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the snapshots apart and lets cases reuse names such as
        // "link".
        TempDir dir;
        const std::string path = c.make(dir);
        // Taken after make() has set the scene and before the store sees the path, so any
        // difference later is the store's doing.
        const auto before = snapshot(dir.path);

        std::string why;
        // The check alone must refuse with the same reason as open() below, and it must not change
        // anything either.
        EXPECT_FALSE(PreferenceStore::checkPath(path, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        const auto from = eng::Log::lineCount();
        PreferenceStore s;
        EXPECT_FALSE(s.open(path));
        EXPECT_EQ(s.access(), Access::Refused);
        EXPECT_NE(s.problem().find(c.reason), std::string::npos) << s.problem();
        EXPECT_TRUE(eng::Log::contains("cannot hold a save", from));
        EXPECT_EQ(s.size(), 0u);
        // Values can still be set in memory. Both ways of saving must then fail, and the store
        // stays dirty because the change was never written.
        s.setInt("sv_iprefMoneyEarned", 500);
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(s.flushNow());
        EXPECT_TRUE(s.dirty());

        EXPECT_EQ(snapshot(dir.path), before);
        // The system's devices lie outside the folder and so outside the snapshot. This makes sure
        // that the path was not replaced by a regular file, as a rename over it would do.
        if (path.rfind("/dev/", 0) == 0) {
            struct stat st {};
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode));
        }
    }
}

TEST(PreferencePath, WhatMayHoldASavePassesTheCheck) {
    TempDir dir;
    writeFile(dir.file("good.dat"), aSave(7));
    // The first 20 bytes are enough to be recognised as a save, unlike the notes file above, so
    // damage alone is no reason to refuse the path.
    writeFile(dir.file("cut.dat"), aSave(7).substr(0, 20)); // a damaged save of ours
    EXPECT_TRUE(PreferenceStore::checkPath(dir.file("none-yet.dat")));
    // Folders that do not exist yet are no obstacle, unlike a parent that is a regular file.
    EXPECT_TRUE(PreferenceStore::checkPath(dir.file("new/folder/prefs.dat")));
    EXPECT_TRUE(PreferenceStore::checkPath(dir.file("good.dat")));
    EXPECT_TRUE(PreferenceStore::checkPath(dir.file("cut.dat")));
}

TEST(PreferencePath, ALinkToASaveIsFollowedAndStaysALink) {
    TempDir dir;
    fs::create_directory(dir.path / "cloud");
    const std::string real = dir.file("cloud/prefs.dat");
    writeFile(real, aSave(100));
    fs::create_symlink(real, dir.path / "prefs.dat");
    {
        PreferenceStore s;
        EXPECT_TRUE(s.open(dir.file("prefs.dat")));
        EXPECT_EQ(s.access(), Access::Saving);
        EXPECT_EQ(s.getInt("sv_iprefMoneyEarned"), 100);
        // The new value must go to the file behind the link. A plain rename over the link's own
        // name would replace the link and leave the real save at 100.
        s.setInt("sv_iprefMoneyEarned", 200);
        EXPECT_TRUE(s.save());
    }
    EXPECT_TRUE(fs::is_symlink(dir.path / "prefs.dat"));
    EXPECT_EQ(readFile(real), aSave(200));
    // The backup holds the content from before the save and stands beside the real file, not
    // beside the link.
    EXPECT_EQ(readFile(real + ".bak"), aSave(100));
    EXPECT_FALSE(fs::exists(dir.path / "prefs.dat.bak"));
}

// Root reads any file, so the unreadable save is opened by a child that gives up root.
TEST(PreferencePath, ASaveThatCannotBeReadIsLeftUntouchedAndTheSessionIsNotSaved) {
    TempDir dir;
    ::chmod(dir.path.c_str(), 0777);
    const std::string path = dir.file("prefs.dat");
    writeFile(path, aSave(4200));
    ::chmod(path.c_str(), 0000);
    // This older backup is readable. The child expects an empty store all the same, so the backup
    // must not be loaded in place of a save that exists but cannot be read.
    writeFile(path + ".bak", aSave(4100));
    const auto before = snapshot(dir.path);

    EXPECT_TRUE(PreferenceStore::checkPath(path)); // the game runs, unsaved
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        PreferenceStore s;
        // Each check has its own exit code, since a failed expectation in the child would not be
        // counted by the parent. _exit also skips the destructors and exit handlers copied from
        // the parent, that of dir among them.
        if (s.open(path)) ::_exit(11);
        // SessionOnly differs from Refused: the path is a proper place for a save, so play goes on
        // in memory, but nothing is written.
        if (s.access() != Access::SessionOnly) ::_exit(12);
        if (s.problem().find("Permission denied") == std::string::npos) ::_exit(13);
        if (s.size() != 0) ::_exit(14);
        s.setInt("sv_iprefMoneyEarned", 1);
        // Either call returning true would mean that the unreadable save had been overwritten or
        // that success was reported wrongly.
        if (s.save() || s.flushNow()) ::_exit(15);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so this must hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user to switch to, 11-15 the check that failed";
    // Compares modes, inodes and names as well, so neither a replaced save nor a leftover temp
    // file goes unnoticed.
    EXPECT_EQ(snapshot(dir.path), before);
}
