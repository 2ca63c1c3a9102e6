#include "engine/platform/WindowState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using nc::WindowState;
namespace fs = std::filesystem;

namespace {

fs::path scratchFolder(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("nc-window-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* GOOD = "width 1024\nheight 600\nfullscreen 0\n";

} // namespace

TEST(WindowState, WhatIsWrittenIsReadBack) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("nc-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = WindowState::besideSave(dir / "prefs.json");
    EXPECT_EQ(file, dir / "window.txt");
    EXPECT_FALSE(WindowState::load(file)); // none yet
    WindowState s;
    s.width = 1280;
    s.height = 720;
    s.fullscreen = true;
    ASSERT_TRUE(s.save(file));
    auto back = WindowState::load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1280);
    EXPECT_EQ(back->height, 720);
    EXPECT_TRUE(back->fullscreen);
    std::filesystem::remove_all(dir);
}

TEST(WindowState, ADamagedFileIsIgnoredWhole) {
    // The intact text has to parse first; without this check, a parser that rejected everything
    // would pass the loop below.
    ASSERT_TRUE(WindowState::parse("width 1024\nheight 600\nfullscreen 0\n"));
    const char* damaged[] = {
        "",                                                  // empty
        "width 1024\nheight 600\n",                          // cut short
        "width 1024\nheight 6OO\nfullscreen 0\n",            // not a number
        "width 99999\nheight 600\nfullscreen 0\n",           // out of range
        "width 1024\nheight 600\nfullscreen 2\n",            // not a flag
        "width 1024 7\nheight 600\nfullscreen 0\n",          // extra field
        "width 1024\nwidth 900\nheight 600\nfullscreen 0\n", // twice
        "\x89PNG\r\n\x1a\n",                                 // something else entirely
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WindowState::parse(text));
    }
}

// Whatever else sits at the path is ignored at once: the start neither waits
// on a FIFO nor reads an endless device, nor takes in a huge file.
TEST(WindowState, OnlyASmallRegularFileIsRead) {
    const fs::path dir = scratchFolder("odd");
    const fs::path real = dir / "real.txt";
    std::ofstream(real) << GOOD;
    ASSERT_TRUE(WindowState::load(real));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a huge file",
         [](const fs::path& p) {
             std::ofstream(p) << GOOD << std::string(WindowState::MAX_FILE_BYTES, '\n');
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = dir / ("case-" + std::to_string(n++));
        c.make(file);
        EXPECT_FALSE(WindowState::load(file)) << c.what;
    }
    fs::remove_all(dir);
}

// A link planted where a temporary file might go is never written through,
// and what a killed game left half-written goes.
TEST(WindowState, SavingWritesNoLinkAndClearsLeftovers) {
    const fs::path dir = scratchFolder("links");
    const fs::path file = dir / WindowState::FILE_NAME;
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, file.string() + ".tmp");
    std::ofstream(file.string() + ".tmp-k1LLed") << "width 3";

    WindowState s;
    s.width = 900;
    ASSERT_TRUE(s.save(file));
    EXPECT_EQ(contents(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(file.string() + ".tmp")) << "not the game's own: left alone";
    EXPECT_FALSE(fs::exists(file.string() + ".tmp-k1LLed"));
    auto back = WindowState::load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 900);

    // The fixed name older versions used is removed at the next start when it is a file of its own.
    fs::remove(file.string() + ".tmp");
    std::ofstream(file.string() + ".tmp") << "width 3";
    EXPECT_TRUE(WindowState::load(file));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    fs::remove_all(dir);
}
