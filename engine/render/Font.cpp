// Text: DejaVu Sans baked with stb_truetype into signed-distance glyphs (shelf-packed into
// one atlas, the distance fields made on several threads) and a small line breaker.
// Glyphs outside the baked set draw as '?'.
#include "engine/render/Font.hpp"

#include "engine/render/ParallelFor.hpp"
#include "engine/render/RenderAssets.hpp"
#include "engine/support/Log.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {

// The lead byte gives the sequence length and its top payload bits, and each following byte adds
// six more. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Catches a stray continuation byte or impossible lead byte (n is 0) and a sequence cut
        // off by the end of the text, which keeps the loop below from reading past it.
        if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so the next byte gets its own
        // chance: C3 41 decodes to U+FFFD and then 'A'.
        i += ok ? static_cast<std::size_t>(n) : 1;
    }
    return out;
}

namespace {
const stbtt_fontinfo* fontInfo(const std::vector<unsigned char>& blob) {
    return reinterpret_cast<const stbtt_fontinfo*>(blob.data());
}

// The order matters: glyphs are packed into the atlas and written to the cache in it. '?' must
// stay in the set, since glyph() falls back to it.
std::vector<char32_t> bakedSet() {
    std::vector<char32_t> v;
    for (char32_t c = 32; c < 127; ++c) v.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) v.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u20AC', U'\u2190', U'\u2192', U'\u2605', U'\u2606', U'\u2713',
                       U'\u00D7', U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\uFFFD'})
        v.push_back(c);
    return v;
}
} // namespace

// Bakes without a cache and writes the collected notes to the log afterwards, on the calling
// thread.
bool Font::load(const std::string& path) {
    LogNotes notes;
    const bool ok = load(path, nullptr, notes);
    for (const auto& [level, text] : notes) Log::write(level, text);
    return ok;
}

namespace {
constexpr int kSdfPad = 5;

// What the cache key covers besides the build: the font file and how it is baked.
std::uint32_t bakeKey(const std::vector<unsigned char>& ttf, std::size_t glyphCount) {
    const std::uint32_t params[] = {static_cast<std::uint32_t>(Font::kBakeSize * 1000.0f),
                                    static_cast<std::uint32_t>(Font::kAtlasSize), static_cast<std::uint32_t>(kSdfPad),
                                    static_cast<std::uint32_t>(glyphCount)};
    // The checksum of the font file seeds the one over the parameters, so a change in either
    // changes the key.
    return crc32Of(params, sizeof params, crc32Of(ttf.data(), ttf.size()));
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
} // namespace

// Reads and checks the file in local buffers and replaces the members only once the font has
// parsed, so a failure up to there leaves an earlier font as it was. Then it takes the glyphs and
// atlas from the cache or bakes them. As it writes the members, no other thread may use this Font
// until it returns.
bool Font::load(const std::string& path, const AssetCache* cache, LogNotes& notes) {
    const auto started = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        notes.emplace_back(LogLevel::Error, fmt::format("font: cannot open \"{}\"", path));
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> info(sizeof(stbtt_fontinfo));
    auto* fi = reinterpret_cast<stbtt_fontinfo*>(info.data());
    // An empty file gets -1 here, so the parser is not handed a buffer without data.
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(fi, data.data(), offset)) {
        notes.emplace_back(LogLevel::Error, fmt::format("font: \"{}\" is not a TrueType font", path));
        return false;
    }
    data_ = std::move(data);
    info_ = std::move(info);
    // From here on fi must point into info_, which kern() also reads. The parsed font refers to
    // the bytes of data_, so data_ must stay unchanged as long as info_ is in use.
    fi = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    fi->data = data_.data(); // the blob moved

    const std::vector<char32_t> set = bakedSet();
    const std::uint32_t key = bakeKey(data_, set.size());
    if (cache) {
        std::vector<std::uint8_t> blob;
        std::string why;
        const AssetCache::Result r = cache->load("font", key, blob, &why);
        // A hit fills the metrics, glyphs and atlas only; data_ and info_ had to be set before,
        // because kerning is looked up in the font itself. Contents that fail to parse fall
        // through to a fresh bake.
        if (r == AssetCache::Result::Hit && readBaked(blob)) {
            notes.emplace_back(LogLevel::Info,
                               fmt::format("font: glyph atlas read from the cache in {:.1f} ms", msSince(started)));
            return true;
        }
        if (r == AssetCache::Result::Hit) why = "its contents do not parse";
        if (!why.empty())
            notes.emplace_back(
                r == AssetCache::Result::Stale ? LogLevel::Info : LogLevel::Warning,
                fmt::format("font: cache file {} not used ({}); baking again", cache->fileOf("font").string(), why));
    }

    // Turns font units into pixels so that ascent minus descent comes to kBakeSize. descent_ is
    // negative below the baseline, which is why other methods subtract it.
    const float scale = stbtt_ScaleForPixelHeight(fi, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(fi, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale;
    descent_ = static_cast<float>(desc) * scale;
    lineGap_ = static_cast<float>(gap) * scale;

    // The distance fields are the cost; they are made on several threads, then packed in
    // order on this one, so the atlas comes out the same whatever the threads did.
    struct Baked {
        // The sdf buffer belongs to stb_truetype's allocator. The packing loop has to release it
        // with stbtt_FreeSDF on every path, including skipped glyphs.
        int index = 0, advance = 0, w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* sdf = nullptr;
    };
    std::vector<Baked> baked(set.size());
    // One pixel of distance is worth 127 / 5 = 25.4 steps around the outline's 128, so the value
    // falls to 1 five pixels outside and reaches 255 five pixels inside.
    const float distScale = 127.0f / static_cast<float>(kSdfPad);
    // Each call writes only its own slot of baked and merely reads the font, so the threads need
    // no lock.
    parallelFor(set.size(), [&](std::size_t i) {
        Baked& b = baked[i];
        b.index = stbtt_FindGlyphIndex(fi, static_cast<int>(set[i]));
        // Index 0 means that the font lacks the character. It is left out so that '?' is drawn
        // instead; only U+FFFD may use the font's own missing-glyph shape.
        if (b.index == 0 && set[i] != U'\uFFFD') return;
        int lsb = 0;
        stbtt_GetGlyphHMetrics(fi, b.index, &b.advance, &lsb);
        b.sdf = stbtt_GetGlyphSDF(fi, scale, b.index, kSdfPad, 128, distScale, &b.w, &b.h, &b.xo, &b.yo);
    });

    atlas_.resize(kAtlasSize, kAtlasSize);
    for (std::size_t i = 0; i < atlas_.pixels.size(); i += 4)
        atlas_.pixels[i] = atlas_.pixels[i + 1] = atlas_.pixels[i + 2] = 255;
    // Glyphs fill rows from left to right, and shelf is the height of the tallest one in the
    // current row. The pen starts at 1 and steps one texel extra, so neighbours do not touch and
    // texture filtering does not mix them.
    int penX = 1, penY = 1, shelf = 0;
    bool full = false;
    glyphs_.clear();
    for (std::size_t i = 0; i < set.size(); ++i) {
        Baked& b = baked[i];
        const char32_t cp = set[i];
        // Once the atlas is full the loop still runs on, because the remaining distance fields
        // must be freed.
        if (full || (b.index == 0 && cp != U'\uFFFD')) {
            if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
            continue;
        }
        Glyph g;
        g.advance = static_cast<float>(b.advance) * scale;
        const int w = b.w, h = b.h;
        if (b.sdf && w > 0 && h > 0) {
            // At penX = 1000 a glyph 30 wide would need 1031 of 1024 columns, so it starts a new
            // row below the tallest glyph of this one.
            if (penX + w + 1 > kAtlasSize) {
                penX = 1;
                penY += shelf + 1;
                shelf = 0;
            }
            if (penY + h + 1 > kAtlasSize) {
                stbtt_FreeSDF(b.sdf, nullptr);
                notes.emplace_back(LogLevel::Warning,
                                   fmt::format("font: glyph atlas full at U+{:04X}", static_cast<unsigned>(cp)));
                full = true;
                continue;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) atlas_.at(penX + x, penY + y)[3] = b.sdf[y * w + x];
            g.visible = true;
            g.offset = {static_cast<float>(b.xo), static_cast<float>(b.yo)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            const float t = 1.0f / static_cast<float>(kAtlasSize);
            g.uvMin = {static_cast<float>(penX) * t, static_cast<float>(penY) * t};
            g.uvMax = {static_cast<float>(penX + w) * t, static_cast<float>(penY + h) * t};
            penX += w + 1;
            shelf = std::max(shelf, h);
        }
        if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
        // A glyph without a picture, such as the space, is stored too with visible false, since
        // layout() needs its advance.
        glyphs_[cp] = g;
    }
    const double bakeMs = msSince(started);
    if (cache && cache->enabled()) {
        std::string why;
        // A failed store only adds a warning; the font in memory is complete and load() still
        // succeeds.
        if (!cache->store("font", key, writeBaked(set), &why))
            notes.emplace_back(LogLevel::Warning, fmt::format("font: glyph atlas not cached: {}", why));
    }
    notes.emplace_back(LogLevel::Info, fmt::format("font: glyph atlas baked in {:.1f} ms{}", bakeMs,
                                                   cache && cache->enabled() ? " and cached" : ""));
    return true;
}

// The cached bake: the font's metrics, every glyph in the baked set's order, then the
// atlas's alpha channel (its colour is white throughout).
std::vector<std::uint8_t> Font::writeBaked(const std::vector<char32_t>& set) const {
    // The order and types of the values written here must match what readBaked() reads. The count
    // is worked out first, as characters missing from glyphs_ are skipped.
    AssetCache::Writer w;
    w.put(ascent_);
    w.put(descent_);
    w.put(lineGap_);
    std::uint32_t count = 0;
    for (char32_t cp : set) count += glyphs_.count(cp) ? 1u : 0u;
    w.put(count);
    for (char32_t cp : set) {
        auto it = glyphs_.find(cp);
        if (it == glyphs_.end()) continue;
        const Glyph& g = it->second;
        w.put(static_cast<std::uint32_t>(cp));
        for (float f :
             {g.advance, g.offset.x, g.offset.y, g.size.x, g.size.y, g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y})
            w.put(f);
        w.put(static_cast<std::uint8_t>(g.visible ? 1 : 0));
    }
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    // Keeping one channel of four makes this 1024 * 1024 bytes, or 1 MiB, instead of 4 MiB.
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = atlas_.pixels[i * 4 + 3];
    w.putBytes(alpha.data(), alpha.size());
    return std::move(w.bytes());
}

// Everything is read into locals and the members are assigned only after the last check, so a
// damaged blob changes nothing and load() can go on to bake.
bool Font::readBaked(const std::vector<std::uint8_t>& blob) {
    AssetCache::Reader r(blob);
    float asc = 0, desc = 0, gap = 0;
    std::uint32_t count = 0;
    // The limit of 65536 glyphs rejects a nonsensical count before the loop starts on it.
    if (!r.get(asc) || !r.get(desc) || !r.get(gap) || !r.get(count) || count > 0x10000) return false;
    std::unordered_map<char32_t, Glyph> glyphs;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t cp = 0;
        Glyph g;
        std::uint8_t visible = 0;
        bool ok = r.get(cp);
        for (float* f : {&g.advance, &g.offset.x, &g.offset.y, &g.size.x, &g.size.y, &g.uvMin.x, &g.uvMin.y, &g.uvMax.x,
                         &g.uvMax.y})
            ok = ok && r.get(*f);
        if (!ok || !r.get(visible)) return false;
        g.visible = visible != 0;
        glyphs[static_cast<char32_t>(cp)] = g;
    }
    ImageRGBA atlas;
    atlas.resize(kAtlasSize, kAtlasSize);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    // Bytes left over after the atlas also count as damage, since they mean that the layout
    // differs from the one expected.
    if (!r.getBytes(alpha.data(), alpha.size()) || !r.atEnd()) return false;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t* p = &atlas.pixels[i * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = alpha[i];
    }
    ascent_ = asc;
    descent_ = desc;
    lineGap_ = gap;
    glyphs_ = std::move(glyphs);
    atlas_ = std::move(atlas);
    return true;
}

// Falls back to '?' and returns null only when that is absent too, so callers must check the
// result.
const Font::Glyph* Font::glyph(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

// The font gives kerning in font units, and the result is in pixels at the bake size. It reads
// info_, so a font must be loaded; layout() makes sure of that.
float Font::kern(char32_t a, char32_t b) const {
    const auto* fi = fontInfo(info_);
    return static_cast<float>(stbtt_GetCodepointKernAdvance(fi, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(fi, kBakeSize);
}

float Font::lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBakeSize; }

// Works in three passes: decode the text, break it into lines with their widths, then align each
// line and emit its quads. Without a loaded font it returns no quads and a zero extent.
std::vector<Font::Quad> Font::layout(std::string_view utf8, const Layout& o, glm::vec2* extent) const {
    std::vector<Quad> quads;
    if (!loaded()) {
        if (extent) *extent = glm::vec2(0.0f);
        return quads;
    }
    const float k = o.size / kBakeSize;
    const std::u32string text = decodeUtf8(utf8);

    // Break into lines: "\n" always, spaces when a word would cross the box width.
    struct Line {
        // Indices into the decoded text; end is exclusive and leaves out the space or newline that
        // ended the line.
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    // Includes the kerning towards the next character. Measuring and placing both use it, so a
    // line's width agrees with where its glyphs land.
    auto advanceOf = [&](std::size_t i) {
        const Glyph* g = glyph(text[i]);
        float a = g ? g->advance : 0.0f;
        if (i + 1 < text.size()) a += kern(text[i], text[i + 1]);
        return a * k;
    };
    const bool wrap = o.wrap && o.box.x > 0.0f;
    std::size_t start = 0;
    // The comparison includes the end of the text, so "a\n" yields a second, empty line and an
    // empty text yields one line. The list is therefore never empty, and lines.size() - 1 below
    // cannot wrap around.
    while (start <= text.size()) {
        std::size_t i = start, lastSpace = std::string::npos;
        float w = 0.0f, wAtSpace = 0.0f;
        bool broke = false;
        for (; i < text.size() && text[i] != U'\n'; ++i) {
            float a = advanceOf(i);
            if (text[i] == U' ') {
                lastSpace = i;
                // The width before the space is kept, so a space at the break does not push
                // centred or right-aligned text aside.
                wAtSpace = w;
            } else if (wrap && w + a > o.box.x && lastSpace != std::string::npos) {
                // With letters 10 wide, spaces 5 and a box of 70, "aaa bbb ccc" crosses at the
                // first c (70 + 10). The line ends at the second space with width 65, and the next
                // starts after it. A word with no space before it on its line is not split and
                // sticks out.
                lines.push_back({start, lastSpace, wAtSpace});
                start = lastSpace + 1;
                broke = true;
                break;
            }
            w += a;
        }
        if (broke) continue;
        lines.push_back({start, i, w});
        if (i >= text.size()) break;
        start = i + 1;
    }

    const float lh = lineHeight(o.size) * o.lineSpacing;
    // The last line adds only its ascent and descent, not the gap after it. Three lines at size 40
    // with a line height of 40 make 80 + 40 = 120.
    const float blockH = lh * static_cast<float>(lines.size() - 1) + (ascent_ - descent_) * k;
    float blockW = 0.0f;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    float top = 0.0f;
    if (o.vAlign == 1) top = (o.box.y - blockH) * 0.5f;
    else if (o.vAlign == 2) top = o.box.y - blockH;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = 0.0f;
        // Each line is aligned by its own width. With a box width of 0 this centres it on x = 0 or
        // ends it there.
        if (o.hAlign == 1) x = (o.box.x - l.width) * 0.5f;
        else if (o.hAlign == 2) x = o.box.x - l.width;
        const float baseline = top + ascent_ * k + lh * static_cast<float>(li);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Glyph* g = glyph(text[i]);
            if (g && g->visible) {
                Quad q;
                // The glyph's offset runs from the pen on the baseline, with y down, to the corner
                // of the padded distance field, so the quad is larger than the visible shape.
                q.p0 = {x + g->offset.x * k, baseline + g->offset.y * k};
                q.p1 = q.p0 + g->size * k;
                q.uv0 = g->uvMin;
                q.uv1 = g->uvMax;
                quads.push_back(q);
            }
            x += advanceOf(i);
        }
    }
    if (extent) *extent = {blockW, blockH};
    return quads;
}

// The default Layout does not wrap, but newlines still start new lines and count towards the
// height.
glm::vec2 Font::measure(std::string_view utf8, float size) const {
    glm::vec2 e{0.0f};
    Layout o;
    o.size = size;
    layout(utf8, o, &e);
    return e;
}

// A non-empty override from the environment is returned without checking that the file exists.
// Otherwise the XDG folders are tried before the two built-in ones, and the result is empty when
// no folder has the font.
std::string Font::findStandardFontPath() {
    if (const char* env = std::getenv("PARKADE_FONT"); env && *env) return env;
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* x = std::getenv("XDG_DATA_DIRS"); x && *x) dirs = std::string(x) + ":" + dirs;
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
        std::size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        std::string d = dirs.substr(pos, end - pos);
        pos = end + 1;
        if (d.empty()) continue;
        for (const char* sub :
             {"/fonts/truetype/dejavu/DejaVuSans.ttf", "/fonts/TTF/DejaVuSans.ttf", "/fonts/dejavu/DejaVuSans.ttf"}) {
            // The overload with an error code reports an unreadable folder as not found instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(d + sub, ec)) return d + sub;
        }
    }
    return {};
}

const Font* Font::standard() { return RenderAssets::font(); }

} // namespace eng
