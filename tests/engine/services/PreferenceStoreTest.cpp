/*
 * Drives a key-value store of integers and strings through real files in temporary folders, and
 * through the engine module that saves it when a frame ends. The usual path is open, set, save,
 * then a second store opened on the same path, so a value that merely stayed in memory cannot
 * pass. The damage tests plant two serialized saves with different values for the same keys, or
 * broken variants of them, as main file and backup; the values read back tell which file was used.
 * Tests that look for messages note the log's line count first and search from there, so earlier
 * lines cannot satisfy them.
 */
#include "engine/services/PreferenceStore.hpp"
#include "engine/services/PreferenceModule.hpp"

#include "TempDir.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

#include <sys/stat.h>

namespace fs = std::filesystem;
using eng::PreferenceStore;
using svc_test::readFile;
using svc_test::TempDir;
using svc_test::writeFile;

namespace {

// Counts the entries whose name holds ".corrupt-", the mark on a file the store has set aside.
// Subfolders are not searched.
int countCorrupt(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    return n;
}

// Values that exercise every escape and both integer extremes.
void fillTricky(PreferenceStore& s) {
    s.setInt("sv_iprefLevels", 3);
    s.setInt("min", INT_MIN);
    s.setInt("max", INT_MAX);
    s.setString("empty", "");
    s.setString("lines", "tab\there\nnew line\r\\ back\\slash \"quoted\"");
    // The literal is split after \x9f because a hex escape swallows every hex digit that follows,
    // and the next letter, e, is one. Joined, it would be read as the single escape \x9fe.
    s.setString("utf8", "Gr\xc3\xbc\xc3\x9f"
                        "e \xe2\x82\xac \xf0\x9f\x9a\x97");
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The bytes 01, 1f, 7f, 00 and the three letters make 7; the eighth is the literal's own
    // terminator, so the value also ends in a zero byte.
    s.setString("controls", std::string("\x01\x1f\x7f\0end", 8));
    // Lines of the file separate their fields with tabs, so a tab inside a key needs escaping just
    // as one inside a value does.
    s.setString("key with\ttab and space", "v");
    s.setString("LevelSelectionWatchVideoArray", "3,3,2,3,");
}

} // namespace

TEST(PreferenceStore, RoundTripAcrossReopenKeepsEveryValueAndType) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    {
        PreferenceStore s;
        EXPECT_TRUE(s.open(path));
        fillTricky(s);
        EXPECT_TRUE(s.save());
    }
    PreferenceStore a;
    EXPECT_TRUE(a.open(path));
    // The reference never touches a file. Comparing dumps covers the types too, because a dump
    // line names the type beside the key and value.
    PreferenceStore ref;
    fillTricky(ref);
    EXPECT_EQ(a.dump(), ref.dump());
    EXPECT_EQ(a.getInt("min"), INT_MIN);
    EXPECT_EQ(a.getInt("max"), INT_MAX);
    EXPECT_EQ(a.getString("lines"), "tab\there\nnew line\r\\ back\\slash \"quoted\"");
    EXPECT_EQ(a.getString("controls"), std::string("\x01\x1f\x7f\0end", 8));
    EXPECT_TRUE(a.hasKey("empty"));
    // Values that came from the file count as saved, so opening alone leaves nothing to write.
    EXPECT_FALSE(a.dirty());
    // The saved file is exactly what serialize writes and parses back.
    EXPECT_TRUE(PreferenceStore::parse(readFile(path)).has_value());
}

TEST(PreferenceStore, ReadsOfMissingKeysAndOfTheOtherTypeGiveTheDefault) {
    PreferenceStore s;
    s.setInt("n", 7);
    s.setString("t", "7");
    EXPECT_EQ(s.getInt("absent"), 0);
    EXPECT_EQ(s.getString("absent"), "");
    EXPECT_EQ(s.getInt("absent", 4), 4);
    EXPECT_EQ(s.getString("n"), "");  // an integer key read as a string
    EXPECT_EQ(s.getInt("t", -1), -1); // a string key read as an integer
    EXPECT_TRUE(s.hasKey("n"));
    EXPECT_TRUE(s.hasKey("t"));
    EXPECT_FALSE(s.hasKey("absent"));
    EXPECT_EQ(s.find("absent"), nullptr);
    // This has to be an ASSERT: the next line dereferences the pointer.
    ASSERT_NE(s.find("t"), nullptr);
    EXPECT_EQ(*s.find("t"), PreferenceStore::Value(std::string("7")));
    s.setString("n", "now text"); // a write of the other type replaces the value
    EXPECT_EQ(s.getInt("n", -1), -1);
    EXPECT_EQ(s.getString("n"), "now text");
    // The change of type replaced the entry under the same key, so n is still listed once.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"n", "t"}));
    EXPECT_EQ(s.dump(), "n string \"now text\"\nt string \"7\"\n");
}

TEST(PreferenceStore, OnlyAChangedValueMakesItDirty) {
    TempDir dir;
    PreferenceStore s;
    s.open(dir.file("prefs.dat"));
    EXPECT_FALSE(s.dirty());
    s.setInt("a", 0);
    EXPECT_TRUE(s.dirty()); // a new key is a change, even with the default value
    EXPECT_TRUE(s.save());
    s.setInt("a", 0);
    s.setString("b", "x");
    EXPECT_TRUE(s.save());
    // Writing the value already held leaves the flag as the save cleared it. Code may therefore
    // set the same value every frame without causing a write every frame.
    s.setString("b", "x");
    EXPECT_FALSE(s.dirty());
    s.setString("b", "y");
    EXPECT_TRUE(s.dirty());
}

TEST(PreferenceStore, CreatesPrivateFolderAndFileAndRemovesStaleTemp) {
    TempDir dir;
    // Neither a nor parkade exists yet, so the store has to create both levels before it can
    // write.
    const auto path = (dir.path / "a" / "parkade" / "prefs.dat").string();
    PreferenceStore s;
    EXPECT_TRUE(s.open(path));
    s.setInt("x", 1);
    ASSERT_TRUE(s.save());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 lets only the
    // owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir.path / "a" / "parkade").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A leftover temp file stands for a write cut off before it replaced the main file. Opening
    // removes it and takes the values from the main file, which still holds x = 1.
    writeFile(path + ".tmp", "half a write");
    PreferenceStore t;
    EXPECT_TRUE(t.open(path));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(t.getInt("x"), 1);
}

TEST(PreferenceStore, KeepsThePreviousSaveAsBackup) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    PreferenceStore s;
    s.open(path);
    s.setInt("v", 1);
    s.save();
    s.setInt("v", 2);
    s.save();
    auto bak = PreferenceStore::parse(readFile(path + ".bak"));
    ASSERT_TRUE(bak);
    // The backup is one save behind: the second save put v = 2 in the main file and kept the
    // first, v = 1, here.
    EXPECT_EQ(std::get<int>(bak->at("v")), 1);
}

TEST(PreferenceStore, DefaultPathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/some/data", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), "/some/data/parkade/prefs.dat");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative value is passed over and the path falls back to the folder under the home. Only
    // the end is compared, since the beginning depends on who runs the test.
    EXPECT_NE(PreferenceStore::defaultPath().find(".local/share/parkade/prefs.dat"), std::string::npos);
    // Only whether old was null matters here; its text comes from the copy. A variable that was
    // not set is removed again, so later tests see the environment as it was.
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

// ---- the engine module ------------------------------------------------------------------

TEST(PreferenceModule, WritesAtTheEndOfAFrameWithChangesAndRetriesAFailedWrite) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    eng::Engine e;
    e.addModule<eng::PreferenceModule>(path);
    auto& p = eng::prefs();
    // With the module in the engine, prefs() hands out the module's own store, so changes made by
    // game code are the ones the module saves.
    EXPECT_EQ(&p, &e.module<eng::PreferenceModule>()->store());

    p.setInt("coins", 500);
    p.setString("cars", "11000000");
    EXPECT_FALSE(fs::exists(path)); // nothing written before the frame ends
    e.frame(1.0 / 60);
    EXPECT_FALSE(p.dirty());
    PreferenceStore check;
    check.open(path);
    EXPECT_EQ(check.getInt("coins"), 500);
    EXPECT_EQ(check.getString("cars"), "11000000");

    // A folder where the temp file goes makes the write fail; it is retried next frame.
    fs::create_directory(path + ".tmp");
    const auto from = eng::Log::lineCount();
    p.setInt("coins", 1000);
    e.frame(1.0 / 60);
    // The failed write leaves the store dirty, and that flag is what makes the next frame try
    // again.
    EXPECT_TRUE(p.dirty());
    EXPECT_TRUE(eng::Log::contains("save failed", from));
    // A second failing frame shows that the retry is not limited to one attempt. Once the folder
    // is gone, the third attempt gets through.
    e.frame(1.0 / 60);
    EXPECT_TRUE(p.dirty());
    fs::remove(path + ".tmp");
    e.frame(1.0 / 60);
    EXPECT_FALSE(p.dirty());
    PreferenceStore again;
    again.open(path);
    EXPECT_EQ(again.getInt("coins"), 1000);
}

TEST(PreferenceModule, SavesPendingChangesWhenTheEngineShutsDown) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    {
        // No frame runs in this block, so the value can reach the file only when the engine is
        // destroyed at the closing brace.
        eng::Engine e;
        e.addModule<eng::PreferenceModule>(path);
        eng::prefs().setInt("sessioncount", 4);
    }
    PreferenceStore s;
    s.open(path);
    EXPECT_EQ(s.getInt("sessioncount"), 4);
}

namespace {

// A win inside one frame, as the game plays it: progress, flag and stars set, the unlock's
// explicit save, then the coin award. What the file holds at the explicit save is noted.
struct WinInAFrame : eng::Module {
    std::string path;
    std::string fileAtSave;
    // Set by the test just before the frame that is to contain the win. update() clears it, so the
    // win is played once.
    bool armed = false;
    explicit WinInAFrame(std::string p) : path(std::move(p)) {}
    void update(float, float) override {
        if (!armed) return;
        armed = false;
        auto& p = eng::prefs();
        p.setInt("sv_iprefLevels", 2);
        p.setString("LevelSelectionStringArray", "1100000000");
        p.setInt("Game_LevelStars_1", 3);
        // Inside a frame true means that the save was accepted, not that the bytes are on the
        // disk; the file is read right after to show it.
        EXPECT_TRUE(p.save());
        fileAtSave = readFile(path);
        // Comes after the explicit save. If that save wrote on its own, a crash before the frame's
        // end would keep the level progress but lose the money.
        p.setInt("sv_iprefMoneyEarned", 925);
    }
};

} // namespace

TEST(PreferenceModule, EverythingAFrameChangesLandsInOneWriteEvenWithAnExplicitSaveInside) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    eng::Engine e;
    e.addModule<eng::PreferenceModule>(path);
    auto& win = e.addModule<WinInAFrame>(path);
    eng::prefs().setInt("sessioncount", 1);
    // With armed still false, this frame writes only sessioncount = 1 and so produces the file
    // from before the win.
    e.frame(1.0 / 60);
    const std::string before = readFile(path);
    ASSERT_FALSE(before.empty());

    win.armed = true;
    e.frame(1.0 / 60);
    EXPECT_EQ(win.fileAtSave, before);          // the explicit save waited for the frame's end
    // Two writes in the frame would have pushed the half-finished state, without the money, into
    // the backup and lost the older save.
    EXPECT_EQ(readFile(path + ".bak"), before); // one write: the backup is the file before the win
    PreferenceStore after;
    after.open(path);
    EXPECT_EQ(after.getInt("sv_iprefLevels"), 2);
    EXPECT_EQ(after.getString("LevelSelectionStringArray"), "1100000000");
    EXPECT_EQ(after.getInt("Game_LevelStars_1"), 3);
    EXPECT_EQ(after.getInt("sv_iprefMoneyEarned"), 925);

    // The suspend and exit path writes at once.
    eng::prefs().setInt("sessioncount", 2);
    // No frame follows, so the new count can be in the file only if flushNow() wrote it itself.
    EXPECT_TRUE(eng::prefs().flushNow());
    PreferenceStore now;
    now.open(path);
    EXPECT_EQ(now.getInt("sessioncount"), 2);
}

TEST(PreferenceStore, AValueReplacedByOneOfAnotherTypeKeepsTheSaveAsReadBeforeTheFirstWrite) {
    TempDir dir;
    const auto path = dir.file("prefs.dat");
    // The money is stored as text although the code below writes it as an integer. This mismatch
    // is what makes the store keep a copy of the file.
    PreferenceStore::Map m;
    m["sv_iprefMoneyEarned"] = std::string("lots");
    m["sv_iprefLevels"] = 3;
    m["isshareFB"] = std::string("false");
    const std::string original = PreferenceStore::serialize(m);
    writeFile(path, original);
    // Returns the contents of the set-aside copies, not just their number, so they can be compared
    // with the original byte for byte.
    auto kept = [&] {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(readFile(e.path()));
        return out;
    };

    PreferenceStore s;
    ASSERT_TRUE(s.open(path));
    s.setInt("sv_iprefLevels", 4); // the same type: nothing dropped
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(kept().empty());

    const auto from = eng::Log::lineCount();
    s.setInt("sv_iprefMoneyEarned", 625); // drops the string the file held
    EXPECT_TRUE(eng::Log::contains("held a string and now holds an integer", from));
    ASSERT_TRUE(s.save());
    // The copy has the bytes as they were at open, with sv_iprefLevels = 3. The main file already
    // holds 4 from the save above, so copying the current file would not give this result.
    EXPECT_EQ(kept(), std::vector<std::string>{original});
    s.setInt("isshareFB", 1); // a second drop: the copy holds it already
    ASSERT_TRUE(s.save());
    // One copy is enough for this store: the original text contains the second dropped string as
    // well.
    EXPECT_EQ(kept().size(), 1u);

    PreferenceStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("sv_iprefMoneyEarned"), 625);
    EXPECT_EQ(again.getInt("sv_iprefLevels"), 4);

    // A store that read nothing has nothing to keep.
    TempDir fresh;
    PreferenceStore t;
    t.open(fresh.file("prefs.dat"));
    t.setString("k", "text");
    // The type changes here too, but the dropped text was only ever in memory, so no file content
    // is lost and no copy is made.
    t.setInt("k", 1);
    ASSERT_TRUE(t.save());
    EXPECT_EQ(countCorrupt(fresh.path), 0);
}

// ---- damaged files ---------------------------------------------------------------------

namespace {

// Two valid saves that differ in v and name, so the values a store ends up with tell which file it
// read. Both hold the same three keys.
struct Fixture {
    std::string older; // the backup's bytes (v = 1)
    std::string newer; // the main file's bytes (v = 2)
};

Fixture makeFixture() {
    PreferenceStore::Map m;
    m["v"] = 1;
    m["name"] = std::string("car\tone\n\xc3\xa9");
    m["neg"] = -12345;
    Fixture f;
    f.older = PreferenceStore::serialize(m);
    m["v"] = 2;
    m["name"] = std::string("car two");
    f.newer = PreferenceStore::serialize(m);
    return f;
}

// The outcome of an open: values from the main file, values from the backup, no values, or no
// values in a store that also declines to write.
enum class Expect { Main, Backup, Empty, Refused };

// Checks which file the store took its values from.
void expectLoaded(const PreferenceStore& s, Expect e) {
    switch (e) {
    case Expect::Main:
        EXPECT_EQ(s.getInt("v"), 2);
        EXPECT_EQ(s.getString("name"), "car two");
        break;
    case Expect::Backup:
        EXPECT_EQ(s.getInt("v"), 1);
        EXPECT_EQ(s.getString("name"), "car\tone\n\xc3\xa9");
        EXPECT_EQ(s.getInt("neg"), -12345);
        break;
    case Expect::Empty: EXPECT_EQ(s.size(), 0u); break;
    case Expect::Refused:
        EXPECT_EQ(s.size(), 0u);
        // Empty and Refused both leave the store without values; access() is what tells them
        // apart.
        EXPECT_EQ(s.access(), PreferenceStore::Access::Refused);
        break;
    }
}

} // namespace

TEST(PreferenceStore, DamagedFilesFallBackToTheBackupOrStartEmptyWithoutLosingAFile) {
    const Fixture f = makeFixture();
    std::string badCount = f.newer;
    // The trailer begins with end, a tab, the key count and a tab, six characters in all. The
    // fixture has three keys, so a count of 4 contradicts the lines above it. rfind picks the
    // trailer even if the same text occurred earlier.
    badCount.replace(badCount.rfind("end\t3\t"), 6, "end\t4\t");
    std::string badCrc = f.newer;
    // Swaps a character of the checksum for one that is sure to differ: 0 becomes 1, and anything
    // else becomes 0.
    badCrc[badCrc.size() - 2] = badCrc[badCrc.size() - 2] == '0' ? '1' : '0';
    std::string digit = f.newer;
    // The digit sits at offset 4 of i, tab, v, tab, 2. Turning 2 into 3 leaves a well-formed line
    // with a believable value, so only the checksum can give it away.
    digit[digit.find("i\tv\t2") + 4] = '3';
    std::string noTrailer = f.newer.substr(0, f.newer.rfind("end\t"));

    struct Case {
        const char* name;
        std::optional<std::string> main; // nullopt: no main file
        std::optional<std::string> backup;
        Expect expect;
        // How many files must carry the .corrupt- mark afterwards, main file and backup together.
        // A bad backup beside a good main file is left where it is, hence 0 in the first row.
        int movedAside;
    };
    const std::string garbage = "\x89PNG\r\n\x1a\n garbage \xff\xfe";
    // The same garbage is treated in two ways. With a good backup beside it, it counts as a
    // damaged save and is set aside; without one it is taken for a foreign file and left alone. A
    // main file cut to five bytes is still recognized as a save, so it is set aside even without a
    // backup.
    const std::vector<Case> cases = {
        {"good main, bad backup", f.newer, garbage, Expect::Main, 0},
        {"empty", std::string(), f.older, Expect::Backup, 1},
        {"truncated", f.newer.substr(0, f.newer.size() / 2), f.older, Expect::Backup, 1},
        {"garbage", garbage, f.older, Expect::Backup, 1},
        {"one digit changed", digit, f.older, Expect::Backup, 1},
        {"key count wrong", badCount, f.older, Expect::Backup, 1},
        {"checksum wrong", badCrc, f.older, Expect::Backup, 1},
        {"no trailer", noTrailer, f.older, Expect::Backup, 1},
        {"missing main (cut between renames)", std::nullopt, f.older, Expect::Backup, 0},
        {"damaged main, no backup", digit, std::nullopt, Expect::Empty, 1},
        {"cut short to a few bytes, no backup", f.newer.substr(0, 5), std::nullopt, Expect::Empty, 1},
        // Somebody else's file is neither moved aside nor replaced.
        {"not a save, no backup", garbage, std::nullopt, Expect::Refused, 0},
        {"bad main, bad backup too", digit, noTrailer, Expect::Empty, 2},
        {"nothing yet", std::nullopt, std::nullopt, Expect::Empty, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir.file("prefs.dat");
        if (c.main) writeFile(path, *c.main);
        if (c.backup) writeFile(path + ".bak", *c.backup);
        const auto from = eng::Log::lineCount();
        PreferenceStore s;
        // The result tells whether the values come from an undamaged main file. Falling back to
        // the backup gives false even though values were loaded.
        const bool clean = s.open(path);
        expectLoaded(s, c.expect);
        EXPECT_EQ(countCorrupt(dir.path), c.movedAside);
        if (c.expect == Expect::Backup) {
            EXPECT_FALSE(clean);
            EXPECT_TRUE(eng::Log::contains("restored previous save", from));
            // The restored values become the main file; the good backup is not overwritten.
            EXPECT_TRUE(s.save());
            EXPECT_EQ(readFile(path + ".bak"), f.older);
            PreferenceStore again;
            // After the save the main file is whole again, so open reports true, now with the
            // backup's values in it.
            EXPECT_TRUE(again.open(path));
            expectLoaded(again, Expect::Backup);
        }
        // With neither file present an empty start is normal, so only the rows that lost something
        // demand false.
        if (c.expect == Expect::Empty && (c.main || c.backup)) {
            EXPECT_FALSE(clean);
        }
        if (c.expect == Expect::Refused) {
            EXPECT_FALSE(clean);
            // A refused store still takes values in memory, but the save fails and the foreign
            // file keeps its bytes.
            s.setInt("v", 9);
            EXPECT_FALSE(s.save());
            EXPECT_EQ(readFile(path), *c.main);
        }
    }
}

TEST(PreferenceStore, NoRandomSingleMutationIsReadAsAWrongValue) {
    const Fixture f = makeFixture();
    // The fixed seed makes a failure repeatable. The generator's numbers are set by the C++
    // standard, but the distribution's are not, so positions may differ between standard
    // libraries.
    std::mt19937 rng(1234);
    int restored = 0, empty = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = f.newer;
        std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
        std::size_t pos = at(rng);
        switch (i % 4) {
        case 0: { // replace a byte with another value
            char c;
            // Draws again until the byte differs. An unchanged copy would be a valid save, and the
            // parse check below would fail for no reason.
            do c = static_cast<char>(rng() & 0xff);
            while (c == bytes[pos]);
            bytes[pos] = c;
            break;
        }
        // Flipping one of the eight bits always gives a different byte, so no second draw is
        // needed.
        case 1: bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (rng() % 8))); break;
        case 2: bytes.erase(pos, 1); break;
        case 3: bytes.insert(pos, 1, static_cast<char>(rng() & 0xff)); break;
        }
        // The in-memory check is the sharp one; every tenth case also goes through the files.
        ASSERT_FALSE(PreferenceStore::parse(bytes).has_value()) << "mutation " << i << " at " << pos;
        if (i % 10 != 0) continue;
        TempDir dir;
        const auto path = dir.file("prefs.dat");
        writeFile(path, bytes);
        // i is a multiple of 10 here, so i / 10 numbers the file cases and every other one gets a
        // backup: i = 0 has one, 10 has none, 20 has one.
        const bool withBackup = (i / 10) % 2 == 0;
        if (withBackup) writeFile(path + ".bak", f.older);
        PreferenceStore s;
        s.open(path);
        expectLoaded(s, withBackup ? Expect::Backup : Expect::Empty);
        (withBackup ? restored : empty)++;
        ASSERT_EQ(countCorrupt(dir.path), 1);
    }
    // The 3000 rounds give 300 file cases, 150 with a backup and 150 without. The two bounds fail
    // if a change to the selection above starves either kind.
    EXPECT_GT(restored, 100);
    EXPECT_GT(empty, 100);
}

TEST(PreferenceModule, WithoutTheModuleTheStoreLivesInMemoryAndSaysSoOnSave) {
    eng::Engine e; // no PreferenceModule
    auto& p = eng::prefs();
    // Repeated calls without the module return the same store, otherwise a value set through one
    // call would be missing in the next.
    EXPECT_EQ(&p, &eng::prefs());
    p.setInt("fallback-key", 3);
    EXPECT_EQ(eng::prefs().getInt("fallback-key"), 3);
    EXPECT_FALSE(p.save()); // nothing was written, and it says so
    // The changes stay marked as unsaved after the failed save, so the caller can still tell that
    // they are not on disk.
    EXPECT_TRUE(p.dirty());

    PreferenceStore noFile;
    EXPECT_FALSE(noFile.open(""));
    noFile.setInt("k", 1);
    EXPECT_FALSE(noFile.save());
}
