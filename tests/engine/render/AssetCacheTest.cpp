// The cache of painted pictures: what it gives back, what it refuses, and that the font and
// sprite atlas read back from it are the ones painted.
#include "engine/render/AssetCache.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/SpriteAtlas.hpp"

#include "engine/services/TempDir.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using Result = eng::AssetCache::Result;

// Keeps the length and changes only the content, so the size check passes and the checksum has to
// notice. XOR with a non-zero value changes the byte whatever it was.
void flipLastByte(const fs::path& file) {
    std::string bytes = svc_test::readFile(file.string());
    ASSERT_FALSE(bytes.empty());
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
    svc_test::writeFile(file.string(), bytes);
}

// Searches the text half of each note and accepts a partial match, so the tests need not know the
// full wording.
bool mentions(const eng::LogNotes& notes, const std::string& text) {
    for (const auto& n : notes)
        if (n.second.find(text) != std::string::npos) return true;
    return false;
}

TEST(AssetCache, GivesBackWhatItStoredAndRefusesAnythingElse) {
    svc_test::TempDir dir;
    const std::vector<std::uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const eng::AssetCache cache(dir.path, 77);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        // These are used for reading only. Writing is done with build 77 and key 5 in each case,
        // so any other value here stands for a newer program or changed inputs.
        std::uint32_t build, key;
        Result result;
        const char* why;
    } cases[] = {
        {"intact", nullptr, 77, 5, Result::Hit, ""},
        {"another build", nullptr, 78, 5, Result::Stale, "written by another build"},
        {"other inputs", nullptr, 77, 6, Result::Stale, "made from other inputs"},
        {"a flipped byte", flipLastByte, 77, 5, Result::Damaged, "checksum mismatch"},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, 77, 5, Result::Damaged,
         "its size does not match its header"},
        {"a stub", [](const fs::path& f) { svc_test::writeFile(f.string(), "PKAC"); }, 77, 5, Result::Damaged,
         "shorter than its header"},
        {"something else", [](const fs::path& f) { svc_test::writeFile(f.string(), std::string(64, 'x')); }, 77, 5,
         Result::Damaged, "not a cache file or a damaged header"},
        {"gone", [](const fs::path& f) { fs::remove(f); }, 77, 5, Result::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts out non-empty, so the empty reason expected for a hit or a missing file has to be
        // set by the cache.
        std::string why = "?";
        // Stores the file afresh for each case, so the damage done by the one before does not
        // carry over.
        ASSERT_TRUE(cache.store("blob", 5, data, &why)) << why;
        if (c.spoil) c.spoil(cache.fileOf("blob"));
        std::vector<std::uint8_t> back;
        // Reads through a new cache object, as a later start of the program would, with the build
        // and key of the case.
        EXPECT_EQ(eng::AssetCache(dir.path, c.build).load("blob", c.key, back, &why), c.result);
        EXPECT_EQ(why, c.why);
        if (c.result == Result::Hit) {
            EXPECT_EQ(back, data);
        }
    }
    // Only the finished file is left behind, never a temporary one.
    std::size_t files = 0;
    // A temporary file counts as 100, so a single one breaks the limit of 1. No file at all is
    // fine too, since the last case removes it.
    for (const auto& e : fs::directory_iterator(dir.path)) files += e.path().extension() == ".tmp" ? 100u : 1u;
    EXPECT_LE(files, 1u);

    // Without a folder or a build stamp there is no cache: nothing is written or read.
    for (const eng::AssetCache& off : {eng::AssetCache({}, 77), eng::AssetCache(dir.path / "off", 0)}) {
        EXPECT_FALSE(off.enabled());
        std::vector<std::uint8_t> back;
        // A disabled cache reports success when storing, so callers need no special case, and then
        // answers Missing when reading.
        EXPECT_TRUE(off.store("blob", 5, data, nullptr));
        EXPECT_EQ(off.load("blob", 5, back, nullptr), Result::Missing);
    }
    EXPECT_FALSE(fs::exists(dir.path / "off"));
}

TEST(AssetCache, SpritesAndFontReadBackAreThePaintedOnes) {
    svc_test::TempDir dir;
    const eng::AssetCache cache(dir.path, 1234);

    eng::LogNotes painted, read;
    const eng::SpriteAtlas first(&cache, painted);
    // Has to come after the first atlas, which paints the sprites and stores them; this one must
    // find them there.
    const eng::SpriteAtlas again(&cache, read);
    EXPECT_TRUE(mentions(painted, "painted")) << painted.size();
    EXPECT_TRUE(mentions(read, "read from the cache"));
    EXPECT_EQ(again.image().pixels, first.image().pixels);
    EXPECT_EQ(first.image().pixels, eng::SpriteAtlas().image().pixels); // the same as without a cache
    ASSERT_EQ(again.sprites().size(), first.sprites().size());
    // Pixels alone are not enough: the data kept beside them for each sprite must come back
    // unchanged as well.
    for (std::size_t i = 0; i < first.sprites().size(); ++i) {
        const eng::Sprite &a = first.sprites()[i], &b = again.sprites()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.inked, b.inked) << a.name;
        EXPECT_EQ(a.plainCentre, b.plainCentre) << a.name;
        EXPECT_EQ(a.centreTop, b.centreTop) << a.name;
    }

    const std::string path = eng::Font::findStandardFontPath();
    // Ends the test here on machines without the font; the sprite checks above have already run.
    if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    eng::Font baked, fromCache, plain;
    eng::LogNotes n1, n2;
    ASSERT_TRUE(baked.load(path, &cache, n1));
    ASSERT_TRUE(fromCache.load(path, &cache, n2));
    // Loaded without a cache, as a reference that storing does not alter the baked pixels.
    ASSERT_TRUE(plain.load(path));
    EXPECT_TRUE(mentions(n1, "baked"));
    EXPECT_TRUE(mentions(n2, "read from the cache"));
    EXPECT_EQ(fromCache.atlas().pixels, baked.atlas().pixels);
    EXPECT_EQ(plain.atlas().pixels, baked.atlas().pixels);
    eng::Font::Layout o;
    // The text mixes ASCII with a star and a euro sign, so glyph data outside the basic range is
    // compared too.
    o.size = 30.0f;
    const auto q1 = baked.layout("Level 8: ★ 1 250 €", o), q2 = fromCache.layout("Level 8: ★ 1 250 €", o);
    ASSERT_EQ(q1.size(), q2.size());
    for (std::size_t i = 0; i < q1.size(); ++i) {
        EXPECT_EQ(q1[i].p0, q2[i].p0);
        EXPECT_EQ(q1[i].uv1, q2[i].uv1);
    }
    EXPECT_EQ(fromCache.lineHeight(30.0f), baked.lineHeight(30.0f));

    // A damaged file is said to be so, baked over, and good again for the next start.
    flipLastByte(cache.fileOf("font"));
    eng::Font repaired;
    eng::LogNotes n3, n4;
    ASSERT_TRUE(repaired.load(path, &cache, n3));
    EXPECT_TRUE(mentions(n3, "not used (checksum mismatch); baking again")) << (n3.empty() ? "" : n3[0].second);
    EXPECT_EQ(repaired.atlas().pixels, baked.atlas().pixels);
    // A hit here shows that the previous load also wrote the repaired file back instead of only
    // baking in memory.
    ASSERT_TRUE(eng::Font().load(path, &cache, n4));
    EXPECT_TRUE(mentions(n4, "read from the cache"));
}

} // namespace
