/*
 * Checks that a save file has one holder at a time, through a lock file placed beside the real
 * file. The tests take a lock and then try a second one through the same path, through a link or
 * from another process, and compare the reported status. A path that leads to something other than
 * a regular file must fail without creating a lock file.
 */
#include "ScratchFolder.h"

#include "engine/prefs/SaveLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace nc {
namespace {

namespace fs = std::filesystem;

class SaveLockTest : public test::ScratchFolder {};

TEST_F(SaveLockTest, OneHolderAtATime) {
    {
        SaveLock first(file);
        ASSERT_EQ(first.status(), SaveLock::LOCKED) << first.error();
        EXPECT_EQ(first.lockFile(), dir / "prefs.json.lock");
        SaveLock second(file);
        EXPECT_EQ(second.status(), SaveLock::IN_USE);
        EXPECT_NE(second.error().find("another game"), std::string::npos) << second.error();
    }
    SaveLock afterwards(file);
    EXPECT_EQ(afterwards.status(), SaveLock::LOCKED) << "released with its holder";
}

TEST_F(SaveLockTest, TwoPathsToOneFileShareTheLock) {
    fs::create_directories(dir / "real");
    test::writeFile(dir / "real" / "save.json", "{}");
    fs::create_symlink("real/save.json", file);
    // The lock file is named after the file the link leads to. Named after the link, the two paths
    // would lock different files and both would succeed.
    SaveLock direct(dir / "real" / "save.json");
    ASSERT_EQ(direct.status(), SaveLock::LOCKED) << direct.error();
    SaveLock throughTheLink(file);
    EXPECT_EQ(throughTheLink.status(), SaveLock::IN_USE);
    EXPECT_EQ(throughTheLink.lockFile(), dir / "real" / "save.json.lock");
}

TEST_F(SaveLockTest, TheLockDiesWithItsProcess) {
    // The child reports through the first pipe that it has the lock. Nothing is written to the
    // second one, so the child blocks on it and keeps the lock until it is killed.
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        SaveLock lock(file);
        char c = lock.status() == SaveLock::LOCKED ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1); // until killed
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(SaveLock(file).status(), SaveLock::IN_USE);

    ::kill(child, SIGKILL);
    // kill does not wait for the process to end, and the lock goes only when it does, so the child
    // is waited for before the next attempt.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(SaveLock(file).status(), SaveLock::LOCKED) << "kill -9 leaves no lock behind";
    for (int fd : {ready[0], ready[1], hold[0], hold[1]})
        ::close(fd);
}

TEST_F(SaveLockTest, NothingIsCreatedBesideSomethingThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    SaveLock lock(file);
    EXPECT_EQ(lock.status(), SaveLock::FAILED);
    EXPECT_NE(lock.error().find("FIFO"), std::string::npos) << lock.error();
    EXPECT_FALSE(fs::exists(dir / "prefs.json.lock"));

    fs::remove(file);
    fs::create_symlink("/dev/null", file);
    SaveLock device(file);
    EXPECT_EQ(device.status(), SaveLock::FAILED);
    // The lock name is built from the resolved path, so this is where a stray lock file would
    // appear.
    EXPECT_FALSE(fs::exists("/dev/null.lock"));
}

TEST_F(SaveLockTest, TheSaveFolderIsMadeForTheLock) {
    SaveLock lock(dir / "new" / "folder" / "prefs.json");
    EXPECT_EQ(lock.status(), SaveLock::LOCKED) << lock.error();
    EXPECT_TRUE(fs::exists(dir / "new" / "folder" / "prefs.json.lock"));
}

} // namespace
} // namespace nc
