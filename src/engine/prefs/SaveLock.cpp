/*
 * Takes an exclusive flock() on a ".lock" file beside the save and keeps it for the object's
 * lifetime, so that a second game asking for the same save learns that it is in use. The
 * constructor leaves its outcome in status_ and error_, and the destructor frees the lock by
 * closing the descriptor.
 */
#include "engine/prefs/SaveLock.h"

#include "engine/prefs/PreferenceStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nc {

namespace fs = std::filesystem;

SaveLock::SaveLock(const fs::path& saveFile) {
    std::string reason;
    const fs::path target = PreferenceStore::resolveLinks(saveFile, reason);
    if (target.empty()) {
        error_ = reason;
        return;
    }
    // Nothing is made beside a FIFO, a device or a folder (--prefs /dev/null).
    if (std::string kind = PreferenceStore::notARegularFile(target); !kind.empty()) {
        error_ = kind;
        return;
    }
    // Built from the resolved target, so two paths leading to one save meet at one lock file. The
    // save cannot carry the lock itself, since each flush() replaces it.
    lockFile_ = target.string() + ".lock";
    const fs::path dir = lockFile_.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        error_ = "cannot create the folder " + dir.string() + ": " + ec.message();
        return;
    }
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
        error_ = "cannot open the lock file " + lockFile_.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        status_ = LOCKED;
        return;
    }
    // Kept because close() may change errno.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        status_ = IN_USE;
        error_ = "another game is using it (it holds " + lockFile_.string() + ")";
    } else {
        error_ = "cannot lock " + lockFile_.string() + ": " + std::strerror(error);
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace nc
