#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nc {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int FORMAT_VERSION = 1;
// Links followed before a save path counts as a loop (the kernel's own limit).
constexpr int MAX_LINK_HOPS = 40;
// Keys and values quoted in log lines are cut to this many bytes.
constexpr std::size_t QUOTE_LIMIT = 60;
// The game writes two levels of nesting (the document and its sections);
// sections a newer version adds may nest a little deeper. Far deeper is
// damage, and copying or writing such a document back recurses once per level.
constexpr int MAX_NESTING = 64;
// Temporary files are "<file>.tmp-nc" and this many lowercase hex digits.
constexpr const char* TEMP_TAG = ".tmp-nc";
constexpr std::size_t TEMP_DIGITS = 16;
// Numbered names tried for one copy set aside in the same second.
constexpr int MAX_ASIDE_NAMES = 100000;

// The pointer lives inside a function so that it is ready whenever it is first asked for, whatever
// order other statics start in. Null means that no store is open.
std::unique_ptr<PreferenceStore>& processStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

std::string errnoText(int error) {
    return std::strerror(error);
}

std::string quoted(const std::string& text) {
    if (text.size() <= QUOTE_LIMIT) return "\"" + text + "\"";
    return "\"" + text.substr(0, QUOTE_LIMIT) + "...\"";
}

// A bare name such as "prefs.json" has an empty parent path, which cannot be opened or listed as a
// folder, so "." stands in for it.
fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// What a path is when it is not a regular file; empty for a regular file.
std::string nonRegularKind(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Reads the whole regular file at `file` (no link is followed: callers pass
// the resolved target). A missing file gives true with `missing` set; a file
// that exists but cannot be read, or is no regular file, gives false and why.
bool readRegularFile(const fs::path& file, std::string& data, bool& missing, std::string& reason) {
    missing = false;
    // O_NONBLOCK: a FIFO put there must not hang the game on open().
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a part of the path is no folder, so nothing can exist below it.
        // `data` stays empty here, and callers must look at `missing` before they use it.
        if (error == ENOENT || error == ENOTDIR) {
            missing = true;
            return true;
        }
        // open() itself fails with ENXIO on a socket. A FIFO opens without waiting and is caught
        // by the fstat() check below.
        if (error == ENXIO)
            reason = "it is a socket, not a regular file";
        else if (error == ELOOP)
            reason = "it became a symbolic link while it was opened";
        else
            reason = "cannot open it: " + errnoText(error);
        return false;
    }
    // The open descriptor is asked, not the path, so the answer is about the very file that gets
    // read even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = "cannot inspect it: " + errnoText(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = nonRegularKind(st);
        ::close(fd);
        return false;
    }
    char buffer[8192];
    // read() may return less than a full buffer, so the end is reached only at 0. A file of 10000
    // bytes can arrive as 8192, then 1808, then 0.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = "cannot read it: " + errnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// write() may take only part of the data, so each pass goes on from `done`: with 10 bytes and a
// first write of 6, the second pass offers the last 4. On failure errno is left as it is for the
// caller to report.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename in the folder durable. Filesystems that cannot sync a folder
// say so with EINVAL; there is nothing more to do on those.
bool syncFolder(const fs::path& dir, int& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    // Taken before close() can change errno. The value means something only when `ok` is false.
    error = errno;
    ::close(fd);
    return ok;
}

// A temporary file beside the save, locked for as long as it is open so that
// a store opening meanwhile knows its writer is alive.
struct TempFile {
    std::string path;
    int fd = -1;

    // There is no destructor, so every user must end with discard(), or with close() once the file
    // has been renamed. Both fields are reset, which makes a second call harmless.
    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!path.empty()) ::unlink(path.c_str());
        path.clear();
    }
};

// "<name>.tmp-nc" and TEMP_DIGITS random hex digits: a form only this store
// makes, so that removing dead writers' files never takes someone else's.
std::string temporaryName(const std::string& name) {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string text = name + TEMP_TAG;
    for (std::size_t i = 0; i < TEMP_DIGITS; ++i)
        text += digits[generator() % 16];
    return text;
}

bool isTemporaryName(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + TEMP_TAG;
    if (candidate.size() != prefix.size() + TEMP_DIGITS || candidate.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
        const char c = candidate[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Creates a temporary file of the store's own form in `dir` holding `data`,
// synced to disk. On failure the file is gone and `what` / `error` say why.
bool writeTemp(const fs::path& dir, const std::string& name, const std::string& data, TempFile& temp,
               std::string& what, int& error) {
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.path = (dir / temporaryName(name)).string();
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (temp.fd < 0 && errno != EEXIST) break;
    }
    if (temp.fd < 0) {
        error = errno;
        temp.path.clear();
        what = "cannot create a temporary file in " + dir.string();
        return false;
    }
    ::flock(temp.fd, LOCK_EX | LOCK_NB);
    const char* step = nullptr;
    if (!writeAll(temp.fd, data))
        step = "cannot write ";
    else if (::fsync(temp.fd) != 0)
        step = "cannot sync ";
    if (step) {
        error = errno;
        what = step + temp.path;
        temp.discard();
        return false;
    }
    return true;
}

// Renames `from` to `to` unless something is already called `to`, without a
// gap between the test and the rename: EEXIST when the name is taken.
// Filesystems without an atomic no-replace rename get a hard link and an
// unlink, and those without links the plain test and rename.
bool renameNoReplace(const std::string& from, const std::string& to, int& error) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return false;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        error = errno;
        ::unlink(to.c_str());
        return false;
    }
    error = errno;
    if (error != EPERM && error != ENOTSUP && error != ENOSYS && error != EMLINK) return false;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

// Deepest nesting of arrays and objects in a JSON text, counted in one pass
// without recursion (brackets inside strings do not count). Stops counting
// once `limit` is passed.
int nestingDepth(const std::string& data, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A file-size limit (ulimit -f) sends SIGXFSZ, whose default ends the process
// in the middle of a save. Ignored, the write fails with EFBIG and is handled.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    // A handler, or an ignore, that is already installed is left alone.
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The result has fifteen characters, eight for the day, a dash and six for the time, so the
    // buffer has room to spare. Two calls within one second give the same text; asideName() deals
    // with that.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool fitsInt(const json& value) {
    // The parser stores numbers without a minus sign as unsigned, and they must be compared as
    // such: 18446744073709551615 read as a signed value would become -1 and seem to fit.
    // 2147483647 passes, 2147483648 does not.
    if (value.is_number_unsigned()) return value.get<unsigned long long>() <= static_cast<unsigned>(INT_MAX);
    if (!value.is_number_integer()) return false;
    const long long v = value.get<long long>();
    return v >= INT_MIN && v <= INT_MAX;
}

// The sections of a parsed document. An entry of the wrong type goes to the
// odd entries, named in `notes`; a document whose shape is wrong gives the
// reason it is unusable.
struct Document {
    std::map<std::string, std::string> text;
    std::map<std::string, int> ints;
    json oddText = json::object();
    json oddInts = json::object();
    json unknownKeys = json::object();
    // Collected here and logged by load() once the whole document is accepted, so a document
    // turned down later leaves no notes in the log.
    std::vector<std::string> notes;
};

// Returns an empty text on success. `out` may already be half filled when a reason comes back, for
// example with good texts followed by an "int" section that is an array, so it must be used only
// after success.
std::string readDocument(const json& doc, Document& out) {
    if (!doc.is_object()) return "it is not a JSON object";
    auto format = doc.find("format");
    // The type is tested before get(), which throws on a text value. 1.0 is turned down as well,
    // since it is stored as a floating-point number.
    if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != FORMAT_VERSION)
        return "it has no \"format\": 1";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "text" && it.key() != "int") out.unknownKeys[it.key()] = *it;
    // A section may be absent: {"format": 1} alone is a valid document with no entries.
    if (auto section = doc.find("text"); section != doc.end()) {
        if (!section->is_object()) return "its \"text\" section is not an object";
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (it->is_string()) {
                out.text[it.key()] = it->get<std::string>();
            } else {
                out.oddText[it.key()] = *it;
                out.notes.push_back("text entry " + quoted(it.key()) + " is not a string");
            }
        }
    }
    if (auto section = doc.find("int"); section != doc.end()) {
        if (!section->is_object()) return "its \"int\" section is not an object";
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (fitsInt(*it)) {
                // fitsInt() has proved the range, so the cast loses nothing.
                out.ints[it.key()] = static_cast<int>(it->get<long long>());
            } else {
                out.oddInts[it.key()] = *it;
                out.notes.push_back("int entry " + quoted(it.key()) + " is not a 32-bit integer");
            }
        }
    }
    return {};
}

} // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    load();
}

fs::path PreferenceStore::defaultPathFrom(const char* xdgDataHome, const char* home, const char* passwdHome) {
    // Null, empty and relative values all fall through to the next choice. With "data" as the
    // first value and "/home/player" as the second, the result is
    // /home/player/.local/share/nitro-circuit/prefs.json.
    auto usable = [](const char* dir) { return dir && *dir && fs::path(dir).is_absolute(); };
    fs::path base;
    if (usable(xdgDataHome))
        base = xdgDataHome;
    else if (usable(home))
        base = fs::path(home) / ".local" / "share";
    else if (usable(passwdHome))
        base = fs::path(passwdHome) / ".local" / "share";
    else
        return {};
    return base / "nitro-circuit" / "prefs.json";
}

fs::path PreferenceStore::defaultPath() {
    const char* home = std::getenv("HOME");
    const char* passwdHome = nullptr;
    // This repeats the test in defaultPathFrom() so that the passwd entry is looked up only when
    // HOME cannot be used. A later getpwuid() call may overwrite the returned record, so its text
    // is used before this function returns.
    if (!home || !*home || !fs::path(home).is_absolute()) {
        const passwd* pw = ::getpwuid(::getuid());
        passwdHome = pw ? pw->pw_dir : nullptr;
    }
    return defaultPathFrom(std::getenv("XDG_DATA_HOME"), home, passwdHome);
}

fs::path PreferenceStore::resolveLinks(const fs::path& file, std::string& reason) {
    fs::path current = file;
    // The extra pass from <= looks at where the fortieth link leads: a regular file there is
    // accepted, a forty-first link is not.
    for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
        struct stat st {};
        // A failed lstat() ends the walk too, which is how a path that does not exist yet comes
        // back as the result.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::error_code ec;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            reason = "cannot read the link " + current.string() + ": " + ec.message();
            return {};
        }
        // A relative link counts from the folder that holds it: /a/prefs.json pointing to
        // ../b/p.json gives /a/../b/p.json. The ".." stays for the kernel to resolve, since /a may
        // itself be a link.
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    reason = "its symbolic links go round in a loop";
    return {};
}

std::string PreferenceStore::notARegularFile(const fs::path& file) {
    struct stat st {};
    // Any failure of stat() gives the empty answer, not just a missing file; such trouble shows up
    // when the file is opened.
    if (::stat(file.c_str(), &st) != 0) return {};
    return nonRegularKind(st);
}

PreferenceStore& PreferenceStore::open(const fs::path& file) {
    // The new store is loaded before the old one is destroyed. References to the old store dangle
    // from here on, and its unflushed changes are gone.
    processStore() = std::make_unique<PreferenceStore>(file);
    return *processStore();
}

PreferenceStore& PreferenceStore::instance() {
    // A store that refused its path counts as open too, so later calls return it again and do not
    // retry the load.
    if (!processStore()) open(defaultPath());
    return *processStore();
}

bool PreferenceStore::isOpen() {
    return processStore() != nullptr;
}

void PreferenceStore::close() {
    processStore().reset();
}

std::string PreferenceStore::getString(const std::string& key) const {
    auto it = text_.find(key);
    return it == text_.end() ? std::string() : it->second;
}

void PreferenceStore::setString(const std::string& key, const std::string& value) {
    if (onlyAddingEntries_ && hasKey(key)) return;
    ints_.erase(key);
    dropOddEntry(key);
    text_[key] = value;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    if (onlyAddingEntries_ && hasKey(key)) return;
    text_.erase(key);
    dropOddEntry(key);
    ints_[key] = value;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return text_.count(key) || ints_.count(key) || oddText_.contains(key) || oddInts_.contains(key);
}

void PreferenceStore::deleteKey(const std::string& key) {
    text_.erase(key);
    ints_.erase(key);
    dropOddEntry(key);
}

// unknownKeys_ is left alone: it holds top-level parts of the document, not entries, and
// serialise() still writes them.
void PreferenceStore::deleteAll() {
    text_.clear();
    ints_.clear();
    oddText_ = json::object();
    oddInts_ = json::object();
}

std::size_t PreferenceStore::entryCount() const {
    return text_.size() + ints_.size() + oddText_.size() + oddInts_.size();
}

void PreferenceStore::dropOddEntry(const std::string& key) {
    oddText_.erase(key);
    oddInts_.erase(key);
}

void PreferenceStore::load() {
    if (file_.empty()) {
        target_.clear();
        refusal_ = "no save file was given and there is no home folder to keep one in";
        Log::error("Preferences: " + refusal_ + "; progress is kept in memory only");
        return;
    }
    std::string reason;
    target_ = resolveLinks(file_, reason);
    if (target_.empty()) {
        target_ = file_;
        refusal_ = reason;
        Log::error("Preferences: refusing " + file_.string() + ": " + refusal_);
        return;
    }
    removeStaleTemporaryFiles();

    std::string data;
    bool missing = false;
    if (!readRegularFile(target_, data, missing, reason)) {
        // Not damage: the file may be fine and only out of reach. Nothing is
        // moved, and nothing will be written over it.
        refusal_ = reason;
        Log::error("Preferences: refusing " + file_.string() + ": " + refusal_ +
                   "; nothing is read, moved or written there");
        return;
    }
    if (missing) return;

    Document doc;
    if (nestingDepth(data, MAX_NESTING) > MAX_NESTING) {
        reason = "it nests deeper than " + std::to_string(MAX_NESTING) + " levels";
    } else {
        json parsed = json::parse(data, nullptr, false);
        reason = parsed.is_discarded() ? "it is not valid JSON" : readDocument(parsed, doc);
    }
    if (reason.empty()) {
        text_ = std::move(doc.text);
        ints_ = std::move(doc.ints);
        oddText_ = std::move(doc.oddText);
        oddInts_ = std::move(doc.oddInts);
        unknownKeys_ = std::move(doc.unknownKeys);
        for (const std::string& note : doc.notes)
            Log::warning("Preferences: in " + file_.string() + ", " + note +
                         "; it reads as missing and is kept as it is");
        return;
    }

    std::string aside;
    int error = 0;
    if (moveAside(aside, error)) {
        Log::warning("Preferences: " + file_.string() + " is unusable (" + reason + "); moved it to " +
                     aside + " and started with empty preferences");
    } else {
        pendingMoveAside_ = true;
        Log::error("Preferences: " + file_.string() + " is unusable (" + reason +
                   ") and could not be moved aside (" + errnoText(error) +
                   "); started with empty preferences and will not overwrite it");
    }
}

void PreferenceStore::removeStaleTemporaryFiles() const {
    const fs::path dir = folderOf(target_);
    const std::string name = target_.filename().string();
    const int removed = SafeFile::removeDeadWritersFiles(
        dir, [&name](const fs::path& temp) { return isTemporaryName(temp.filename().string(), name); });
    if (removed > 0)
        Log::info("Preferences: removed " + std::to_string(removed) +
                  " temporary file(s) left by unfinished saves in " + dir.string());
}

bool PreferenceStore::renameAside(const std::string& from, const std::string& label, std::string& target,
                                  int& error) const {
    const std::string base = target_.string() + "." + label + "-" + timeStamp();
    for (int n = 1; n <= MAX_ASIDE_NAMES; ++n) {
        target = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(from, target, error)) return true;
        if (error != EEXIST) break;
    }
    target.clear();
    return false;
}

bool PreferenceStore::moveAside(std::string& target, int& error) {
    if (!renameAside(target_.string(), "corrupt", target, error)) return false;
    int syncError = 0;
    syncFolder(folderOf(target_), syncError);
    return true;
}

bool PreferenceStore::copyAside(const std::string& label, std::string& target, std::string& reason) const {
    target.clear();
    ignoreFileSizeSignal();
    std::string data;
    bool missing = false;
    if (!readRegularFile(target_, data, missing, reason)) return false;
    if (missing) return true;

    const fs::path dir = folderOf(target_);
    TempFile temp;
    std::string what;
    int error = 0;
    if (!writeTemp(dir, target_.filename().string(), data, temp, what, error)) {
        reason = what + ": " + errnoText(error);
        return false;
    }
    std::string name;
    if (!renameAside(temp.path, label, name, error)) {
        reason = "cannot name the copy " + target_.string() + "." + label + "-...: " + errnoText(error);
        temp.discard();
        return false;
    }
    ::close(temp.fd);
    int syncError = 0;
    syncFolder(dir, syncError);
    target = name;
    return true;
}

void PreferenceStore::keepCopyBeforeOverwrite(const std::string& label, const std::string& why) {
    // A refused store never writes to the path, so there is nothing to protect.
    if (refused()) return;
    std::string aside;
    std::string reason;
    if (!copyAside(label, aside, reason)) {
        // flush() takes an empty label to mean that no copy is due, so callers must pass one that
        // is not empty.
        pendingCopyLabel_ = label;
        Log::error("Preferences: " + why + ", but no copy of " + file_.string() + " could be kept (" +
                   reason + "); it will not be written over until the copy is made");
        return;
    }
    if (!aside.empty())
        Log::warning("Preferences: " + why + "; kept a copy of " + file_.string() + " in " + aside);
}

std::string PreferenceStore::serialise() const {
    json doc = unknownKeys_;
    doc["format"] = FORMAT_VERSION;
    // The odd entries go in first and the typed ones over them, so a typed value wins if a key
    // were in both.
    json text = oddText_;
    for (const auto& [key, value] : text_)
        text[key] = value;
    json ints = oddInts_;
    for (const auto& [key, value] : ints_)
        ints[key] = value;
    doc["text"] = std::move(text);
    doc["int"] = std::move(ints);
    // Plain (unencrypted) stores may hold arbitrary bytes; never throw on them.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::failFlush(const std::string& message, const std::string& reason) {
    Log::error(message);
    lastFlushSucceeded_ = false;
    // The notice is composed once, from the first failure. Later failures change neither a waiting
    // notice nor one already taken, though each is still logged.
    if (!failureNoticeGiven_ && failureNotice_.empty())
        failureNotice_ = "Your progress could not be saved to " + file_.string() + " (" + reason +
                         "). The game keeps it while it runs and saves it again at the next chance.";
    return false;
}

std::string PreferenceStore::takeFailureNotice() {
    if (failureNoticeGiven_ || failureNotice_.empty()) return {};
    // The flag, not the emptied text, is what stops failFlush() from composing another notice.
    failureNoticeGiven_ = true;
    return std::move(failureNotice_);
}

bool PreferenceStore::flush() {
    ignoreFileSizeSignal();
    const std::string where = file_.string();
    // An `error` of 0 means that `what` already says everything, so no system message is added.
    auto fail = [&](const std::string& what, int error) {
        const std::string reason = what + (error ? ": " + errnoText(error) : std::string());
        return failFlush("Preferences not saved to " + where + ": " + reason +
                             " (changes are kept in memory; the old file is unchanged)",
                         reason);
    };
    if (refused()) return fail(refusal_, 0);

    const fs::path dir = folderOf(target_);
    std::error_code ec;
    // The folder must exist before the steps below, all of which rename or create files in it.
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create the folder " + dir.string(), ec.value());

    // This comes before the copy step. When both are pending, the copy then finds no file and
    // counts as done, because the moved file has been kept.
    if (pendingMoveAside_) {
        std::string aside;
        int error = 0;
        if (!moveAside(aside, error)) return fail("the unusable file there could not be moved aside", error);
        pendingMoveAside_ = false;
        Log::warning("Preferences: moved the unusable " + where + " to " + aside + " before saving");
    }
    if (!pendingCopyLabel_.empty()) {
        std::string aside;
        std::string reason;
        if (!copyAside(pendingCopyLabel_, aside, reason))
            return fail("a copy of the old file could not be kept (" + reason + ")", 0);
        // Cleared only after success, so a failed copy is tried again by the next flush().
        pendingCopyLabel_.clear();
        if (!aside.empty()) Log::warning("Preferences: kept a copy of " + where + " in " + aside);
    }

    TempFile temp;
    std::string what;
    int error = 0;
    if (!writeTemp(dir, target_.filename().string(), serialise(), temp, what, error))
        return fail(what, error);

    // Only a regular file is replaced; whatever else appeared there stays.
    struct stat st {};
    // lstat() sees a symbolic link that appeared since loading as a link. rename() would replace
    // the link itself and leave the file it points to behind.
    if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        temp.discard();
        return fail(nonRegularKind(st), 0);
    }
    if (::rename(temp.path.c_str(), target_.c_str()) != 0) {
        // Saved before discard() can change errno.
        error = errno;
        temp.discard();
        return fail("cannot replace the file", error);
    }
    ::close(temp.fd);

    int syncError = 0;
    // The new file is already in place at this point, so there is no temporary file to discard.
    // The flush still counts as failed because the rename may not survive a crash.
    if (!syncFolder(dir, syncError)) {
        return failFlush("Preferences written to " + where + " but the folder could not be synced: " +
                             errnoText(syncError) + " (a crash now may bring back the previous file)",
                         "the folder could not be synced: " + errnoText(syncError));
    }
    lastFlushSucceeded_ = true;
    return true;
}

} // namespace nc
