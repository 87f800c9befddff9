// The durable write replaces only regular files: anything else in its way fails the write
// and is left as it is.
#include "engine/support/DurableFile.hpp"

#include "engine/services/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace fs = std::filesystem;
using svc_test::readFile;
using svc_test::TempDir;
using svc_test::writeFile;

TEST(DurableFile, WritesWholeAndKeepsTheBackup) {
    TempDir dir;
    const auto path = dir.file("ghost.bin");
    std::string why;
    // The last argument names where the replaced contents go. This first call has nothing to keep
    // there; the second moves "one" into it.
    ASSERT_TRUE(eng::writeFileDurably(path, "one", why, path + ".bak")) << why;
    ASSERT_TRUE(eng::writeFileDurably(path, "two", why, path + ".bak")) << why;
    EXPECT_EQ(readFile(path), "two");
    EXPECT_EQ(readFile(path + ".bak"), "one");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A regular file at the temp name is no obstacle: it is overwritten, unlike the link in the
    // next test.
    writeFile(path + ".tmp", "a write that never finished");
    ASSERT_TRUE(eng::writeFileDurably(path, "three", why)) << why;
    EXPECT_EQ(readFile(path), "three");
}

TEST(DurableFile, NothingButARegularFileIsReplacedOrWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make; // puts something in the way of dir/f
        const char* inWay;                        // the name the reason gives
    };
    // Writing through a link would change the file it points to, and a plain open of a fifo can
    // block until somebody opens the other end. The type therefore has to be known before anything
    // is opened.
    const std::vector<Case> cases = {
        {"folder at the path", [](const TempDir& d) { fs::create_directory(d.path / "f"); }, "f is not"},
        {"link at the path",
         [](const TempDir& d) {
             writeFile(d.file("elsewhere"), "keep me");
             fs::create_symlink(d.path / "elsewhere", d.path / "f");
         },
         "f is not"},
        {"link at the temp file",
         [](const TempDir& d) {
             writeFile(d.file("elsewhere"), "keep me");
             fs::create_symlink(d.path / "elsewhere", d.path / "f.tmp");
         },
         "f.tmp is not"},
        {"fifo at the backup", [](const TempDir& d) { ::mkfifo(d.file("f.bak").c_str(), 0600); }, "f.bak is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        std::vector<std::pair<std::string, fs::file_type>> before;
        // symlink_status looks at the link itself and not at its target, so a link replaced by a
        // regular file shows up as a changed type.
        for (auto& e : fs::directory_iterator(dir.path))
            before.emplace_back(e.path().string(), e.symlink_status().type());
        std::string why;
        EXPECT_FALSE(eng::writeFileDurably(dir.file("f"), "new bytes", why, dir.file("f.bak")));
        // The name in the reason shows that the write stopped at the planted obstacle and did not
        // fail for something else.
        EXPECT_NE(why.find(c.inWay), std::string::npos) << why;
        std::vector<std::pair<std::string, fs::file_type>> after;
        for (auto& e : fs::directory_iterator(dir.path))
            after.emplace_back(e.path().string(), e.symlink_status().type());
        // A directory iterator promises no order, so both lists are sorted before they are
        // compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        // Only the link cases create this file. Its text would differ if the new bytes had gone
        // through the link.
        if (fs::exists(dir.path / "elsewhere")) {
            EXPECT_EQ(readFile(dir.file("elsewhere")), "keep me");
        }
    }
}
