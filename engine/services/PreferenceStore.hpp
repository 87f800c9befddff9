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
/// changes; save() writes FILE.tmp, fsyncs it, renames FILE to FILE.bak, renames the temp
/// to FILE and fsyncs the folder. Everything set between two saves lands together or not
/// at all. Opening never deletes a save: a damaged file is moved aside and the backup used.
class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    PreferenceStore() = default;
    ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Opens (or creates) the store at path, creating its folder (mode 0700) if needed.
    /// Never throws and never deletes a save. Returns true when the file was read as it
    /// is, or when there was no save yet; false when something was wrong (the backup was
    /// used, both files were damaged, or the folder cannot be created). The store is
    /// usable either way, and the reason is logged. A dirty store is saved first.
    bool open(const std::string& path);
    /// $XDG_DATA_HOME/parkade/prefs.dat, else ~/.local/share/parkade/prefs.dat.
    static std::string defaultPath();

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

    /// Durable write now. False (logged) on failure: the store stays dirty and the next
    /// save or flush tries again. A store without a file (no open yet) cannot save.
    bool save();
    /// The end-of-frame write: saves when something changed since the last save.
    bool flushIfDirty();
    bool dirty() const { return dirty_; }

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
    bool writeFile(std::string& why);
    void set(std::string_view key, Value value);

    std::string path_;
    Map values_;
    bool dirty_ = false;
    bool failing_ = false; // the last write failed (log once per streak)
    std::string lastFailure_;
};

} // namespace eng
