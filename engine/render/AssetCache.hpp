#pragma once

#include "engine/support/Log.hpp"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

/// Log lines of work done on a worker thread; the main thread logs them later (the log
/// is not shared between threads).
using LogNotes = std::vector<std::pair<LogLevel, std::string>>;

/// Pictures painted at start, kept between runs so that the next start reads them back
/// instead. One file per asset, `<name>.cache` in the folder, holding a header (format
/// version, the build that wrote it, a key for what it was made from, the size and a
/// CRC-32 of the data) and the data. A file that does not match in every part is not used;
/// the caller paints the asset again and stores it over the old one. Files are written to a
/// temporary name and renamed into place, so a reader never sees half a file.
class AssetCache {
public:
    enum class Result {
        Hit,     ///< read back
        Missing, ///< no such file (or caching is off)
        Stale,   ///< another format version, build or key
        Damaged, ///< cut short, wrong size or checksum, not a cache file
    };

    /// $XDG_CACHE_HOME/parkade, else ~/.cache/parkade; empty when neither is known.
    static std::filesystem::path defaultFolder();
    /// A fingerprint of the running program's build (a CRC-32 of its build id), so that no
    /// build reads what another one painted; 0 when the program carries no build id.
    static std::uint32_t buildStamp();

    /// A cache in `folder`; an empty folder or a zero build stamp turns caching off.
    explicit AssetCache(std::filesystem::path folder, std::uint32_t build = buildStamp());

    bool enabled() const { return !folder_.empty() && build_ != 0; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(std::string_view name) const;

    /// Reads what was stored under `name` with `key` into `data`; anything but Hit says
    /// why in *why (empty for Missing).
    Result load(std::string_view name, std::uint32_t key, std::vector<std::uint8_t>& data, std::string* why) const;
    /// Writes `data` under `name` and `key`; false and the reason in *why when it cannot.
    bool store(std::string_view name, std::uint32_t key, const std::vector<std::uint8_t>& data, std::string* why) const;

    /// Builds the data of a cache file from plain values, in the order they are read back.
    class Writer {
    public:
        template <class T> void put(const T& v) {
            static_assert(std::is_trivially_copyable_v<T>);
            const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
            bytes_.insert(bytes_.end(), p, p + sizeof(T));
        }
        void putBytes(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
        std::vector<std::uint8_t>& bytes() { return bytes_; }

    private:
        std::vector<std::uint8_t> bytes_;
    };

    /// Reads values back; every get fails (and keeps failing) past the end.
    class Reader {
    public:
        explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
        template <class T> bool get(T& v) {
            static_assert(std::is_trivially_copyable_v<T>);
            return getBytes(reinterpret_cast<std::uint8_t*>(&v), sizeof(T));
        }
        bool getBytes(std::uint8_t* p, std::size_t n) {
            if (!ok_ || bytes_.size() - at_ < n) return ok_ = false;
            if (n) std::memcpy(p, bytes_.data() + at_, n);
            at_ += n;
            return true;
        }
        bool atEnd() const { return ok_ && at_ == bytes_.size(); }

    private:
        const std::vector<std::uint8_t>& bytes_;
        std::size_t at_ = 0;
        bool ok_ = true;
    };

    static constexpr std::uint32_t kFormatVersion = 1;

private:
    std::filesystem::path folder_;
    std::uint32_t build_ = 0;
};

/// A CRC-32 (zlib's) of some bytes, continuing from `crc`.
std::uint32_t crc32Of(const void* data, std::size_t size, std::uint32_t crc = 0);

} // namespace eng
