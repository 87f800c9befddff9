// The preference file is verified three ways when it is read: the CRC32 of the trailer
// covers every byte before it, the trailer's key count must match, and the parsed values
// must serialize back to exactly the bytes read (one canonical form: sorted unique keys,
// canonical escapes and integers). Any single damaged byte fails at least the CRC, so a
// damaged file is never taken for a good one; the backup is used instead.
#include "engine/services/PreferenceStore.hpp"

#include "engine/support/DurableFile.hpp"
#include "engine/support/Log.hpp"

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "parkade-prefs 1\n";
constexpr std::string_view kTrailerTag = "end\t";

std::string errnoText(int err) { return std::system_category().message(err); }

void appendEscaped(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes appendEscaped; false on a raw control byte or an unknown escape.
bool unescape(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            if (i + 2 >= s.size()) return false;
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

std::uint32_t crcOf(std::string_view bytes) {
    uLong crc = crc32_z(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<std::uint32_t>(crc);
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWhole(const std::string& path, std::string& out, std::string& why) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return ReadResult::Missing;
    if (!fs::is_regular_file(st)) {
        why = "not a regular file";
        return ReadResult::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read: " + errnoText(errno);
        return ReadResult::Failed;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        why = "read error";
        return ReadResult::Failed;
    }
    out = std::move(ss).str();
    return ReadResult::Ok;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves a damaged file out of the way under a name nothing else writes to.
void moveAside(const std::string& path, const std::string& reason) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) logError("preference store: cannot move damaged {} aside ({}): {}", path, reason, ec.message());
    else logWarning("preference store: moved damaged {} to {} ({})", path, target, reason);
}

} // namespace

// ---- file format ---------------------------------------------------------------------

std::string PreferenceStore::serialize(const Map& values) {
    std::string out;
    out.reserve(64 + values.size() * 32);
    out += kHeader;
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            out += "i\t";
            appendEscaped(out, key);
            out += '\t';
            out += std::to_string(*i);
        } else {
            out += "s\t";
            appendEscaped(out, key);
            out += '\t';
            appendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    std::uint32_t crc = crcOf(out);
    out += kTrailerTag;
    out += std::to_string(values.size());
    out += fmt::format("\t{:08x}\n", crc);
    return out;
}

std::optional<PreferenceStore::Map> PreferenceStore::parse(std::string_view bytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<Map> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.substr(0, kHeader.size()) != kHeader) return fail("unknown header");
    if (bytes.back() != '\n') return fail("the file is cut short (no trailer)");

    // The trailer is the last line.
    std::size_t trailerStart = bytes.rfind('\n', bytes.size() - 2);
    if (trailerStart == std::string_view::npos || trailerStart + 1 < kHeader.size())
        return fail("the file is cut short (no trailer)");
    ++trailerStart;
    std::string_view trailer = bytes.substr(trailerStart, bytes.size() - trailerStart - 1);
    if (trailer.substr(0, kTrailerTag.size()) != kTrailerTag) return fail("the file is cut short (no trailer)");
    trailer.remove_prefix(kTrailerTag.size());
    std::size_t tab = trailer.find('\t');
    if (tab == std::string_view::npos) return fail("damaged trailer");
    std::size_t count = 0;
    std::uint32_t crc = 0;
    {
        auto c = trailer.substr(0, tab);
        auto r = std::from_chars(c.data(), c.data() + c.size(), count);
        if (r.ec != std::errc() || r.ptr != c.data() + c.size()) return fail("damaged trailer");
        auto h = trailer.substr(tab + 1);
        auto r2 = std::from_chars(h.data(), h.data() + h.size(), crc, 16);
        if (h.size() != 8 || r2.ec != std::errc() || r2.ptr != h.data() + h.size()) return fail("damaged trailer");
    }
    std::string_view body = bytes.substr(0, trailerStart);
    if (crcOf(body) != crc) return fail("checksum mismatch");

    Map values;
    std::size_t pos = kHeader.size();
    int lineNo = 1;
    std::string key, text;
    while (pos < body.size()) {
        ++lineNo;
        std::size_t end = body.find('\n', pos);
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        std::size_t t1 = line.find('\t');
        std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos)
            return fail(fmt::format("line {} is damaged", lineNo));
        std::string_view kind = line.substr(0, t1);
        if (!unescape(line.substr(t1 + 1, t2 - t1 - 1), key))
            return fail(fmt::format("line {} has a damaged key", lineNo));
        std::string_view raw = line.substr(t2 + 1);
        Value value;
        if (kind == "i") {
            std::int32_t v = 0;
            auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (raw.empty() || r.ec != std::errc() || r.ptr != raw.data() + raw.size())
                return fail(fmt::format("line {} has a damaged integer", lineNo));
            value = v;
        } else if (kind == "s") {
            if (!unescape(raw, text)) return fail(fmt::format("line {} has a damaged string", lineNo));
            value = text;
        } else {
            return fail(fmt::format("line {} has an unknown type", lineNo));
        }
        if (!values.empty() && !(values.rbegin()->first < key))
            return fail(fmt::format("line {} is out of order or repeats a key", lineNo));
        values.emplace_hint(values.end(), key, std::move(value));
    }
    if (values.size() != count)
        return fail(fmt::format("the trailer counts {} keys, the file has {}", count, values.size()));
    // One canonical form only: anything that does not write back byte for byte is damage.
    if (serialize(values) != bytes) return fail("not in canonical form");
    return values;
}

// ---- opening -------------------------------------------------------------------------

std::string PreferenceStore::defaultPath() {
    fs::path base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".local" / "share";
    else base = fs::temp_directory_path();
    return (base / "parkade" / "prefs.dat").string();
}

bool PreferenceStore::open(const std::string& path) {
    if (dirty_ && !path_.empty()) save();
    path_ = path;
    values_.clear();
    dirty_ = false;
    failing_ = false;
    lastFailure_.clear();
    if (path.empty()) {
        logError("preference store: no file given; changes stay in memory");
        return false;
    }
    bool ok = true;

    std::string why;
    if (!ensureFolder(fs::path(path).parent_path().string(), why)) {
        logError("preference store: {}; changes stay in memory until it can be written", why);
        ok = false;
    }

    std::error_code ec;
    const std::string tmp = path + ".tmp";
    if (fs::is_regular_file(tmp, ec)) {
        // A write that never finished; the main file or its backup holds the last save.
        fs::remove(tmp, ec);
        logInfo("preference store: removed an unfinished write {}", tmp);
    }

    std::string bytes, mainWhy;
    ReadResult main = readWhole(path, bytes, mainWhy);
    if (main == ReadResult::Ok) {
        if (auto m = parse(bytes, &mainWhy)) {
            values_ = std::move(*m);
            return ok;
        }
        main = ReadResult::Failed;
    }

    const std::string bak = path + ".bak";
    std::string bakBytes, bakWhy;
    ReadResult backup = readWhole(bak, bakBytes, bakWhy);
    std::optional<Map> bakValues;
    if (backup == ReadResult::Ok) {
        bakValues = parse(bakBytes, &bakWhy);
        if (!bakValues) backup = ReadResult::Failed;
    }

    if (main == ReadResult::Missing && backup == ReadResult::Missing) {
        logInfo("preference store: no save yet at {}", path);
        return ok;
    }
    if (main == ReadResult::Failed) moveAside(path, mainWhy);
    if (bakValues) {
        logWarning("restored previous save: {} {}", path,
                   main == ReadResult::Missing ? std::string("is missing") : mainWhy);
        values_ = std::move(*bakValues);
        // Write it back as the main file; the backup stays as it is until then.
        dirty_ = true;
        return false;
    }
    if (backup == ReadResult::Failed) moveAside(bak, bakWhy);
    logError("preference store: no readable save at {} ({}; backup: {}); starting empty", path,
             main == ReadResult::Missing ? std::string("missing") : mainWhy,
             backup == ReadResult::Missing ? std::string("missing") : bakWhy);
    return false;
}

// ---- values --------------------------------------------------------------------------

int PreferenceStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
    return def;
}

void PreferenceStore::setInt(std::string_view key, int value) { set(key, Value(std::int32_t{value})); }

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void PreferenceStore::setString(std::string_view key, std::string value) { set(key, Value(std::move(value))); }

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void PreferenceStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        if (it->second == value) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

std::string PreferenceStore::dump() const {
    std::string out;
    for (const auto& [key, value] : values_) {
        appendEscaped(out, key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            out += " int ";
            out += std::to_string(*i);
        } else {
            out += " string \"";
            std::string esc;
            appendEscaped(esc, std::get<std::string>(value));
            for (char c : esc) {
                if (c == '"') out += '\\';
                out += c;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

// ---- saving --------------------------------------------------------------------------

bool PreferenceStore::writeFile(std::string& why) {
    return writeFileDurably(path_, serialize(values_), why, path_ + ".bak");
}

bool PreferenceStore::save() {
    if (path_.empty()) {
        if (!failing_) logWarning("preference store: not backed by a file; changes stay in memory");
        failing_ = true;
        return false;
    }
    std::string why;
    if (!writeFile(why)) {
        if (!failing_ || why != lastFailure_) logError("preference store: save failed, will retry: {}", why);
        failing_ = true;
        lastFailure_ = why;
        return false;
    }
    if (failing_) logInfo("preference store: saved {} after earlier failures", path_);
    failing_ = false;
    lastFailure_.clear();
    dirty_ = false;
    return true;
}

bool PreferenceStore::flushIfDirty() { return dirty_ ? save() : true; }

} // namespace eng
