#pragma once

#include <nlohmann/json.hpp>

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
// The file: a save path that is a symbolic link is followed, and the file it
// leads to (its target) is the one read and replaced, in the target's folder.
// Only a regular file is ever read, moved or replaced: a folder, FIFO, device
// or socket there, or a file this process may not read, makes the store
// refuse the path (refused() with the reason). A refused store starts empty,
// keeps entries in memory, and never writes or moves anything.
//
// Durability: flush() writes a temporary file "<file>.tmp-nc<16 hex digits>"
// in the same folder (locked while it is written), syncs it, renames it over
// the old file and syncs the folder, so a crash leaves the old file or the new
// one, whole. Temporary files of that exact form whose writers died are
// removed when a store opens; any other file there is left alone. A
// failed flush logs an error, returns false, keeps every entry in memory and
// leaves the old file as it was; a file-size limit (SIGXFSZ) is a failed
// write, not the end of the process.
//
// Damage: a file that is not JSON, not a format-1 document or nested far
// deeper than any save (checked before it is parsed) is renamed aside to
// "<file>.corrupt-<time>" (never deleted) and the store starts empty. A copy
// set aside never replaces another: a name already taken gets "-2", "-3"... One
// entry of the wrong type (a number among the texts, an integer beyond 32
// bits) only makes that entry read as missing; it and any key this version
// does not know are written back as they were until the entry is set again.
class PreferenceStore {
public:
    // Reads the file if it exists; the folder is created by the first flush.
    explicit PreferenceStore(std::filesystem::path file);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/nitro-circuit/prefs.json, or ~/.local/share/... when
    // XDG_DATA_HOME is unset, empty or relative; ~ is $HOME, or the home
    // folder of the user's passwd entry when HOME is unset, empty or
    // relative. Empty when there is no home folder at all.
    static std::filesystem::path defaultPath();
    // The same rule over given values (null for unset).
    static std::filesystem::path defaultPathFrom(const char* xdgDataHome, const char* home,
                                                 const char* passwdHome);
    // The file a save path leads to once symbolic links are followed (also
    // when the last one points at nothing yet). Empty, with a reason, when
    // the links go round in a loop or cannot be read.
    static std::filesystem::path resolveLinks(const std::filesystem::path& file, std::string& reason);
    // Why `file` (links followed) cannot be a save file: it exists and is not
    // a regular file. Empty when it is one or does not exist yet.
    static std::string notARegularFile(const std::filesystem::path& file);

    static PreferenceStore& open(const std::filesystem::path& file);
    static PreferenceStore& instance();
    static bool isOpen();
    static void close();

    // While on, setString and setInt only add keys the store does not hold
    // (an entry of the wrong type counts as held) and leave every other entry
    // as it is: starting values then fill the gaps of a save and nothing more.
    void setOnlyAddingEntries(bool on) { onlyAddingEntries_ = on; }

    // Missing key (or an integer entry) reads as the empty text.
    std::string getString(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);
    // Missing key (or a text entry) reads as defaultValue.
    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    // Also true for an entry of the wrong type, which reads as missing.
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Every entry, those of the wrong type included.
    std::size_t entryCount() const;

    // Writes every entry to the file; true when the new file is in place.
    bool flush();
    // False once a flush has failed, until one succeeds again.
    bool lastFlushSucceeded() const { return lastFlushSucceeded_; }
    // The first failed flush's message for the player, handed out once; empty
    // when no flush has failed or the message was already taken.
    std::string takeFailureNotice();

    // Keeps a copy of the file as it was loaded, "<file>.<label>-<time>",
    // before anything is written over it; one log line gives `why` and the
    // copy's name. When the copy cannot be made now, every flush tries again
    // first and fails until it is made.
    void keepCopyBeforeOverwrite(const std::string& label, const std::string& why);

    // The path given, and the file it leads to (links followed).
    const std::filesystem::path& path() const { return file_; }
    const std::filesystem::path& target() const { return target_; }
    bool refused() const { return !refusal_.empty(); }
    const std::string& refusal() const { return refusal_; }

    const std::map<std::string, std::string>& textEntries() const { return text_; }
    const std::map<std::string, int>& intEntries() const { return ints_; }

private:
    void load();
    void removeStaleTemporaryFiles() const;
    void dropOddEntry(const std::string& key);
    bool moveAside(std::string& target, int& error);
    bool copyAside(const std::string& label, std::string& target, std::string& reason) const;
    // Renames `from` to the first free "<file>.<label>-<time>[-n]"; a name
    // already taken is never replaced, even by a file appearing meanwhile.
    bool renameAside(const std::string& from, const std::string& label, std::string& target,
                     int& error) const;
    std::string serialise() const;
    bool failFlush(const std::string& message, const std::string& reason);

    std::filesystem::path file_;
    std::filesystem::path target_;
    std::string refusal_;
    std::map<std::string, std::string> text_;
    std::map<std::string, int> ints_;
    // Entries of the wrong type and top-level keys this version does not
    // know, written back untouched.
    nlohmann::json oddText_ = nlohmann::json::object();
    nlohmann::json oddInts_ = nlohmann::json::object();
    nlohmann::json unknownKeys_ = nlohmann::json::object();
    // The file on disk could not be read and could not be moved aside either;
    // flush() must not overwrite it until it has been moved.
    bool pendingMoveAside_ = false;
    // A copy of the file must be kept before it is overwritten (label of the copy).
    std::string pendingCopyLabel_;
    bool lastFlushSucceeded_ = true;
    bool onlyAddingEntries_ = false;
    bool failureNoticeGiven_ = false;
    std::string failureNotice_;
};

} // namespace nc
