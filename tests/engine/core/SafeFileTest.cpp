/*
 * Checks reading and writing of whole files against a real folder, including the awkward cases:
 * links, pipes, devices, leftover temporaries and a write that fails halfway. Each test gets a
 * folder of its own, prepares files there with plain streams, calls SafeFile and then inspects
 * both the result and what else lies in the folder. The tests rely on POSIX calls for pipes, locks
 * and size limits.
 */
#include "engine/core/SafeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using nc::SafeFile;
namespace fs = std::filesystem;

namespace {

struct SafeFileTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // Test name and process id keep tests running side by side out of each other's folders;
        // leftovers under the same name are removed first.
        dir = fs::temp_directory_path() /
              ("nc-safefile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void put(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before put returns.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(SafeFileTest, ReadingTakesOnlyARegularFileWithinItsCap) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        SafeFile::Read expected;
        // A piece of text the reported reason must contain.
        const char* reason;
    };
    const fs::path real = dir / "real.txt";
    put(real, "hello");
    // The cap passed below is 64 bytes, so 64 is the last size accepted and 65 the first refused.
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end, so a plain read of either would hang the test.
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) {}, SafeFile::Read::MISSING, ""},
        {"a regular file", [](const fs::path& p) { put(p, "hello"); }, SafeFile::Read::OK, ""},
        {"a link to a regular file", [&](const fs::path& p) { fs::create_symlink(real, p); },
         SafeFile::Read::OK, ""},
        {"exactly the cap", [](const fs::path& p) { put(p, std::string(64, 'x')); }, SafeFile::Read::OK, ""},
        {"one byte over the cap", [](const fs::path& p) { put(p, std::string(65, 'x')); },
         SafeFile::Read::REFUSED, "larger than 64 bytes"},
        {"a FIFO (no writer: must not wait for one)",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, SafeFile::Read::REFUSED, "FIFO"},
        {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         SafeFile::Read::REFUSED, "device"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, SafeFile::Read::REFUSED, "folder"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = dir / ("case-" + std::to_string(n++));
        c.make(file);
        std::string text, reason;
        EXPECT_EQ(SafeFile::read(file, 64, text, reason), c.expected) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // A refused or missing file must hand out no text, not even the part that fits the cap.
        if (c.expected == SafeFile::Read::OK)
            EXPECT_FALSE(text.empty()) << c.what;
        else
            EXPECT_TRUE(text.empty()) << c.what;
    }
}

TEST_F(SafeFileTest, WritingReplacesTheFileWholeAndLeavesNothingBeside) {
    // The folder "sub" does not exist yet, so the first write has to create it.
    const fs::path file = dir / "sub" / "f.bin";
    std::string error;
    ASSERT_TRUE(SafeFile::write(file, "first", 5, error)) << error;
    ASSERT_TRUE(SafeFile::write(file, "second", 6, error)) << error;
    EXPECT_EQ(contents(file), "second");
    // One entry means the temporaries of both writes are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// Only temporaries of the file's own pattern that nobody holds are taken away.
TEST_F(SafeFileTest, OnlyStaleTemporariesOfTheFileItselfAreRemoved) {
    const fs::path file = dir / "f.bin";
    const fs::path victim = dir / "victim.txt";
    put(victim, "keep me");
    put(dir / "f.bin.tmp-Ab3dE9", "left by a killed game");
    put(dir / "f.bin.tmp-Zz9yX8", "being written right now");
    int held = ::open((dir / "f.bin.tmp-Zz9yX8").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // An flock belongs to the open file, not to the process, so this lock also holds against
    // another open made by SafeFile in this same test.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The name fits the pattern but it is a link: it must neither be removed nor lead to its
    // target being touched.
    fs::create_symlink(victim, dir / "f.bin.tmp-Qq1wE2");
    // Each name misses the pattern in one way: five characters, seven characters, another file's
    // name, no suffix, and a dash among the six.
    const std::vector<std::string> notOurs = {"f.bin.tmp-short", "f.bin.tmp-Ab3dE9x", "g.bin.tmp-Ab3dE9",
                                              "f.bin.tmp", "f.bin.tmp-Ab-dE9"};
    for (const std::string& name : notOurs)
        put(dir / name, "someone else's");

    std::string error;
    // Writing also sweeps the stale temporaries; there is no separate call before the checks.
    ASSERT_TRUE(SafeFile::write(file, "new", 3, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "f.bin.tmp-Ab3dE9"));
    EXPECT_TRUE(fs::exists(dir / "f.bin.tmp-Zz9yX8")) << "its writer is alive";
    EXPECT_TRUE(fs::is_symlink(dir / "f.bin.tmp-Qq1wE2"));
    EXPECT_EQ(contents(victim), "keep me");
    for (const std::string& name : notOurs)
        EXPECT_EQ(contents(dir / name), "someone else's") << name;
    EXPECT_EQ(contents(file), "new");
    ::close(held);
    // Closing the descriptor released the lock, so this one file is now stale; the link is still
    // not counted.
    EXPECT_EQ(SafeFile::removeStaleTemporaries(file), 1) << "its lock is gone with it";
}

// A file-size limit makes the write itself fail: the old file stays as it was.
TEST_F(SafeFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const fs::path file = dir / "f.bin";
    std::string error;
    ASSERT_TRUE(SafeFile::write(file, "old", 3, error)) << error;
    const std::string big(64 * 1024, 'n');
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; when it is ignored,
    // the write returns an error instead.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Lowers just the soft limit, so the old value can be restored without privileges. 1024 bytes
    // lets the 64 KiB write begin but not finish.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit covers the whole process and should
    // be lifted before anything else writes.
    const bool ok = SafeFile::write(file, big.data(), big.size(), error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(contents(file), "old");
    // The half-written temporary must be cleaned up as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
