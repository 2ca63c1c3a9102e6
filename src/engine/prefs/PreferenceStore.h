#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace nc {

// The device's key-value preference store: text entries and integer entries
// under text keys, kept in memory and written to one JSON file on flush():
//
//   {"format": 1, "text": {key: value, ...}, "int": {key: number, ...}}
//
// A key holds one kind of entry: setting it as text drops an integer entry of
// the same key and the other way round.
//
// Process-wide store (main thread only):
//   PreferenceStore::open(path)   reads `path` and makes it the process store
//                                 (the app calls it for --prefs FILE; tests
//                                 call it with a temporary file);
//   PreferenceStore::instance()   the process store, opening defaultPath() on
//                                 first use when nothing was opened;
//   PreferenceStore::close()      drops the process store without flushing,
//                                 so the next instance() starts over.
//
// Durability: flush() writes a temporary file in the same folder, syncs it,
// renames it over the old file and syncs the folder, so a crash leaves the old
// file or the new one, whole. A failed flush logs an error, returns false,
// keeps every entry in memory and leaves the old file as it was. A file that
// cannot be read or parsed is renamed aside to "<file>.corrupt-<time>" (never
// deleted) and the store starts empty.
class PreferenceStore {
public:
    // Reads the file if it exists; the folder is created by the first flush.
    explicit PreferenceStore(std::filesystem::path file);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/nitro-circuit/prefs.json, or ~/.local/share/... when
    // XDG_DATA_HOME is unset, empty or relative.
    static std::filesystem::path defaultPath();

    static PreferenceStore& open(const std::filesystem::path& file);
    static PreferenceStore& instance();
    static bool isOpen();
    static void close();

    // Missing key (or an integer entry) reads as the empty text.
    std::string getString(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);
    // Missing key (or a text entry) reads as defaultValue.
    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes every entry to the file; true when the new file is in place.
    bool flush();

    const std::filesystem::path& path() const { return file_; }
    const std::map<std::string, std::string>& textEntries() const { return text_; }
    const std::map<std::string, int>& intEntries() const { return ints_; }

private:
    void load();
    bool moveAside(std::string& target, int& error);
    std::string serialise() const;

    std::filesystem::path file_;
    std::map<std::string, std::string> text_;
    std::map<std::string, int> ints_;
    // The file on disk could not be read and could not be moved aside either;
    // flush() must not overwrite it until it has been moved.
    bool pendingMoveAside_ = false;
};

} // namespace nc
