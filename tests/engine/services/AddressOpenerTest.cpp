/*
 * Checks which addresses the opener accepts and how it hands them to the desktop's xdg-open
 * program. The record-only switch and the list of opened addresses are static and shared by the
 * whole process, so the tests set the mode they need, and the one that really starts a program
 * switches recording back on afterwards. That test puts a script of its own first on PATH to see
 * the arguments.
 */
#include "engine/services/AddressOpener.hpp"

#include "engine/support/Log.hpp"

#include "TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

using eng::AddressOpener;

TEST(AddressOpener, OnlyWebAddressesAreAcceptedAndRecordedWhenHeadless) {
    AddressOpener::setRecordOnly(true);
    AddressOpener::clearOpened();
    for (const char* ok :
         {"https://store.example/details?id=com.example.parkade", "http://example.org", "HTTPS://example.org/a#b"}) {
        EXPECT_TRUE(AddressOpener::open(ok)) << ok;
    }
    const auto from = eng::Log::lineCount();
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://",
                            "https:///path", "http://exa mple.org", "http://a\nb", "--help", "ftp://example.org",
                            "httpx://example.org", "/usr/bin/xterm"}) {
        EXPECT_FALSE(AddressOpener::open(bad)) << bad;
    }
    EXPECT_TRUE(eng::Log::contains("refused", from));
    // Refused addresses leave no entry, so only the three accepted ones are listed.
    EXPECT_EQ(AddressOpener::opened().size(), 3u);
    EXPECT_EQ(AddressOpener::opened().front(), "https://store.example/details?id=com.example.parkade");
    AddressOpener::clearOpened();
}

// The opener gets the address as one argument; no shell ever sees it.
TEST(AddressOpener, SpawnsTheOpenerWithTheAddressAsOneArgument) {
    svc_test::TempDir dir;
    const auto out = dir.file("args.txt");
    const auto marker = dir.file("pwned");
    const auto fake = dir.file("xdg-open");
    // The script writes to a .part file and renames it, so the wait below can never find a
    // half-written result.
    svc_test::writeFile(fake, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"" + out + ".part\" && mv \"" + out +
                                  ".part\" \"" + out + "\"\n");
    ::chmod(fake.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed PATH.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path.string() + ":" + saved).c_str(), 1);

    AddressOpener::setRecordOnly(false);
    // Any shell that expanded this address would create the marker file. ${IFS} stands for the
    // blanks that an address may not contain.
    const std::string url = "https://example.org/$(touch${IFS}" + marker + ")';touch${IFS}" + marker + ";'`id`";
    const bool opened = AddressOpener::open(url);
    AddressOpener::setRecordOnly(true);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(opened);

    // Waits up to 5 seconds, as the script may still be running when open() returns.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(svc_test::readFile(out), "1|" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    AddressOpener::clearOpened();
}
