/*
 * Checks that a window's size and fullscreen flag survive a save and a load through a text file,
 * and that parsing rejects damaged text as a whole rather than returning the fields it could read.
 */
#include "engine/platform/WindowState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using nc::WindowState;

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
