#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

/// The persistent store of named integers and strings that everything the game remembers
/// between runs lives in.
///
/// On disk it is one text file, always rewritten whole:
///
///     parkade-prefs 1
///     i<TAB>key<TAB>-42
///     s<TAB>key<TAB>escaped text
///     end<TAB><key count><TAB><crc32 of every byte before this line, 8 hex digits>
///
/// Keys and strings are escaped (\\ \t \n \r and \xHH for other control bytes), so any
/// UTF-8 text fits on one line. A set only marks the store dirty, and only when the value
/// changes; a write goes to FILE.tmp, fsyncs it, renames FILE to FILE.bak, renames the temp
/// to FILE and fsyncs the folder. Everything set between two writes lands together or not
/// at all. Opening never deletes a save: a damaged file is moved aside and the backup used.
///
/// The store only ever renames, replaces or moves aside regular files that are saves (or
/// damaged saves) of its own: a folder, a device, a fifo, a link to one of these or a file
/// of another format at FILE is refused, and nothing there is read or written. A save that
/// exists but cannot be read (no permission) is left untouched: the store then keeps the
/// session in memory only and says so.
class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    /// What the store may do with its file.
    enum class Access {
        NoFile,      ///< not opened: in memory only
        Saving,      ///< read and written as usual
        SessionOnly, ///< the save cannot be read: it is left as it is, and nothing is written
        Refused,     ///< the path cannot hold a save: nothing is read or written
    };

    PreferenceStore() = default;
    ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Opens (or creates) the store at path, creating its folder (mode 0700) if needed.
    /// Never throws and never deletes a save. Returns true when the file was read as it
    /// is, or when there was no save yet; false when something was wrong (the backup was
    /// used, both files were damaged, the folder cannot be created, the save cannot be
    /// read, or the path is refused). The store is usable either way, the reason is logged
    /// and access() says what it may do with the file. A dirty store is written first.
    bool open(const std::string& path);
    /// $XDG_DATA_HOME/parkade/prefs.dat, else ~/.local/share/parkade/prefs.dat.
    static std::string defaultPath();
    /// Whether `path` can hold a save, touching nothing: false (with the reason) for what
    /// open() would refuse. A save that cannot be read for permission passes: the game runs
    /// with an unsaved session.
    static bool checkPath(const std::string& path, std::string* why = nullptr);

    Access access() const { return access_; }
    /// Different for every open() in this process: what was learnt about a save (a bad
    /// value logged already) belongs to one opening of it.
    std::uint64_t generation() const { return generation_; }
    /// Why the store is not Saving (empty when it is).
    const std::string& problem() const { return problem_; }

    /// A missing key, or a key holding a string, reads as def.
    int getInt(std::string_view key, int def = 0) const;
    void setInt(std::string_view key, int value);
    /// A missing key, or a key holding an integer, reads as def.
    std::string getString(std::string_view key, std::string def = "") const;
    void setString(std::string_view key, std::string value);
    /// True when the key holds a value of either type.
    bool hasKey(std::string_view key) const;
    /// The key's value with its type, or nullptr when it is missing.
    const Value* find(std::string_view key) const;

    /// An explicit save. A store whose writes wait for the end of the frame (deferWrites)
    /// only leaves the changes to that write, so that every key a frame changes lands in one
    /// durable write; otherwise it writes now. False (logged) when the store cannot save or
    /// the write failed: the store stays dirty and the next save or flush tries again.
    bool save();
    /// The durable write now, when something changed since the last one: the end of a
    /// frame, the engine's shutdown and the application's suspend call it.
    bool flushNow();
    /// The earlier name of flushNow(), kept for callers written against it.
    bool flushIfDirty() { return flushNow(); }
    bool dirty() const { return dirty_; }
    /// On: save() waits for the next flushNow() (the frame loop's store). Off: it writes.
    void deferWrites(bool on) { deferWrites_ = on; }

    std::vector<std::string> keys() const; ///< sorted
    /// One line per key, sorted: `KEY int 5` or `KEY string "text"` (text escaped).
    std::string dump() const;
    const std::string& path() const { return path_; }
    std::size_t size() const { return values_.size(); }

    // ---- the file format, exposed for tests and tools ---------------------------------
    /// The file's bytes for these values.
    static std::string serialize(const Map& values);
    /// Parses and verifies a whole file (header, every line, escapes, order, count, CRC).
    /// On failure returns nothing and sets *why to the reason.
    static std::optional<Map> parse(std::string_view bytes, std::string* why = nullptr);

private:
    struct Reading;
    static Reading look(const std::string& path);
    bool write();
    bool keepOriginal(std::string& why);
    void set(std::string_view key, Value value);

    std::string path_;
    Map values_;
    Access access_ = Access::NoFile;
    std::uint64_t generation_ = 0;
    std::string problem_;
    bool dirty_ = false;
    bool deferWrites_ = false;
    bool failing_ = false; // the last write failed (log once per streak)
    std::string lastFailure_;
    // The bytes the values were read from, until a copy of them is kept: a change of a
    // value's type drops what the file held, so the file as it was is kept beside the save
    // (FILE.corrupt-<time>) before the first write that drops anything.
    std::string original_;
    bool keepOriginal_ = false;
};

} // namespace eng
