#pragma once

#include <filesystem>
#include <string>

namespace nc {

// One process per save file: an advisory lock (flock) on "<file>.lock" beside
// the file the save path leads to (links followed, so two paths to one file
// share the lock). The kernel drops the lock when the process ends, however
// it ends; the lock file itself stays, empty, and is reused.
//
//   SaveLock lock(path);
//   if (lock.status() == SaveLock::IN_USE) ...   // another game has it
class SaveLock {
public:
    enum Status { LOCKED, IN_USE, FAILED };

    // Creates the save folder and the lock file when missing. Nothing is
    // created when the save path leads to something that is not a regular file.
    explicit SaveLock(const std::filesystem::path& saveFile);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    Status status() const { return status_; }
    // Why the lock could not be taken (IN_USE or FAILED).
    const std::string& error() const { return error_; }
    const std::filesystem::path& lockFile() const { return lockFile_; }

private:
    Status status_ = FAILED;
    std::string error_;
    std::filesystem::path lockFile_;
    int fd_ = -1;
};

} // namespace nc
