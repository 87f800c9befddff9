// The preference file is verified three ways when it is read: the CRC32 of the trailer
// covers every byte before it, the trailer's key count must match, and the parsed values
// must serialize back to exactly the bytes read (one canonical form: sorted unique keys,
// canonical escapes and integers). Any single damaged byte fails at least the CRC, so a
// damaged file is never taken for a good one; the backup is used instead.
#include "engine/services/PreferenceStore.hpp"

#include "engine/support/DurableFile.hpp"
#include "engine/support/Log.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

// parse() demands this line byte for byte, newline included, and starts reading entries right
// after it.
constexpr std::string_view kHeader = "parkade-prefs 1\n";
constexpr std::string_view kTrailerTag = "end\t";

std::string errnoText(int err) { return std::system_category().message(err); }

// Keeps tabs and newlines inside a key or value from being taken for the separators of the file
// format. Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable.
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
                // The high half comes first: 0x1f gives hex[1] and hex[15], written as \x1f.
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
}

// Upper-case digits are refused because appendEscaped() writes lower case only.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes appendEscaped; false on a raw control byte or an unknown escape.
bool unescape(std::string_view s, std::string& out) {
    // The result replaces what out held; after a failure it holds just the part decoded so far.
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last byte has no letter after it to name the escape.
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // Both digits must exist: in the four bytes of \x1f, i is 1 at the 'x', and 1 + 2 is
            // still below 4.
            if (i + 2 >= s.size()) return false;
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            // Steps over the two digits; the loop's own increment then moves past the second one.
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

std::uint32_t crcOf(std::string_view bytes) {
    // The call with a null buffer returns the CRC's starting value. crc32_z takes a size_t length,
    // so a long buffer needs no splitting.
    uLong crc = crc32_z(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<std::uint32_t>(crc);
}

// look() reacts to each of these differently: Denied leads to a session that is not saved,
// NotRegular to a refusal, and Missing or Failed to trying the backup.
enum class ReadResult { Ok, Missing, Failed, Denied, NotRegular };

// What stands at a path, a link not followed.
enum class Kind { Missing, Regular, Link, Folder, Device, Fifo, Socket, Unknown };

Kind kindAt(const std::string& path) {
    struct stat st {};
    // ENOTDIR means that a parent is not a folder, so nothing can stand at this path; the folder
    // walk in look() refuses such a path later.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unknown;
    if (S_ISREG(st.st_mode)) return Kind::Regular;
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Kind::Device;
    if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
    if (S_ISSOCK(st.st_mode)) return Kind::Socket;
    return Kind::Unknown;
}

// The phrases are made to complete messages such as "it is a fifo, not a file".
const char* describe(Kind k) {
    switch (k) {
    case Kind::Missing: return "nothing";
    case Kind::Regular: return "a file";
    case Kind::Link: return "a link";
    case Kind::Folder: return "a folder";
    case Kind::Device: return "a device";
    case Kind::Fifo: return "a fifo";
    case Kind::Socket: return "a socket";
    case Kind::Unknown: break;
    }
    return "something that cannot be inspected";
}

// Reads a regular file whole. Never blocks on a fifo and never follows a last link: the
// caller has resolved the path already.
ReadResult readWhole(const std::string& path, std::string& out, std::string& why) {
    // O_NOFOLLOW makes a final link fail with ELOOP, and O_NONBLOCK keeps the open of a fifo from
    // waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return ReadResult::Missing;
        why = "cannot be read: " + errnoText(err);
        if (err == EACCES || err == EPERM) return ReadResult::Denied;
        return err == ELOOP ? ReadResult::NotRegular : ReadResult::Failed;
    }
    struct stat st {};
    // Checks the file that was really opened, since what stands at the path may have changed after
    // kindAt() looked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "is not a regular file";
        return ReadResult::NotRegular;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any byte was read, so the read is simply repeated.
            if (errno == EINTR) continue;
            why = "read error: " + errnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// A file that does not parse may still be a save of ours that was damaged (cut short,
// a flipped bit, zeros after a power cut); one that starts and ends like no save of ours
// is somebody else's file and is never moved aside nor replaced.
bool looksLikeASave(std::string_view bytes) {
    // An empty file counts as a damaged save, so opening can move it aside rather than refuse the
    // path.
    if (bytes.empty()) return true;
    // Compares only as many bytes as both have, so a save cut down to "park" is still recognised.
    const std::size_t n = std::min(bytes.size(), kHeader.size());
    if (bytes.substr(0, n) == kHeader.substr(0, n)) return true;
    if (bytes.find_first_not_of('\0') == std::string_view::npos) return true;
    // The longest trailer fits in 48 bytes: 5 for the newline, "end" and tab, up to 20 digits of a
    // 64-bit count, a tab, 8 checksum digits and a newline make 35.
    const std::string_view tail = bytes.substr(bytes.size() > 48 ? bytes.size() - 48 : 0);
    return tail.find("\nend\t") != std::string_view::npos;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A name beside path that nothing else writes to: PATH.corrupt-<time>[-n].
std::string asideName(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string target = base;
    // The time in the name has a resolution of one second, so a second file set aside within the
    // same second gets "-1", and so on.
    for (int n = 1; kindAt(target) != Kind::Missing && n < 1000; ++n) target = base + "-" + std::to_string(n);
    return target;
}

// Moves a damaged save out of the way.
void moveAside(const std::string& path, const std::string& reason) {
    const std::string target = asideName(path);
    std::error_code ec;
    fs::rename(path, target, ec);
    // A failed move is only logged; open() carries on with the values it has.
    if (ec) logError("preference store: cannot move damaged {} aside ({}): {}", path, reason, ec.message());
    else logWarning("preference store: moved damaged {} to {} ({})", path, target, reason);
}

const char* typeName(const PreferenceStore::Value& v) {
    return std::holds_alternative<std::int32_t>(v) ? "an integer" : "a string";
}

} // namespace

// ---- file format ---------------------------------------------------------------------

std::string PreferenceStore::serialize(const Map& values) {
    std::string out;
    out.reserve(64 + values.size() * 32);
    out += kHeader;
    // The map is walked in key order, so equal contents always give equal bytes. parse() relies on
    // this for its last comparison.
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
    // Taken before the trailer is added, so it covers the header and the entries; parse() computes
    // it over the same span.
    std::uint32_t crc = crcOf(out);
    out += kTrailerTag;
    out += std::to_string(values.size());
    // Padded with zeros to eight digits, because parse() refuses any other length.
    out += fmt::format("\t{:08x}\n", crc);
    return out;
}

std::optional<PreferenceStore::Map> PreferenceStore::parse(std::string_view bytes, std::string* why) {
    // Every rejection goes through here, so a caller that passes no why still gets the empty
    // result.
    auto fail = [&](std::string reason) -> std::optional<Map> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.substr(0, kHeader.size()) != kHeader) return fail("unknown header");
    if (bytes.back() != '\n') return fail("the file is cut short (no trailer)");

    // The trailer is the last line.
    std::size_t trailerStart = bytes.rfind('\n', bytes.size() - 2);
    // The search skips the final newline and finds the one before the trailer. In a save without
    // keys that is the header's own newline at index 15, and 15 + 1 equals the header's 16 bytes,
    // so it passes.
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
        // from_chars stops at the first character it cannot use, so the end pointer must be
        // checked too; otherwise "12x" would count as 12.
        if (r.ec != std::errc() || r.ptr != c.data() + c.size()) return fail("damaged trailer");
        auto h = trailer.substr(tab + 1);
        auto r2 = std::from_chars(h.data(), h.data() + h.size(), crc, 16);
        if (h.size() != 8 || r2.ec != std::errc() || r2.ptr != h.data() + h.size()) return fail("damaged trailer");
    }
    std::string_view body = bytes.substr(0, trailerStart);
    // Checked before any entry is read, so the reasons given further down concern files whose
    // checksum matches.
    if (crcOf(body) != crc) return fail("checksum mismatch");

    Map values;
    std::size_t pos = kHeader.size();
    int lineNo = 1;
    std::string key, text;
    while (pos < body.size()) {
        ++lineNo;
        // The body ends just after a newline, so this search always finds one and end is never
        // npos.
        std::size_t end = body.find('\n', pos);
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        std::size_t t1 = line.find('\t');
        std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        // An entry has exactly two tabs: kind, key, value. Tabs inside a key or value are escaped,
        // so a third raw one means damage.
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
            // A value outside 32 bits, such as 2147483648, is refused here. "007" passes as 7 but
            // fails the final comparison, since it would be written back as "7".
            if (raw.empty() || r.ec != std::errc() || r.ptr != raw.data() + raw.size())
                return fail(fmt::format("line {} has a damaged integer", lineNo));
            value = v;
        } else if (kind == "s") {
            if (!unescape(raw, text)) return fail(fmt::format("line {} has a damaged string", lineNo));
            value = text;
        } else {
            return fail(fmt::format("line {} has an unknown type", lineNo));
        }
        // Each key must be greater than the one before it, which rules out duplicates as well as
        // disorder.
        if (!values.empty() && !(values.rbegin()->first < key))
            return fail(fmt::format("line {} is out of order or repeats a key", lineNo));
        // The check above proved that the key belongs at the end, so the hint is exact.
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
    // Only an absolute XDG_DATA_HOME counts; an empty or relative one falls through to HOME. With
    // /data the result is /data/parkade/prefs.dat.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".local" / "share";
    else base = fs::temp_directory_path();
    return (base / "parkade" / "prefs.dat").string();
}

// What open() finds at a path, touching nothing.
struct PreferenceStore::Reading {
    Access access = Access::Saving;
    std::string why;    // when refused or session-only
    std::string target; // the save's file (a link resolved)
    ReadResult main = ReadResult::Missing, backup = ReadResult::Missing;
    // Each why text holds either the read error or, when the bytes were read, the reason parse()
    // rejected them.
    std::string mainBytes, backupBytes, mainWhy, backupWhy;
    std::optional<Map> mainValues, backupValues;
};

// Tests run from the path inward: what stands at the path, the folders above it, the two companion
// files, then the contents. The backup is read only when the main file gave no values. open() and
// checkPath() share this, so both judge a path alike.
PreferenceStore::Reading PreferenceStore::look(const std::string& path) {
    Reading r;
    auto refuse = [&](std::string why) {
        r.access = Access::Refused;
        r.why = std::move(why);
        return r;
    };
    if (path.empty()) return refuse("no file name was given");
    r.target = path;
    Kind kind = kindAt(path);
    if (kind == Kind::Link) {
        // A link to a save is followed: the save is rewritten where it lives, the link stays.
        std::error_code ec;
        // canonical() resolves the whole chain of links and fails when it ends nowhere. The
        // companion names are built from the result, so they sit beside the real file and not
        // beside the link.
        const fs::path real = fs::canonical(path, ec);
        if (ec) return refuse("it is a link to nothing (" + ec.message() + ")");
        r.target = real.string();
        kind = kindAt(r.target);
        if (kind != Kind::Regular) return refuse(fmt::format("it is a link to {}", describe(kind)));
    } else if (kind != Kind::Missing && kind != Kind::Regular) {
        return refuse(fmt::format("it is {}, not a file", describe(kind)));
    }
    // The first folder on the way that exists must be a folder (the rest is created).
    for (fs::path up = fs::path(r.target).parent_path(); !up.empty(); up = up.parent_path()) {
        std::error_code ec;
        // An error other than "not found" gives a type that is not a directory, so the path is
        // refused below.
        const auto st = fs::status(up, ec);
        if (st.type() == fs::file_type::not_found) {
            // The root is its own parent, so without this break the walk would never end.
            if (up == up.parent_path()) break;
            continue;
        }
        if (st.type() != fs::file_type::directory) return refuse(fmt::format("{} is not a folder", up.string()));
        break;
    }
    for (const char* own : {".bak", ".tmp"}) {
        // Links are reported as links here, so one standing at either companion name is refused
        // even when it leads to a regular file.
        const Kind k = kindAt(r.target + own);
        if (k != Kind::Missing && k != Kind::Regular)
            return refuse(fmt::format("{}{} is {}, where the save keeps its {}", r.target, own, describe(k),
                                      own == std::string_view(".bak") ? "backup" : "unfinished writes"));
    }

    auto sessionOnly = [&](const std::string& file, const std::string& why) {
        r.access = Access::SessionOnly;
        r.why = file + " " + why;
        return r;
    };
    r.main = readWhole(r.target, r.mainBytes, r.mainWhy);
    // The file exists and may hold a good save that cannot be read, so the session must not write
    // over it.
    if (r.main == ReadResult::Denied) return sessionOnly(r.target, r.mainWhy);
    if (r.main == ReadResult::NotRegular) return refuse(r.mainWhy);
    if (r.main == ReadResult::Ok) {
        r.mainValues = parse(r.mainBytes, &r.mainWhy);
        // A good main file settles the matter, and the state of the backup is not examined.
        if (r.mainValues) return r;
        // From here on Failed covers both a read error and contents that do not parse; open()
        // treats the two alike.
        r.main = ReadResult::Failed;
    }
    const std::string bak = r.target + ".bak";
    r.backup = readWhole(bak, r.backupBytes, r.backupWhy);
    // The backup holds the last save now; writing would replace it.
    if (r.backup == ReadResult::Denied) return sessionOnly(bak, r.backupWhy);
    if (r.backup == ReadResult::NotRegular) return refuse(bak + " " + r.backupWhy);
    if (r.backup == ReadResult::Ok) {
        r.backupValues = parse(r.backupBytes, &r.backupWhy);
        if (!r.backupValues) r.backup = ReadResult::Failed;
    }
    // A valid backup shows that the path belongs to a save, so the main file's look matters only
    // without one. If nothing could be read, mainBytes is empty and counts as a save.
    if (r.main == ReadResult::Failed && !r.backupValues && !looksLikeASave(r.mainBytes))
        return refuse("it is not a parkade save (" + r.mainWhy + ")");
    if (r.backup == ReadResult::Failed && !looksLikeASave(r.backupBytes))
        return refuse(bak + " is not a parkade save (" + r.backupWhy + ")");
    return r;
}

bool PreferenceStore::checkPath(const std::string& path, std::string* why) {
    Reading r = look(path);
    // A session-only path passes as well: it can be used, although nothing will be written to it.
    if (r.access != Access::Refused) return true;
    if (why) *why = r.why;
    return false;
}

bool PreferenceStore::open(const std::string& path) {
    // Has to run before the resets below, because write() uses the old path_ and values_.
    if (dirty_ && access_ == Access::Saving) flushNow();
    path_ = path;
    values_.clear();
    access_ = Access::NoFile;
    problem_.clear();
    dirty_ = false;
    failing_ = false;
    lastFailure_.clear();
    original_.clear();
    keepOriginal_ = false;
    static std::atomic<std::uint64_t> openings{0};
    // The counter is shared by all stores in the process, so no two openings get the same
    // generation; the first gets 1.
    generation_ = ++openings;

    Reading r = look(path);
    if (r.access == Access::Refused) {
        access_ = Access::Refused;
        problem_ = fmt::format("\"{}\" cannot hold a save: {}", path, r.why);
        logError("preference store: {}; nothing is read or written there", problem_);
        return false;
    }
    // For a link this is the file it leads to, and later writes go there.
    path_ = r.target;
    if (r.access == Access::SessionOnly) {
        // values_ stays empty, so reads return their defaults while changes are still accepted in
        // memory.
        access_ = Access::SessionOnly;
        problem_ = r.why;
        logError("preference store: the save {}; it is left as it is and this session will not be saved", r.why);
        return false;
    }
    access_ = Access::Saving;
    bool ok = true;

    std::string why;
    // A failure here leaves access_ at Saving, so later writes still try the file; only the return
    // value turns false.
    if (!ensureFolder(fs::path(path_).parent_path().string(), why)) {
        logError("preference store: {}; changes stay in memory until it can be written", why);
        ok = false;
    }

    const std::string tmp = path_ + ".tmp";
    // Comes after the refused and session-only returns, so those openings delete nothing.
    if (kindAt(tmp) == Kind::Regular) {
        // A write that never finished; the main file or its backup holds the last save.
        std::error_code ec;
        fs::remove(tmp, ec);
        logInfo("preference store: removed an unfinished write {}", tmp);
    }

    if (r.mainValues) {
        values_ = std::move(*r.mainValues);
        // The raw bytes are kept so that keepOriginal() can write them out unchanged if a key
        // later changes its type.
        original_ = std::move(r.mainBytes);
        return ok;
    }
    // A first start is not an error: the store is empty, clean and ready to save.
    if (r.main == ReadResult::Missing && r.backup == ReadResult::Missing) {
        logInfo("preference store: no save yet at {}", path_);
        return ok;
    }
    // Frees the main name first, so the write that restores the backup does not replace the
    // damaged bytes.
    if (r.main == ReadResult::Failed) moveAside(path_, r.mainWhy);
    if (r.backupValues) {
        logWarning("restored previous save: {} {}", path_,
                   r.main == ReadResult::Missing ? std::string("is missing") : r.mainWhy);
        values_ = std::move(*r.backupValues);
        original_ = std::move(r.backupBytes);
        // Write it back as the main file; the backup stays as it is until then.
        dirty_ = true;
        // The values are usable, but false tells the caller that the main file was not.
        return false;
    }
    // Neither file gave values at this point. dirty_ stays false, so flushNow() writes nothing
    // until a value is set.
    if (r.backup == ReadResult::Failed) moveAside(path_ + ".bak", r.backupWhy);
    logError("preference store: no readable save at {} ({}; backup: {}); starting empty", path_,
             r.main == ReadResult::Missing ? std::string("missing") : r.mainWhy,
             r.backup == ReadResult::Missing ? std::string("missing") : r.backupWhy);
    return false;
}

// ---- values --------------------------------------------------------------------------

int PreferenceStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // There is no conversion between types: a key holding the string "5" yields def here, and
    // getString() treats integers the same way.
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
    return def;
}

// The braces forbid narrowing, so this would not compile where int is wider than 32 bits.
void PreferenceStore::setInt(std::string_view key, int value) { set(key, Value(std::int32_t{value})); }

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void PreferenceStore::setString(std::string_view key, std::string value) { set(key, Value(std::move(value))); }

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// The pointer leads into the store's own map, so it must not be kept across open(), which clears
// the map.
const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void PreferenceStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Setting an equal value of the same type does not mark the store dirty, so a frame that
        // repeats its values causes no write.
        if (it->second == value) return;
        // A change of type may mean that the key is being misused, so the bytes read at opening
        // are to be preserved. This only raises the flag; write() makes the copy. An empty
        // original_ means there is nothing to preserve.
        if (it->second.index() != value.index() && !original_.empty() && !keepOriginal_) {
            logWarning("preference store: {} held {} and now holds {}; the save as it was read is kept "
                       "beside it before the next write",
                       key, typeName(it->second), typeName(value));
            keepOriginal_ = true;
        }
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

// Meant for reading, not for parse(): a key a holding 5 appears as "a int 5", without header or
// trailer.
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
            // appendEscaped() leaves quotes alone because the file format does not need them
            // escaped; here they would end the string early, so say "hi" becomes say \"hi\".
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

bool PreferenceStore::keepOriginal(std::string& why) {
    const std::string target = asideName(path_);
    // On failure the flag and the bytes stay, so the next write() tries the copy again.
    if (!writeFileDurably(target, original_, why)) return false;
    logWarning("preference store: the save as it was read is kept as {}", target);
    // Also keeps set() from asking for another copy before the next open(), since it tests for an
    // empty original_.
    original_.clear();
    original_.shrink_to_fit();
    keepOriginal_ = false;
    return true;
}

bool PreferenceStore::write() {
    if (access_ != Access::Saving) {
        // failing_ doubles as the mark that the warning was given, so a flush in every frame logs
        // it once. dirty_ is left as it was.
        if (!failing_) {
            if (access_ == Access::NoFile) logWarning("preference store: not backed by a file; changes stay in memory");
            else logWarning("preference store: this session is not saved: {}", problem_);
        }
        failing_ = true;
        return false;
    }
    std::string why;
    // The order matters: when the copy of the original fails, && stops before the save file is
    // replaced, so the old contents are not lost.
    const bool written =
        (!keepOriginal_ || keepOriginal(why)) && writeFileDurably(path_, serialize(values_), why, path_ + ".bak");
    if (!written) {
        // A repeated failure is logged again only when its reason changes, which keeps retries
        // from flooding the log.
        if (!failing_ || why != lastFailure_) logError("preference store: save failed, will retry: {}", why);
        failing_ = true;
        lastFailure_ = why;
        return false;
    }
    if (failing_) logInfo("preference store: saved {} after earlier failures", path_);
    failing_ = false;
    lastFailure_.clear();
    // Cleared only after a successful write; until then each flushNow() tries again.
    dirty_ = false;
    return true;
}

// When writes are deferred, nothing is written here and the result only tells whether the latest
// attempt failed. Otherwise it writes even if nothing changed, unlike flushNow().
bool PreferenceStore::save() {
    // The frame's end writes everything the frame changed together.
    if (deferWrites_ && access_ == Access::Saving) return !failing_;
    return write();
}

// A store without changes reports success without touching the disk, whatever its access_ is.
bool PreferenceStore::flushNow() { return dirty_ ? write() : true; }

} // namespace eng
