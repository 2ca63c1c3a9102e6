#include "engine/core/SafeFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nc {

namespace fs = std::filesystem;

namespace {

constexpr const char* TEMP_MARK = ".tmp-";
constexpr size_t TEMP_SUFFIX = 6;
constexpr const char SUFFIX_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int CREATE_TRIES = 100;

std::string errnoText(int error) {
    return std::strerror(error);
}

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

std::string nonRegularKind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

template <typename Bytes>
SafeFile::Read readInto(const fs::path& file, size_t maxBytes, Bytes& out, std::string& reason) {
    out.clear();
    // O_NONBLOCK: a FIFO put there must not hang the game on open().
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return SafeFile::Read::MISSING;
        reason =
            error == ENXIO ? "it is a socket, not a regular file" : "cannot open it: " + errnoText(error);
        return SafeFile::Read::REFUSED;
    }
    auto refuse = [&](std::string why) {
        ::close(fd);
        out.clear();
        reason = std::move(why);
        return SafeFile::Read::REFUSED;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse("cannot inspect it: " + errnoText(errno));
    if (!S_ISREG(st.st_mode)) return refuse(nonRegularKind(st.st_mode));
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return refuse(tooLarge);
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse("cannot read it: " + errnoText(errno));
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return refuse(tooLarge);
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return SafeFile::Read::OK;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string randomSuffix() {
    static std::mt19937_64 rng(
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(::getpid()) << 32));
    std::string s(TEMP_SUFFIX, 'X');
    for (char& c : s)
        c = SUFFIX_CHARS[rng() % (sizeof SUFFIX_CHARS - 1)];
    return s;
}

// A new, empty temporary file beside `file`; -1 with errno set when none can be made.
int createTemporary(const fs::path& file, std::string& path) {
    const std::string base = (folderOf(file) / (file.filename().string() + TEMP_MARK)).string();
    for (int attempt = 0; attempt < CREATE_TRIES; ++attempt) {
        path = base + randomSuffix();
        // O_EXCL with O_CREAT never follows a link at the name; O_NOFOLLOW says so twice.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Held while it is written, so that a cleaner knows its writer is alive.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

SafeFile::Read SafeFile::read(const fs::path& file, size_t maxBytes, std::vector<uint8_t>& out,
                              std::string& reason) {
    return readInto(file, maxBytes, out, reason);
}

SafeFile::Read SafeFile::read(const fs::path& file, size_t maxBytes, std::string& out, std::string& reason) {
    return readInto(file, maxBytes, out, reason);
}

bool SafeFile::isTemporaryOf(const fs::path& file, const fs::path& candidate) {
    const std::string prefix = file.filename().string() + TEMP_MARK;
    const std::string name = candidate.filename().string();
    if (name.size() != prefix.size() + TEMP_SUFFIX || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::strchr(SUFFIX_CHARS, name[i]) || name[i] == '\0') return false;
    return true;
}

int SafeFile::removeStaleTemporaries(const fs::path& file) {
    return removeDeadWritersFiles(
        folderOf(file), [&file](const fs::path& candidate) { return isTemporaryOf(file, candidate); });
}

int SafeFile::removeDeadWritersFiles(const fs::path& folder,
                                     const std::function<bool(const fs::path&)>& isTemporary) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path temp = it->path();
        if (!isTemporary(temp)) continue;
        int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        // A live writer holds the lock on its temporary file; a dead one's lock is gone.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(temp.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool SafeFile::removeOldTemporary(const fs::path& leftover) {
    struct stat st {};
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(leftover.c_str()) == 0;
}

bool SafeFile::write(const fs::path& file, const void* data, size_t size, std::string& error) {
    const fs::path dir = folderOf(file);
    std::error_code ec;
    fs::create_directories(dir, ec);
    removeStaleTemporaries(file);

    std::string temp;
    int fd = createTemporary(file, temp);
    if (fd < 0) {
        error = "cannot create a temporary file beside " + file.string() + ": " + errnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + ": " + errnoText(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!writeAll(fd, static_cast<const uint8_t*>(data), size)) return fail("cannot write " + temp);
    if (::fsync(fd) != 0) return fail("cannot sync " + temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace " + file.string());
    ::close(fd);
    // Make the rename itself durable; some filesystems cannot sync a folder.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace nc
