#include "app/OutputFiles.h"

#include "app/CommandLine.h"
#include "engine/core/FileWrite.h"
#include "engine/platform/WindowState.h"
#include "engine/prefs/PreferenceStore.h"
#include "race/GhostStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nc::app {

namespace fs = std::filesystem;

namespace {

bool standardOutputClosed = false;

// A folder or file as the system knows it: its device and inode when it
// exists, else its canonical name.
struct Identity {
    std::string name;
    std::optional<std::pair<dev_t, ino_t>> node;
    bool operator==(const Identity& other) const {
        if (node && other.node) return *node == *other.node;
        return name == other.name;
    }
};

// The absolute name with "." and ".." gone and the links of the folders that
// exist followed ("x/../" counts even when x does not exist yet: a writer
// that makes the folder first lands beside it).
fs::path canonicalOf(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec) canonical = absolute.lexically_normal();
    if (!canonical.has_filename() && canonical.has_parent_path()) canonical = canonical.parent_path();
    return canonical;
}

Identity identify(const fs::path& canonical) {
    Identity id;
    id.name = canonical.string();
    struct stat st {};
    if (::stat(canonical.c_str(), &st) == 0) id.node = std::make_pair(st.st_dev, st.st_ino);
    return id;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// What a file called `name` in the folder of the save called `saveName` is to the save.
std::string kindOf(std::string_view name, const std::string& saveName) {
    if (name == saveName) return "the save file";
    if (name == saveName + ".lock") return "the save file's lock";
    if (GhostStore::isGhostName(name, saveName)) return "a ghost lap kept beside the save";
    if (name == WindowState::FILE_NAME) return "the window size kept beside the save";
    // Its temporary and set-aside copies.
    if (startsWith(name, saveName + ".")) return "a file the save keeps beside it";
    return {};
}

// The save as named and the file its links lead to: the game keeps files beside both.
std::vector<fs::path> saveNames(const fs::path& saveFile) {
    std::vector<fs::path> names{saveFile};
    std::string reason;
    fs::path target = PreferenceStore::resolveLinks(saveFile, reason);
    if (!target.empty() && target != saveFile) names.push_back(target);
    return names;
}

} // namespace

void plugClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) standardOutputClosed = true;
        int plug = ::open("/dev/null", O_RDWR);
        if (plug >= 0 && plug != fd) {
            ::dup2(plug, fd);
            ::close(plug);
        }
    }
}

std::string keptBesideSave(const fs::path& output, const fs::path& saveFile) {
    // The file a write would reach: the output's own links followed, then its folder's.
    std::string reason;
    fs::path reached = PreferenceStore::resolveLinks(output, reason);
    if (reached.empty()) reached = output;
    reached = canonicalOf(reached);
    const Identity folder = identify(reached.parent_path());
    const std::string name = reached.filename().string();
    struct stat outputNode {};
    const bool exists = ::stat(reached.c_str(), &outputNode) == 0;
    for (const fs::path& save : saveNames(saveFile)) {
        const std::string saveName = save.filename().string();
        const fs::path saveFolder = canonicalOf(folderOf(save));
        if (folder == identify(saveFolder)) {
            if (std::string kind = kindOf(name, saveName); !kind.empty()) return kind;
        }
        if (!exists) continue;
        // Another name for one of them (a hard link): the same inode.
        std::error_code ec;
        for (fs::directory_iterator it(saveFolder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string kind = kindOf(it->path().filename().string(), saveName);
            struct stat st {};
            if (!kind.empty() && ::stat(it->path().c_str(), &st) == 0 && st.st_dev == outputNode.st_dev &&
                st.st_ino == outputNode.st_ino)
                return kind;
        }
    }
    return {};
}

std::string outputsOverSave(const Options& o, const fs::path& saveFile) {
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
        {"--report", &o.report}, {"--save-replay", &o.saveReplay}, {"--screenshot", &o.screenshot}};
    for (const auto& [option, value] : outputs) {
        if (!*value) continue;
        const std::string& file = **value;
        if (file == "-" && value == &o.report) continue; // standard output
        if (std::string kind = keptBesideSave(file, saveFile); !kind.empty())
            return std::string(option) + " " + echoed(file) + " would write over " + kind + " (the save is " +
                   saveFile.string() + ") and lose progress; give another file";
    }
    return {};
}

bool writeOutput(const std::string& target, std::string_view text, std::string& error) {
    if (target != "-") return writeWholeFile(target, text, error);
    if (standardOutputClosed) {
        error = "cannot write to standard output: it is closed";
        return false;
    }
    std::fflush(stdout);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = std::string("cannot write to standard output: ") +
                (errno ? std::strerror(errno) : "write failed");
        std::clearerr(stdout);
        return false;
    }
    return true;
}

} // namespace nc::app
