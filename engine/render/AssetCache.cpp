// Cache files: a fixed header, then the data. The header is read first, so a file from
// another build is turned away without reading (or checksumming) the rest.
#include "engine/render/AssetCache.hpp"

#include <zlib.h>

#ifdef __linux__
#include <elf.h>
#include <link.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace eng {

namespace {

constexpr char kMagic[4] = {'P', 'K', 'A', 'C'};

// Written and read back as raw bytes, so field order and sizes are the file format: 16 bytes of
// 4-byte fields, size at 16, crc at 24, headerCrc at 28. A change here needs a new kFormatVersion,
// or old files would be misread.
struct Header {
    char magic[4];
    std::uint32_t version;
    std::uint32_t build;
    std::uint32_t key;
    std::uint64_t size;
    std::uint32_t crc;
    std::uint32_t headerCrc; ///< of the fields above
};
// 16 + 8 + 4 + 4 = 32, so this also proves there is no padding that could carry unset bytes into
// the file or the checksum.
static_assert(sizeof(Header) == 32);

// Covers the first 28 bytes. headerCrc has to stay the last field, as anything placed after it
// would go unchecked.
std::uint32_t headerCrcOf(const Header& h) { return crc32Of(&h, offsetof(Header, headerCrc)); }

#ifdef __linux__
// The GNU build id note of the main program, as a CRC-32.
int findBuildId(dl_phdr_info* info, std::size_t, void* out) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        // dlpi_addr is the load offset of the program; adding it to p_vaddr gives the place of the
        // segment in memory.
        const auto* p = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        const std::uint8_t* end = p + ph.p_memsz;
        // Name and descriptor are each padded to 4 bytes: a length of 5 takes up 8, a length of 4
        // stays 4.
        auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const std::uint8_t* name = p + sizeof(ElfW(Nhdr));
            const std::uint8_t* desc = name + align4(n->n_namesz);
            // A note that claims to run past its segment ends the walk of that segment; the next
            // one is still tried.
            if (desc + n->n_descsz > end) break;
            // The name size of 4 counts the closing zero, which memcmp compares too.
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                n->n_descsz > 0) {
                *static_cast<std::uint32_t*>(out) = crc32Of(desc, n->n_descsz);
                // A non-zero return stops dl_iterate_phdr. When no note matches, *out keeps the 0
                // it was given, and that turns caching off.
                return 1;
            }
            p = desc + align4(n->n_descsz);
        }
    }
    return 1; // only the first object, the program itself
}
#endif

} // namespace

std::uint32_t crc32Of(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    // zlib takes its length as a uInt, so larger data goes through in pieces, each continuing from
    // the last checksum. With size 0 the passed crc comes back unchanged.
    while (size > 0) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        c = ::crc32(c, p, n);
        p += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(c);
}

// A variable that is set but empty counts as not set. The empty path at the end makes enabled()
// false.
std::filesystem::path AssetCache::defaultFolder() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "parkade";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache" / "parkade";
    return {};
}

std::uint32_t AssetCache::buildStamp() {
    // Worked out once, on the first call, and kept for the rest of the run. Outside Linux it stays
    // 0.
    static const std::uint32_t stamp = [] {
        std::uint32_t s = 0;
#ifdef __linux__
        dl_iterate_phdr(findBuildId, &s);
#endif
        return s;
    }();
    return stamp;
}

AssetCache::AssetCache(std::filesystem::path folder, std::uint32_t build) : folder_(std::move(folder)), build_(build) {}

std::filesystem::path AssetCache::fileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".cache");
}

// The checks run from cheap to costly: header, file size, then data. `data` is left alone until
// the header and size have passed, but a later failure leaves it resized and partly filled, so use
// it only after a Hit.
AssetCache::Result AssetCache::load(std::string_view name, std::uint32_t key, std::vector<std::uint8_t>& data,
                                    std::string* why) const {
    auto say = [&](Result r, std::string text) {
        if (why) *why = std::move(text);
        return r;
    };
    if (!enabled()) return say(Result::Missing, "");
    std::ifstream in(fileOf(name), std::ios::binary);
    if (!in) return say(Result::Missing, "");
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return say(Result::Damaged, "shorter than its header");
    // The header checksum comes before the version, build and key tests, so a flipped bit in one
    // of those reads as Damaged and not as Stale.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || headerCrcOf(h) != h.headerCrc)
        return say(Result::Damaged, "not a cache file or a damaged header");
    if (h.version != kFormatVersion) return say(Result::Stale, "format version " + std::to_string(h.version));
    if (h.build != build_) return say(Result::Stale, "written by another build");
    if (h.key != key) return say(Result::Stale, "made from other inputs");
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(fileOf(name), ec);
    // Must come before the resize, so that memory is taken only for bytes the file has. With size
    // 100 the file must be 132 bytes long; extra bytes at the end are refused too.
    if (ec || fileSize != sizeof h + h.size) return say(Result::Damaged, "its size does not match its header");
    data.resize(static_cast<std::size_t>(h.size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return say(Result::Damaged, "cut short");
    if (crc32Of(data.data(), data.size()) != h.crc) return say(Result::Damaged, "checksum mismatch");
    return say(Result::Hit, "");
}

bool AssetCache::store(std::string_view name, std::uint32_t key, const std::vector<std::uint8_t>& data,
                       std::string* why) const {
    // With caching off, storing nothing counts as success, so callers need no special case.
    if (!enabled()) return true;
    std::error_code ec;
    // The error is not looked at here: if the folder is still absent, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = fileOf(name);
#ifdef __linux__
    // Two programs starting together never share a temporary file.
    const std::filesystem::path temp = folder_ / fmt::format("{}.cache.{}.tmp", name, ::getpid());
#else
    const std::filesystem::path temp = folder_ / fmt::format("{}.cache.tmp", name);
#endif
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFormatVersion;
    h.build = build_;
    h.key = key;
    h.size = data.size();
    h.crc = crc32Of(data.data(), data.size());
    // Has to be filled in last, since it covers every field set above.
    h.headerCrc = headerCrcOf(h);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Closing flushes what is still buffered, so a full disk may show only now. The one test
        // after it covers open, writes and close together, because a failed stream stays failed.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            if (why) *why = "cannot write " + temp.string();
            return false;
        }
    }
    // Both names lie in the same folder, so this is a plain rename that replaces an older file of
    // that name.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is taken before the remove below, which overwrites ec.
        if (why) *why = "cannot rename into " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace eng
