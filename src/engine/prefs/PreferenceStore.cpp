#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace nc {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int FORMAT_VERSION = 1;

std::unique_ptr<PreferenceStore>& processStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

std::string errnoText(int error) {
    return std::strerror(error);
}

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Reads the whole file. Returns false with a reason when the file exists but
// cannot be read; a missing file gives true with `missing` set.
bool readWhole(const fs::path& file, std::string& data, bool& missing, std::string& reason) {
    missing = false;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            missing = true;
            return true;
        }
        reason = "cannot open it: " + errnoText(errno);
        return false;
    }
    char buffer[8192];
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
    error = errno;
    ::close(fd);
    return ok;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Checks the parsed document and fills the maps; returns an empty text when
// the document is usable, else the reason it is not.
std::string readDocument(const json& doc, std::map<std::string, std::string>& text,
                         std::map<std::string, int>& ints) {
    if (!doc.is_object()) return "it is not a JSON object";
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != FORMAT_VERSION)
        return "it has no \"format\": 1";
    if (auto section = doc.find("text"); section != doc.end()) {
        if (!section->is_object()) return "its \"text\" section is not an object";
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (!it->is_string()) return "text entry \"" + it.key() + "\" is not a string";
            text[it.key()] = it->get<std::string>();
        }
    }
    if (auto section = doc.find("int"); section != doc.end()) {
        if (!section->is_object()) return "its \"int\" section is not an object";
        for (auto it = section->begin(); it != section->end(); ++it) {
            bool fits = false;
            if (it->is_number_unsigned())
                fits = it->get<unsigned long long>() <= static_cast<unsigned>(INT_MAX);
            else if (it->is_number_integer()) {
                long long v = it->get<long long>();
                fits = v >= INT_MIN && v <= INT_MAX;
            }
            if (!fits) return "int entry \"" + it.key() + "\" is not a 32-bit integer";
            ints[it.key()] = static_cast<int>(it->get<long long>());
        }
    }
    return {};
}

} // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    load();
}

fs::path PreferenceStore::defaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = (home && *home) ? fs::path(home) / ".local" / "share" : fs::path(".");
    }
    return base / "nitro-circuit" / "prefs.json";
}

PreferenceStore& PreferenceStore::open(const fs::path& file) {
    processStore() = std::make_unique<PreferenceStore>(file);
    return *processStore();
}

PreferenceStore& PreferenceStore::instance() {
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
    ints_.erase(key);
    text_[key] = value;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    text_.erase(key);
    ints_[key] = value;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return text_.count(key) || ints_.count(key);
}

void PreferenceStore::deleteKey(const std::string& key) {
    text_.erase(key);
    ints_.erase(key);
}

void PreferenceStore::deleteAll() {
    text_.clear();
    ints_.clear();
}

void PreferenceStore::load() {
    std::string data;
    std::string reason;
    bool missing = false;
    if (readWhole(file_, data, missing, reason)) {
        if (missing) return;
        json doc = json::parse(data, nullptr, false);
        if (doc.is_discarded())
            reason = "it is not valid JSON";
        else
            reason = readDocument(doc, text_, ints_);
        if (reason.empty()) return;
    }
    text_.clear();
    ints_.clear();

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

bool PreferenceStore::moveAside(std::string& target, int& error) {
    const std::string base = file_.string() + ".corrupt-" + timeStamp();
    target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(file_.c_str(), target.c_str()) != 0) {
        error = errno;
        return false;
    }
    int syncError = 0;
    syncFolder(folderOf(file_), syncError);
    return true;
}

std::string PreferenceStore::serialise() const {
    json doc = json::object();
    doc["format"] = FORMAT_VERSION;
    doc["text"] = text_;
    doc["int"] = ints_;
    // Plain (unencrypted) stores may hold arbitrary bytes; never throw on them.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::flush() {
    const std::string where = file_.string();
    auto fail = [&](const std::string& what, int error) {
        Log::error("Preferences not saved to " + where + ": " + what + ": " + errnoText(error) +
                   " (changes are kept in memory; the old file is unchanged)");
        return false;
    };

    const fs::path dir = folderOf(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create the folder " + dir.string(), ec.value());

    if (pendingMoveAside_) {
        std::string aside;
        int error = 0;
        if (!moveAside(aside, error)) return fail("the unusable file there could not be moved aside", error);
        pendingMoveAside_ = false;
        Log::warning("Preferences: moved the unusable " + where + " to " + aside + " before saving");
    }

    const std::string data = serialise();
    std::string temp = (dir / (file_.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file in " + dir.string(), errno);

    auto abandon = [&](const std::string& what) {
        int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return fail(what, error);
    };
    if (!writeAll(fd, data)) return abandon("cannot write " + temp);
    if (::fsync(fd) != 0) return abandon("cannot sync " + temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close " + temp);
    if (::rename(temp.c_str(), file_.c_str()) != 0) return abandon("cannot replace the file");

    int syncError = 0;
    if (!syncFolder(dir, syncError)) {
        Log::error("Preferences written to " + where + " but the folder could not be synced: " +
                   errnoText(syncError) + " (a crash now may bring back the previous file)");
        return false;
    }
    return true;
}

} // namespace nc
