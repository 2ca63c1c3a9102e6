#pragma once

#include "data/ProfileManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace nc::test {

// A fresh preference store in its own temporary folder, with the profiles
// loaded from it and the race configuration and time scale at their
// defaults. Everything is put back when it goes.
class ScratchProfiles {
public:
    explicit ScratchProfiles(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() /
               ("nc-" + tag + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        GameData::resetAll();
        Time::setTimeScale(1);
        reopen();
    }
    ~ScratchProfiles() {
        Time::setTimeScale(1);
        GameData::resetAll();
        ProfileManager::resetForTests();
        PreferenceStore::close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchProfiles(const ScratchProfiles&) = delete;
    ScratchProfiles& operator=(const ScratchProfiles&) = delete;

    std::filesystem::path file() const { return dir_ / "prefs.json"; }
    // Forgets everything in memory and loads the file, as the next run would.
    void reopen() {
        ProfileManager::resetForTests();
        PreferenceStore::close();
        PreferenceStore::open(file());
        ProfileManager::init();
    }

private:
    std::filesystem::path dir_;
};

} // namespace nc::test
