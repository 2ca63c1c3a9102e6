/*
 * Drives PreferenceStore through real files in a scratch folder and checks what is left on disk
 * and in memory after a flush, a reopen or a failure. The usual path is to set entries in one
 * store, flush, then parse the JSON directly or build a second store on the same path, so that the
 * answer comes from the disk and not from memory. Files written by hand stand for input the store
 * did not produce. Some tests change process-wide state (file size limit, signal action,
 * environment) and restore it themselves, so they must not share the process with threads that
 * depend on it.
 */
#include "engine/prefs/PreferenceStore.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>

namespace nc {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened gives the same
// empty string as an empty file, so existence has to be checked apart.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so a store built on the next line
// sees all the data.
void writeFile(const fs::path& file, const std::string& data) {
    std::ofstream out(file, std::ios::binary);
    out << data;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test. The order of the results is unspecified.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// Gives each test its own folder, so names left by one test cannot disturb the counts made in
// another.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nc-prefs-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the string must be writable and
        // holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
    }
    void TearDown() override {
        // The process-wide store outlives a test unless it is closed, and it would then still
        // point into the folder removed next.
        PreferenceStore::close();
        fs::remove_all(dir);
    }

    fs::path dir;
    // Only a path: SetUp creates the folder but not this file, so a test starts without a save.
    fs::path file;
};

TEST_F(PreferenceStoreTest, MissingEntriesReadAsEmptyOrDefault) {
    PreferenceStore store(file);
    EXPECT_EQ(store.getString("nothing"), "");
    EXPECT_EQ(store.getInt("nothing"), 0);
    EXPECT_EQ(store.getInt("nothing", 7), 7);
    EXPECT_FALSE(store.hasKey("nothing"));
    EXPECT_FALSE(fs::exists(file)) << "opening must not create the file";
}

TEST_F(PreferenceStoreTest, FlushWritesTheDocumentAndAReopenReadsItBack) {
    {
        PreferenceStore store(file);
        store.setString("k+/=", "abc==");
        store.setString("empty", "");
        store.setInt("isFirstTime", 0);
        // Spells the lowest 32-bit int without overflow, since 2147483648 itself does not fit an
        // int and cannot simply be negated as one.
        store.setInt("low", -2147483647 - 1);
        ASSERT_TRUE(store.flush());
    }
    // Parsing the file here pins the layout on disk. Reopening alone would also pass if reader and
    // writer changed together.
    auto doc = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(doc["format"], 1);
    EXPECT_EQ(doc["text"], (nlohmann::json{{"k+/=", "abc=="}, {"empty", ""}}));
    EXPECT_EQ(doc["int"], (nlohmann::json{{"isFirstTime", 0}, {"low", -2147483648LL}}));

    PreferenceStore again(file);
    EXPECT_EQ(again.getString("k+/="), "abc==");
    EXPECT_TRUE(again.hasKey("empty"));
    // The default differs from the stored 0, so a lost entry would show up as 1.
    EXPECT_EQ(again.getInt("isFirstTime", 1), 0);
    EXPECT_EQ(again.getInt("low"), -2147483647 - 1);
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.tmp").empty()) << "no temporary file is left behind";
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneKindOfEntry) {
    PreferenceStore store(file);
    store.setString("a", "text");
    // Setting a number under a key that holds text must drop the text, and the other way round
    // below. Otherwise one key could answer both getters.
    store.setInt("a", 5);
    EXPECT_EQ(store.getString("a"), "");
    EXPECT_EQ(store.getInt("a"), 5);
    store.setString("a", "again");
    EXPECT_EQ(store.getInt("a", -1), -1);
    EXPECT_EQ(store.getString("a"), "again");

    store.deleteKey("a");
    EXPECT_FALSE(store.hasKey("a"));

    store.setString("b", "1");
    store.setInt("c", 1);
    store.deleteAll();
    EXPECT_TRUE(store.textEntries().empty());
    EXPECT_TRUE(store.intEntries().empty());
}

TEST_F(PreferenceStoreTest, OnlyAddingEntriesLeavesEveryHeldEntryAsItIs) {
    writeFile(file, R"({"format": 1, "text": {"t": "old", "odd": 5}, "int": {"i": 1, "big": 4294967296}})");
    PreferenceStore store(file);
    store.setOnlyAddingEntries(true);
    // The four keys cover a readable text, a number among the texts, a readable int and
    // 4294967296, which is 2^32 and too big for an int. Both setters are tried on each, so an
    // entry must also block a new one of the other kind.
    for (const char* key : {"t", "odd", "i", "big"}) {
        store.setString(key, "new");
        store.setInt(key, 9);
    }
    store.setString("added", "text");
    store.setInt("count", 3);
    // Switched off before the flush, which shows that the blocked writes were dropped and not
    // merely held back until later.
    store.setOnlyAddingEntries(false);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(nlohmann::json::parse(readFile(file)),
              nlohmann::json::parse(R"({"format": 1, "text": {"t": "old", "odd": 5, "added": "text"},
                                        "int": {"i": 1, "big": 4294967296, "count": 3}})"));

    store.setString("t", "changed");
    EXPECT_EQ(store.getString("t"), "changed") << "writes as usual once it is off";
}

TEST_F(PreferenceStoreTest, FlushCreatesMissingFolders) {
    const fs::path nested = dir / "a" / "b" / "prefs.json";
    PreferenceStore store(nested);
    store.setInt("x", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(PreferenceStore(nested).getInt("x"), 3);
}

TEST_F(PreferenceStoreTest, UnusableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // One sample for each way a file can fail as a whole: empty, no JSON, cut short, no object at
    // the top, no format number, another format number, and a text or int section that is not an
    // object.
    const std::vector<std::string> contents = {
        "",
        "not json at all",
        "{\"format\": 1, \"text\": {\"a\": \"b\"",
        "[1, 2, 3]",
        "{\"text\": {}, \"int\": {}}",
        "{\"format\": 2, \"text\": {}, \"int\": {}}",
        "{\"format\": 1, \"text\": []}",
        "{\"format\": 1, \"int\": \"none\"}",
    };
    for (const std::string& data : contents) {
        SCOPED_TRACE(data);
        writeFile(file, data);
        // Must exist before the store, because the message about the moved file is logged while
        // the store is being constructed.
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_TRUE(store.textEntries().empty());
        EXPECT_TRUE(store.intEntries().empty());
        EXPECT_FALSE(fs::exists(file));
        auto aside = filesStartingWith(dir, "prefs.json.corrupt-");
        // Exactly one is right only because the end of the loop body removes the copy made in the
        // previous round.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), data) << "the unusable file is kept as it was";
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find(aside[0].string()), std::string::npos);

        // The game goes on and saves a fresh file beside the kept one.
        store.setInt("x", 1);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(PreferenceStore(file).getInt("x"), 1);
        EXPECT_TRUE(fs::exists(aside[0]));
        fs::remove(aside[0]);
        fs::remove(file);
    }
}

// The stamp in the name counts whole seconds, so two files set aside within one second need
// something more to tell them apart. If the clock ticks over in between, the names differ anyway
// and the test still passes.
TEST_F(PreferenceStoreTest, ASecondUnusableFileInTheSameSecondGetsItsOwnName) {
    writeFile(file, "garbage one");
    PreferenceStore first(file);
    writeFile(file, "garbage two");
    PreferenceStore second(file);
    EXPECT_EQ(filesStartingWith(dir, "prefs.json.corrupt-").size(), 2u);
}

TEST_F(PreferenceStoreTest, ACopySetAsideNeverReplacesAnother) {
    // Every name the next few seconds can give is taken by an earlier copy.
    auto takeEveryName = [&](const std::string& label) {
        const std::time_t now = std::time(nullptr);
        // Covers four seconds with 999 names each, the plain one and the suffixes -2 to -999, so
        // 3996 files. The store has to make its copy before those seconds run out for the names to
        // be in its way.
        for (std::time_t t = now; t <= now + 3; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
            const std::string base = "prefs.json." + label + "-" + stamp;
            writeFile(dir / base, base);
            for (int n = 2; n < 1000; ++n)
                writeFile(dir / (base + "-" + std::to_string(n)), base + "-" + std::to_string(n));
        }
    };
    // Each planted file contains its own name, so a copy whose content differs from its name is
    // either new or was overwritten.
    auto untouched = [&](const std::string& label) {
        int changed = 0;
        for (const fs::path& copy : filesStartingWith(dir, "prefs.json." + label + "-"))
            if (readFile(copy) != copy.filename().string()) ++changed;
        return changed;
    };
    const std::string save = "{\"format\": 1, \"text\": {\"cash\": \"5000\"}, \"int\": {}}";
    // The two labels take different routes: garbage is set aside by the constructor, while a good
    // save is copied on request.
    for (const std::string label : {"corrupt", "before-defaults"}) {
        SCOPED_TRACE(label);
        fs::remove_all(dir);
        fs::create_directory(dir);
        takeEveryName(label);
        const std::size_t before = filesStartingWith(dir, "prefs.json." + label + "-").size();
        const std::string data = label == "corrupt" ? "garbage" : save;
        writeFile(file, data);
        {
            PreferenceStore store(file);
            if (label != "corrupt") store.keepCopyBeforeOverwrite(label, "a test");
        }
        // This count and the next check work together. Overwriting a planted file would also give
        // one changed copy, but the number of files would then stay at the old value.
        EXPECT_EQ(filesStartingWith(dir, "prefs.json." + label + "-").size(), before + 1);
        EXPECT_EQ(untouched(label), 1) << "only the new copy differs from its name";
        int holdingData = 0;
        for (const fs::path& copy : filesStartingWith(dir, "prefs.json." + label + "-"))
            holdingData += readFile(copy) == data;
        EXPECT_EQ(holdingData, 1);
    }
}

TEST_F(PreferenceStoreTest, AFlushThatCannotWriteKeepsTheOldFileAndTheEntries) {
    {
        PreferenceStore old(file);
        old.setString("old", "value");
        ASSERT_TRUE(old.flush());
    }
    const std::string before = readFile(file);

    PreferenceStore store(file);
    for (int i = 0; i < 200; ++i)
        store.setString("key" + std::to_string(i), std::string(40, 'v'));

    // A file size limit makes the write fail the way a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error that the store can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard limit
    // again. The 200 values alone take 8000 bytes, far beyond 1024.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool flushed = true;
    LogCapture log;
    flushed = store.flush();
    // Restored before the checks, so that the limit cannot affect the test's own output or the
    // second flush below.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(flushed);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.entries()[0].message.find(file.string()), std::string::npos);
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.tmp").empty());
    EXPECT_EQ(store.getString("key199"), std::string(40, 'v'));

    // Once there is room again the same entries are saved.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(PreferenceStore(file).getString("key199"), std::string(40, 'v'));
}

TEST_F(PreferenceStoreTest, AFlushIntoAFolderThatCannotBeMadeFailsCleanly) {
    writeFile(dir / "blocker", "a file where a folder should be");
    PreferenceStore store(dir / "blocker" / "prefs.json");
    store.setInt("x", 9);
    LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count("Preferences not saved"), 1);
    EXPECT_EQ(store.getInt("x"), 9);
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsXdgDataHome) {
    // Copies the value, because the pointer from getenv may stop being valid after setenv. An
    // empty optional means unset, which differs from set but empty.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("HOME", "/home/racer", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/data/xdg/nitro-circuit/prefs.json"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/racer/.local/share/nitro-circuit/prefs.json"));
    // An empty value, and a relative one below, count as unset, so the path falls back to the home
    // folder.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/racer/.local/share/nitro-circuit/prefs.json"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/racer/.local/share/nitro-circuit/prefs.json"));

    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

TEST_F(PreferenceStoreTest, TheProcessStoreIsTheOneOpenedLast) {
    PreferenceStore::open(file).setInt("x", 4);
    EXPECT_TRUE(PreferenceStore::isOpen());
    EXPECT_EQ(PreferenceStore::instance().path(), file);
    EXPECT_EQ(PreferenceStore::instance().getInt("x"), 4);
    ASSERT_TRUE(PreferenceStore::instance().flush());

    PreferenceStore::open(dir / "other.json");
    // The default of -1 proves that opening another path replaced the entries instead of adding to
    // them.
    EXPECT_EQ(PreferenceStore::instance().getInt("x", -1), -1);
    PreferenceStore::close();
    EXPECT_FALSE(PreferenceStore::isOpen());
    // The 4 comes back from the disk, where the flush above put it before the store was replaced
    // and closed.
    EXPECT_EQ(PreferenceStore::open(file).getInt("x"), 4);
}

} // namespace
} // namespace nc
