/*
 * Checks that saved progress survives when the save path, its content, its folder or the room on
 * disk is not as expected. A test first arranges files, then constructs a PreferenceStore, which
 * reads the save, refuses it or sets it aside and clears leftovers, and finally flushes and
 * compares both the store's answers and the names and bytes in the folder. Steps that could end
 * the process, or that lower a limit, run in a child process. The child returns 0 on success and a
 * different number for each step that can fail, so the status alone tells where it stopped.
 */
#include "ScratchFolder.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace nc {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::inChildProcess;
using test::namesStartingWith;
using test::readFile;
using test::writeFile;

// Adds a known good save to the scratch folder. Its exact bytes are returned, so a test can later
// prove that the file was not touched.
class SaveFileSafetyTest : public test::ScratchFolder {
protected:
    // A saved file with a few entries, as the game leaves it.
    std::string saveSomething() {
        PreferenceStore store(file);
        store.setString("cash", "encrypted-cash");
        store.setString("star", "encrypted-star");
        store.setInt("isFirstTime", 0);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(store.flush());
        return readFile(file);
    }
};

TEST_F(SaveFileSafetyTest, AnEntryOfTheWrongTypeReadsAsMissingAndTheRestStays) {
    // The int cases sit just outside the 32-bit range: 2147483648 is one above the top and
    // -2147483649 one below the bottom. The damaged marker is 4294967297, or 2^32 + 1, which would
    // turn into a believable 1 if it were merely cut to 32 bits. A value that does not fit must
    // read as missing instead.
    struct Case {
        const char* name;
        json text;
        json ints;
        const char* oddKey;
    } cases[] = {
        {"number among the texts", {{"cash", "c"}, {"odd", 5}}, {{"isFirstTime", 0}}, "odd"},
        {"object among the texts", {{"cash", "c"}, {"odd", {{"x", 1}}}}, {{"isFirstTime", 0}}, "odd"},
        {"null among the texts", {{"cash", "c"}, {"odd", nullptr}}, {{"isFirstTime", 0}}, "odd"},
        {"text among the ints", {{"cash", "c"}}, {{"isFirstTime", 0}, {"odd", "5"}}, "odd"},
        {"int beyond 32 bits", {{"cash", "c"}}, {{"isFirstTime", 0}, {"odd", 2147483648LL}}, "odd"},
        {"int below 32 bits", {{"cash", "c"}}, {{"isFirstTime", 0}, {"odd", -2147483649LL}}, "odd"},
        {"huge unsigned int", {{"cash", "c"}}, {{"isFirstTime", 0}, {"odd", 18446744073709551615ULL}}, "odd"},
        {"fraction among the ints", {{"cash", "c"}}, {{"isFirstTime", 0}, {"odd", 1.5}}, "odd"},
        {"damaged marker", {{"cash", "c"}}, {{"isFirstTime", 4294967297LL}}, "isFirstTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra top-level key is nothing the store uses, and it has to come through a load and
        // a flush unchanged.
        const json doc = {{"format", 1}, {"text", c.text}, {"int", c.ints}, {"future", {{"kept", true}}}};
        writeFile(file, doc.dump());

        LogCapture log;
        PreferenceStore store(file);
        EXPECT_FALSE(store.refused());
        EXPECT_TRUE(namesStartingWith(dir, "prefs.json.corrupt").empty()) << "nothing is set aside";
        EXPECT_EQ(store.getString("cash"), "c") << "the good entries stay";
        EXPECT_EQ(store.getString(c.oddKey), "");
        EXPECT_EQ(store.getInt(c.oddKey, 77), 77) << "the odd entry reads as missing";
        // hasKey and the getters differ on purpose here: the key is present in the file although
        // neither getter can deliver a value for it.
        EXPECT_TRUE(store.hasKey(c.oddKey));
        // The quotes are part of the search, so the warning has to name exactly this key.
        EXPECT_EQ(log.count(std::string("\"") + c.oddKey + "\""), 1) << "one warning names it";

        // Written back as it was, with the key this version does not know.
        store.setString("star", "s");
        ASSERT_TRUE(store.flush());
        const json saved = json::parse(readFile(file));
        EXPECT_EQ(saved["future"], doc["future"]);
        // The odd entry lives in whichever section the case put it, so that section is looked up
        // before comparing the saved value with the original.
        const json& section = c.text.contains(c.oddKey) ? saved["text"] : saved["int"];
        EXPECT_EQ(section[c.oddKey], c.text.contains(c.oddKey) ? c.text[c.oddKey] : c.ints[c.oddKey]);
        EXPECT_EQ(saved["text"]["star"], "s");

        // Setting the entry again replaces the odd value for good.
        store.setInt(c.oddKey, 3);
        ASSERT_TRUE(store.flush());
        PreferenceStore again(file);
        EXPECT_EQ(again.getInt(c.oddKey), 3);
        EXPECT_FALSE(json::parse(readFile(file))["text"].contains(c.oddKey));
        fs::remove(file);
    }
}

// What is at the save path when it is no regular file.
enum class Thing { Folder, Fifo, Socket, LinkToDevNull };

TEST_F(SaveFileSafetyTest, SomethingThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    struct Case {
        Thing thing;
        const char* says;
    } cases[] = {
        {Thing::Folder, "folder"},
        {Thing::Fifo, "FIFO"},
        {Thing::Socket, "socket"},
        {Thing::LinkToDevNull, "device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        int socketFd = -1;
        switch (c.thing) {
        case Thing::Folder:
            fs::create_directory(file);
            break;
        case Thing::Fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
        case Thing::Socket: {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path is a small fixed array and strcpy does not check its size. Strictly less
            // leaves room for the terminating zero, so a long temporary folder stops the test
            // here.
            ASSERT_LT(file.string().size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, file.c_str());
            // Binding is what creates the socket file at the save path. It stays there after the
            // descriptor is closed and has to be removed separately.
            ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            break;
        }
        case Thing::LinkToDevNull:
            fs::create_symlink("/dev/null", file);
            break;
        }
        // Looks at the link itself and not at what it points to. In the device case the type is
        // therefore a link, and replacing it with a regular file would be noticed.
        const fs::file_type before = fs::symlink_status(file).type();

        LogCapture log;
        PreferenceStore store(file); // a FIFO must not hang here
        EXPECT_TRUE(store.refused());
        EXPECT_NE(store.refusal().find(c.says), std::string::npos) << store.refusal();
        EXPECT_NE(store.refusal().find("not a regular file"), std::string::npos) << store.refusal();
        // The static check can be called without a store and must give the same words as the
        // refusal.
        EXPECT_EQ(PreferenceStore::notARegularFile(file), store.refusal());
        store.setInt("x", 1);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("x"), 1) << "the game keeps its entries in memory";

        EXPECT_EQ(fs::symlink_status(file).type(), before) << "nothing was moved or replaced";
        // A save that was renamed over the link's target would have replaced the device by a
        // regular file.
        EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
        // The save path is the only matching name, so neither a temporary file nor a copy set
        // aside was left.
        EXPECT_EQ(namesStartingWith(dir, "prefs.json"), std::vector<std::string>{"prefs.json"});
        if (socketFd >= 0) ::close(socketFd);
        // Removes the link and not the device behind it, and clears the path for the next case.
        fs::remove_all(file);
    }
}

TEST_F(SaveFileSafetyTest, AFileThatCannotBeReadIsNotCorruptionAndIsLeftAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not stop reads";
    const std::string saved = saveSomething();
    // Takes away the owner's read permission as well, so opening the file fails although its
    // content is good.
    fs::permissions(file, fs::perms::none);

    PreferenceStore store(file);
    EXPECT_TRUE(store.refused());
    EXPECT_NE(store.refusal().find("Permission denied"), std::string::npos) << store.refusal();
    EXPECT_FALSE(store.flush());

    // Access has to come back before the test itself can read the file and compare it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file), saved) << "not moved, not replaced";
    EXPECT_EQ(namesStartingWith(dir, "prefs.json"), std::vector<std::string>{"prefs.json"});
}

TEST_F(SaveFileSafetyTest, ASaveThatIsALinkIsWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        // Kept exactly as it is written into the link, because the test later compares it with
        // read_symlink.
        fs::path linkTarget; // relative to the link's folder unless absolute
        fs::path realFile;
    };
    const fs::path other = dir / "elsewhere";
    fs::create_directories(other);
    const Case cases[] = {
        {"relative link", "elsewhere/prefs.json", other / "prefs.json"},
        {"absolute link", other / "abs.json", other / "abs.json"},
        {"link to a link", "hop.json", other / "final.json"},
        {"dangling link", "elsewhere/new.json", other / "new.json"},
    };
    // Second hop of the chain prefs.json, hop.json, elsewhere/final.json. It is made once, outside
    // the loop, since only the first link is removed after each case.
    fs::create_symlink("elsewhere/final.json", dir / "hop.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dangling case needs a target that does not exist yet, so nothing is saved there
        // first and the flush has to create it.
        if (std::string(c.name) != "dangling link") {
            PreferenceStore first(c.realFile);
            first.setString("cash", "100");
            ASSERT_TRUE(first.flush());
        }
        fs::create_symlink(c.linkTarget, file);

        PreferenceStore store(file);
        // The weak form accepts a path whose last part does not exist, as with the dangling link.
        EXPECT_EQ(fs::weakly_canonical(store.target()), fs::weakly_canonical(c.realFile));
        if (std::string(c.name) != "dangling link") {
            EXPECT_EQ(store.getString("cash"), "100");
        }
        store.setString("cash", "250");
        ASSERT_TRUE(store.flush());

        EXPECT_TRUE(fs::is_symlink(file)) << "the link stays a link";
        EXPECT_EQ(fs::read_symlink(file), c.linkTarget);
        // Opened by the real path, so the value is read without going through the link.
        EXPECT_EQ(PreferenceStore(c.realFile).getString("cash"), "250") << "the target got the progress";
        EXPECT_TRUE(namesStartingWith(other, c.realFile.filename().string() + ".tmp").empty());
        fs::remove(file);
    }
}

TEST_F(SaveFileSafetyTest, LinksInALoopAreRefused) {
    // The chain runs from prefs.json to b.json and back, so following it never reaches a file.
    fs::create_symlink("b.json", file);
    fs::create_symlink("prefs.json", dir / "b.json");
    PreferenceStore store(file);
    EXPECT_TRUE(store.refused());
    EXPECT_NE(store.refusal().find("loop"), std::string::npos) << store.refusal();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(SaveFileSafetyTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProcess) {
    const std::string before = saveSomething();
    // A child with the default SIGXFSZ action, as a player's game starts.
    const int status = inChildProcess([&] {
        // With this action, going over the limit would end the child. The store itself has to turn
        // that into a failed flush.
        std::signal(SIGXFSZ, SIG_DFL);
        PreferenceStore store(file);
        // The values alone take 500 x 40 = 20000 bytes, so the limit of 4096 is reached in the
        // middle of the write.
        for (int i = 0; i < 500; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        // Nothing restores this limit, because it ends with the child.
        small.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
        LogCapture log;
        if (store.flush()) return 11;
        // This is the system's text for the error a write gives at the size limit. It must be
        // logged once.
        if (log.count("File too large") != 1) return 12;
        if (store.lastFlushSucceeded()) return 13;
        return 0;
    });
    EXPECT_EQ(status, 0) << "a negative status is the signal that ended the child";
    EXPECT_EQ(readFile(file), before) << "the old save stays";
    EXPECT_TRUE(namesStartingWith(dir, "prefs.json.tmp").empty()) << "the partial file is removed";
}

TEST_F(SaveFileSafetyTest, OnlyTheStoresOwnTemporaryFilesOfDeadWritersAreRemoved) {
    saveSomething();
    // A writer that dies in the middle of a save (here its file-size limit
    // ends it) leaves its temporary file behind, unlocked.
    const int status = inChildProcess([&] {
        // Leaves at once from inside the handler, so no destructor or cleanup runs and the partial
        // file stays, as after a crash.
        std::signal(SIGXFSZ, [](int) { _exit(3); });
        PreferenceStore store(file);
        store.setString("big", std::string(20000, 'v'));
        // The value of 20000 bytes cannot fit in 8192, so the flush is certain to run into the
        // limit.
        rlimit small{8192, 8192};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
        store.flush();
        return 0;
    });
    // The function itself returns only 10 or 0, so 3 means that the handler ran during the save.
    ASSERT_EQ(status, 3);
    const auto leftByTheDead = namesStartingWith(dir, "prefs.json.tmp");
    ASSERT_EQ(leftByTheDead.size(), 1u);

    // A name of the store's own form, nc and sixteen lower-case hex digits, which no process holds
    // locked. It counts as left by a dead writer and must go.
    writeFile(dir / "prefs.json.tmp-nc0123456789abcdef", "{\"format\": 1");
    writeFile(dir / "prefs.json.tmp-nc00000000000000a1", "being written");
    writeFile(dir / "keep.txt", "not ours");
    // Has the right form of name but is a link. Neither the link nor the file it points to may be
    // removed.
    fs::create_symlink("keep.txt", dir / "prefs.json.tmp-nc00000000000000b2");
    // Files of other names are someone else's, a save the player named so included.
    const std::vector<std::string> others = {
        "prefs.json.tmp-backup",
        "prefs.json.tmp-k9Xq2w",
        "prefs.json.tmp-nc0123456789ABCDEF",
        "prefs.json.tmp-nc0123456789abcdef.old",
        "prefs.json.tmp-nc0123456789abcde",
        "other.json.tmp-nc0123456789abcdef",
    };
    // These hold a complete save, so only the name can protect them. Each departs from the store's
    // form, for instance by capital digits, an added ending, fifteen digits instead of sixteen, or
    // another save's name.
    for (const std::string& name : others)
        writeFile(dir / name, readFile(file));
    // A writer that is still alive holds the lock on its temporary file.
    int alive = ::open((dir / "prefs.json.tmp-nc00000000000000a1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(alive, 0);
    // An flock lock belongs to the open file and not to the process. The lock therefore blocks the
    // store as well, although both are in this process.
    ASSERT_EQ(::flock(alive, LOCK_EX), 0);

    // Set up before the store, because the cleanup and its message happen during construction.
    LogCapture log;
    PreferenceStore store(file);
    ::close(alive);
    EXPECT_EQ(store.getString("cash"), "encrypted-cash");
    EXPECT_FALSE(fs::exists(dir / leftByTheDead[0]));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-nc0123456789abcdef"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp-nc00000000000000a1")) << "its writer is alive";
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.json.tmp-nc00000000000000b2"));
    EXPECT_EQ(readFile(dir / "keep.txt"), "not ours") << "a link is not followed";
    for (const std::string& name : others)
        EXPECT_EQ(readFile(dir / name), readFile(file)) << name;
    // The two are the file left by the child and the unlocked one with the hand-made name.
    EXPECT_EQ(log.count("removed 2 temporary file"), 1);
}

TEST_F(SaveFileSafetyTest, ADocumentNestedFarDeeperThanAnySaveIsSetAside) {
    // Deep enough that handling the document with one nested call per level could use up the
    // stack. A limit on depth has to act first.
    const int levels = 100000;
    const std::string arrays = std::string(levels, '[') + std::string(levels, ']');
    std::string objects;
    // Builds 100000 objects inside each other, with a single 0 in the middle.
    for (int i = 0; i < levels; ++i)
        objects += "{\"a\":";
    objects += "0" + std::string(levels, '}');
    const std::string head = R"({"format": 1, "text": {"cash": "kept"}, "int": {"isFirstTime": 0}, )";
    // The depth is placed in a text entry, an int entry and an unknown section, since a check of
    // the known sections alone would miss the last.
    const std::pair<const char*, std::string> cases[] = {
        {"a text entry", R"({"format": 1, "text": {"cash": )" + arrays + R"(}, "int": {"isFirstTime": 0}})"},
        {"an int entry", R"({"format": 1, "text": {}, "int": {"isFirstTime": )" + objects + "}}"},
        {"a section of a newer version", head + R"("newer": )" + arrays + "}"},
    };
    for (const auto& [where, data] : cases) {
        SCOPED_TRACE(where);
        writeFile(file, data);
        // Running out of stack would end the process by a signal, so the load and the fresh save
        // are tried in a child.
        const int status = inChildProcess([&] {
            PreferenceStore store(file);
            if (store.entryCount() != 0) return 1;
            store.setInt("isFirstTime", 0);
            return store.flush() ? 0 : 2;
        });
        ASSERT_EQ(status, 0) << "a negative status is the signal that ended the child";
        const auto aside = namesStartingWith(dir, "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure does not print strings of about 200000
        // characters.
        EXPECT_TRUE(readFile(dir / aside[0]) == data) << "kept as it was";
        EXPECT_EQ(PreferenceStore(file).getInt("isFirstTime", 1), 0) << "a fresh save took its place";
        fs::remove(dir / aside[0]);
    }

    // A section a newer version nests a few levels deep is still a save, and
    // so is a text of brackets (a quote escaped in it does not end it).
    const std::string brackets = "\\\"" + std::string(levels, '[');
    // The odd text starts with an escaped quote followed by 100000 brackets. Counting brackets
    // without regard to strings, or ending the string at that quote, would wrongly take this save
    // for a deep one.
    const std::string nested = R"({"format": 1, "text": {"cash": "kept", "odd": ")" + brackets +
                               R"("}, "int": {}, "newer": )" + std::string(20, '[') + std::string(20, ']') +
                               "}";
    writeFile(file, nested);
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.getString("cash"), "kept");
        // The decoded text is one character longer than the number of brackets, because the
        // backslash and quote become a single quote.
        std::string odd(levels + 1, '[');
        odd[0] = '"';
        EXPECT_EQ(store.getString("odd"), odd);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(namesStartingWith(dir, "prefs.json.corrupt-").empty());
    // Twenty levels are within what a save may have, and they must come through the rewrite
    // unchanged.
    EXPECT_EQ(json::parse(readFile(file))["newer"], json::parse(std::string(20, '[') + std::string(20, ']')));
}

TEST_F(SaveFileSafetyTest, AFailedSaveIsToldToThePlayerOnce) {
    writeFile(dir / "blocker", "a file where the folder should be");
    PreferenceStore store(dir / "blocker" / "prefs.json");
    EXPECT_EQ(store.takeFailureNotice(), "");
    EXPECT_FALSE(store.flush());
    // Fails a second time before the notice is taken, so repeated failures must still give a
    // single message.
    EXPECT_FALSE(store.flush());
    const std::string notice = store.takeFailureNotice();
    EXPECT_NE(notice.find("could not be saved"), std::string::npos) << notice;
    EXPECT_NE(notice.find((dir / "blocker").string()), std::string::npos) << notice;
    EXPECT_EQ(store.takeFailureNotice(), "") << "once";
    // Taking the notice clears only the message. The result of the last flush stays as it was.
    EXPECT_FALSE(store.lastFlushSucceeded());

    fs::remove(dir / "blocker");
    // The same store succeeds once the blocking file is gone: the flush makes the folder, and no
    // reopening is needed.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.lastFlushSucceeded());
}

TEST_F(SaveFileSafetyTest, ACopyIsKeptBeforeTheFileIsWrittenOver) {
    const std::string before = saveSomething();
    PreferenceStore store(file);
    LogCapture log;
    store.keepCopyBeforeOverwrite("before-defaults", "the marker says so");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("the marker says so"), std::string::npos);
    const auto copies = namesStartingWith(dir, "prefs.json.before-defaults-");
    // The copy exists before any flush, so it is made by the call itself and holds the save as it
    // was on disk.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(log.entries()[0].message.find(copies[0]), std::string::npos);
    EXPECT_EQ(readFile(dir / copies[0]), before);

    store.deleteAll();
    store.setInt("isFirstTime", 0);
    ASSERT_TRUE(store.flush());
    // Checked again after the flush, since a copy sharing its data with the save could have
    // changed along with it.
    EXPECT_EQ(readFile(dir / copies[0]), before) << "the copy is not the file that was replaced";
    EXPECT_FALSE(PreferenceStore(file).hasKey("cash"));
}

TEST_F(SaveFileSafetyTest, WithoutRoomForTheCopyTheFileIsNotWrittenOver) {
    // A save bigger than the limit: its copy cannot be written, a small new file could.
    {
        PreferenceStore big(file);
        for (int i = 0; i < 300; ++i)
            big.setString("key" + std::to_string(i), std::string(40, 'v'));
        ASSERT_TRUE(big.flush());
    }
    const std::string before = readFile(file);
    // Guards the setup: the 300 values take 12000 bytes, and the test proves nothing unless the
    // copy is too big for the limit used below.
    ASSERT_GT(before.size(), 8192u);
    const int status = inChildProcess([&] {
        PreferenceStore store(file);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Lowers the soft limit only, so the child can raise it again for the second flush.
        rlimit small = saved;
        small.rlim_cur = 8192;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
        store.keepCopyBeforeOverwrite("before-defaults", "test");
        // The new document now has a single entry and would easily fit under the limit. A flush
        // that fails here can only be holding back because the copy is still owed.
        store.deleteAll();
        store.setInt("isFirstTime", 0);
        if (store.flush()) return 11; // would have replaced the only copy
        if (setrlimit(RLIMIT_FSIZE, &saved) != 0) return 12;
        // The same store must make up for the owed copy without a second request, and before it
        // replaces the file.
        if (!store.flush()) return 13; // the copy first, then the new file
        return 0;
    });
    ASSERT_EQ(status, 0);
    const auto copies = namesStartingWith(dir, "prefs.json.before-defaults-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(dir / copies[0]), before);
    EXPECT_EQ(PreferenceStore(file).getInt("isFirstTime", 1), 0);
    EXPECT_TRUE(namesStartingWith(dir, "prefs.json.tmp").empty());
}

TEST(DefaultSavePath, FollowsXdgThenHomeThenThePasswdEntry) {
    // A null pointer stands for an unset variable or no passwd entry, and an empty string for a
    // variable set to nothing. The first absolute path in the order xdg, home, passwd wins, and
    // only the latter two get .local/share added.
    struct Case {
        const char* xdg;
        const char* home;
        const char* passwd;
        const char* expected; // empty: there is nowhere to keep progress
    } cases[] = {
        {"/data/xdg", "/home/racer", "/home/pw", "/data/xdg/nitro-circuit/prefs.json"},
        {nullptr, "/home/racer", "/home/pw", "/home/racer/.local/share/nitro-circuit/prefs.json"},
        {"", "/home/racer", nullptr, "/home/racer/.local/share/nitro-circuit/prefs.json"},
        {"relative/xdg", "/home/racer", nullptr, "/home/racer/.local/share/nitro-circuit/prefs.json"},
        {nullptr, nullptr, "/home/pw", "/home/pw/.local/share/nitro-circuit/prefs.json"},
        {nullptr, "", "/home/pw", "/home/pw/.local/share/nitro-circuit/prefs.json"},
        {nullptr, "relative", "/home/pw", "/home/pw/.local/share/nitro-circuit/prefs.json"},
        {"/data/xdg", nullptr, nullptr, "/data/xdg/nitro-circuit/prefs.json"},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)") + " " +
                     (c.passwd ? c.passwd : "(none)"));
        // The three sources are passed in as arguments, so these cases run without changing the
        // environment of the test process.
        EXPECT_EQ(PreferenceStore::defaultPathFrom(c.xdg, c.home, c.passwd), fs::path(c.expected));
    }
}

TEST(DefaultSavePath, AStoreWithNoPathKeepsEntriesInMemoryAndWritesNothing) {
    // The braces matter: with round brackets the line would declare a function instead of creating
    // a store.
    PreferenceStore store{fs::path()};
    EXPECT_TRUE(store.refused());
    store.setInt("x", 2);
    EXPECT_EQ(store.getInt("x"), 2);
    EXPECT_FALSE(store.flush());
    // A relative path, so it is looked up in the folder the test runs in.
    EXPECT_FALSE(fs::exists("nitro-circuit/prefs.json")) << "never falls back to the working folder";
}

} // namespace
} // namespace nc
