// One store per process. Each asset is made under its own once-flag, by whichever thread
// gets there first (a worker started by prepare(), or the main thread asking for it), so
// the main thread waits only for an asset that is still being made. Workers never log:
// they leave notes that the main thread logs at its next request.
#include "engine/render/RenderAssets.hpp"

#include "engine/render/AssetCache.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/ParallelFor.hpp"
#include "engine/render/Textures.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace eng {

namespace {

constexpr std::size_t kTextureCount = static_cast<std::size_t>(TextureKind::Count);

// Each asset has a once-flag that guards its making and a done flag that can be polled without
// blocking. The notes are the one part several makers write to, hence their mutex.
struct Store {
    std::optional<AssetCache> cache; ///< set by prepare() before any worker starts
    std::once_flag fontOnce, spritesOnce, texturesOnce;
    Font font;
    std::unique_ptr<SpriteAtlas> sprites;
    std::vector<ImageRGBA> textures;
    std::atomic<bool> fontDone{false}, spritesDone{false}, texturesDone{false};
    std::mutex notesMutex;
    LogNotes notes;
    std::atomic<bool> notesWaiting{false};
    std::vector<std::thread> workers;

    // Joins before the other members are destroyed, since a worker may still be writing into them;
    // destroying a joinable std::thread would also end the process.
    ~Store() {
        for (std::thread& t : workers)
            if (t.joinable()) t.join();
    }

    const AssetCache* cacheOrNull() const { return cache ? &*cache : nullptr; }

    // Callable from any maker thread. The flag is raised under the lock, so it cannot be lost to a
    // logNotes() that is emptying the list at that moment.
    void addNotes(LogNotes&& more) {
        if (more.empty()) return;
        std::lock_guard<std::mutex> lock(notesMutex);
        for (auto& n : more) notes.push_back(std::move(n));
        notesWaiting = true;
    }

    void logNotes() {
        // Checked without the lock, so the usual request with nothing to log stays cheap.
        if (!notesWaiting) return;
        LogNotes out;
        {
            std::lock_guard<std::mutex> lock(notesMutex);
            // Swapped out under the lock and written after it is released, so a worker adding
            // notes never waits for the log.
            out.swap(notes);
            notesWaiting = false;
        }
        for (const auto& [level, text] : out) Log::write(level, text);
    }

    void makeFont() {
        LogNotes n;
        const std::string path = Font::findStandardFontPath();
        if (path.empty())
            n.emplace_back(LogLevel::Error,
                           "font: DejaVu Sans not found in the system font folders; text will not show");
        else font.load(path, cacheOrNull(), n);
        addNotes(std::move(n));
        // Set last, so whoever reads true also sees the finished font. It is set after a failed
        // load too: it means the attempt is over, not that there is a font.
        fontDone = true;
    }

    void makeSprites() {
        LogNotes n;
        sprites = std::make_unique<SpriteAtlas>(cacheOrNull(), n);
        addNotes(std::move(n));
        spritesDone = true;
    }

    // All the textures in one cache file: per texture its width, height and pixels.
    void makeTextures() {
        const auto started = std::chrono::steady_clock::now();
        LogNotes n;
        const std::uint32_t params[] = {RenderAssets::kTextureSize, static_cast<std::uint32_t>(kTextureCount)};
        // The key covers just the size and the number of textures, so changing either one changes
        // the key.
        const std::uint32_t key = crc32Of(params, sizeof params);
        std::vector<ImageRGBA> made(kTextureCount);
        bool cached = false, stored = false;
        if (const AssetCache* c = cacheOrNull()) {
            std::vector<std::uint8_t> blob;
            std::string why;
            const AssetCache::Result r = c->load("textures", key, blob, &why);
            if (r == AssetCache::Result::Hit) {
                AssetCache::Reader in(blob);
                bool ok = true;
                for (ImageRGBA& img : made) {
                    std::uint32_t w = 0, h = 0;
                    // Sizes are checked before resize(), so a damaged file cannot ask for a huge
                    // picture: 4096 x 4096 at 4 bytes per pixel, 64 MiB, is the most one texture
                    // can claim.
                    ok = ok && in.get(w) && in.get(h) && w > 0 && h > 0 && w <= 4096 && h <= 4096;
                    if (!ok) break;
                    img.resize(static_cast<int>(w), static_cast<int>(h));
                    ok = in.getBytes(img.pixels.data(), img.pixels.size());
                }
                // Bytes left over reject the file as much as missing ones do. Whatever was partly
                // read into `made` is then painted over below.
                cached = ok && in.atEnd();
                if (!cached) why = "its contents do not parse";
            }
            // A load that gives no reason leads to painting without a note. A stale file is
            // reported as Info; other reasons, including contents that do not parse, are warnings.
            if (!cached && !why.empty())
                n.emplace_back(r == AssetCache::Result::Stale ? LogLevel::Info : LogLevel::Warning,
                               fmt::format("textures: cache file {} not used ({}); painting again",
                                           c->fileOf("textures").string(), why));
        }
        if (!cached) {
            // Each call writes only its own element of a vector that is already full size, so the
            // threads need no lock.
            parallelFor(kTextureCount, [&](std::size_t k) {
                made[k] = makeTexture(static_cast<TextureKind>(k), RenderAssets::kTextureSize);
            });
            // Without an enabled cache the copy of all the pixels is not even assembled. The order
            // written here, width, height, then pixels, must match the reading loop above.
            if (const AssetCache* c = cacheOrNull(); c && c->enabled()) {
                AssetCache::Writer out;
                for (const ImageRGBA& img : made) {
                    out.put(static_cast<std::uint32_t>(img.width));
                    out.put(static_cast<std::uint32_t>(img.height));
                    out.putBytes(img.pixels.data(), img.pixels.size());
                }
                std::string why;
                stored = c->store("textures", key, out.bytes(), &why);
                if (!stored) n.emplace_back(LogLevel::Warning, fmt::format("textures: not cached: {}", why));
            }
        }
        // Handed over whole, so `textures` is never seen with only some pictures in it.
        textures = std::move(made);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        n.emplace_back(LogLevel::Info, fmt::format("textures: {} {} in {:.1f} ms", kTextureCount,
                                                   cached   ? "read from the cache"
                                                   : stored ? "painted and cached"
                                                            : "painted",
                                                   ms));
        addNotes(std::move(n));
        texturesDone = true;
    }
};

// Constructed on first use, which C++ makes thread-safe, and destroyed at exit, where the workers
// are joined.
Store& store() {
    static Store s;
    return s;
}

} // namespace

void RenderAssets::prepare(const std::filesystem::path& cacheFolder) {
    Store& s = store();
    // The cache object doubles as the mark that prepare() has run, even for an empty folder. No
    // lock guards it, so call this from the thread that uses the getters.
    if (s.cache) return;
    s.cache.emplace(cacheFolder);
    if (!cacheFolder.empty() && !s.cache->enabled())
        logInfo("render assets: not cached (this build carries no build id to tell its files apart)");
    // Workers go through the same once-flags as the getters: an asset that was already requested
    // is not made again, and it stays as it was made, without the cache. The captured reference
    // outlives this call because the store is static.
    s.workers.emplace_back([&s] { std::call_once(s.fontOnce, [&s] { s.makeFont(); }); });
    s.workers.emplace_back([&s] { std::call_once(s.spritesOnce, [&s] { s.makeSprites(); }); });
    s.workers.emplace_back([&s] { std::call_once(s.texturesOnce, [&s] { s.makeTextures(); }); });
}

const Font* RenderAssets::font() {
    Store& s = store();
    // Makes the font here if no one has begun, waits if a worker is at it, and passes straight
    // through once it is done.
    std::call_once(s.fontOnce, [&s] { s.makeFont(); });
    s.logNotes();
    // The once-flag is spent even when loading failed, so later calls return nullptr without
    // trying again.
    return s.font.loaded() ? &s.font : nullptr;
}

const SpriteAtlas& RenderAssets::sprites() {
    Store& s = store();
    std::call_once(s.spritesOnce, [&s] { s.makeSprites(); });
    s.logNotes();
    return *s.sprites;
}

const ImageRGBA& RenderAssets::texture(TextureKind kind) {
    Store& s = store();
    std::call_once(s.texturesOnce, [&s] { s.makeTextures(); });
    s.logNotes();
    const auto k = static_cast<std::size_t>(kind);
    // A kind outside the table, such as Count, gets the first texture instead of reading past the
    // end.
    return s.textures[k < s.textures.size() ? k : 0];
}

// These three only look: until prepare() or a getter has started an asset, its answer stays false
// however often it is polled.
bool RenderAssets::fontReady() { return store().fontDone; }
bool RenderAssets::spritesReady() { return store().spritesDone; }
bool RenderAssets::texturesReady() { return store().texturesDone; }

} // namespace eng
