#pragma once

#include "data/DataEncryption.h"
#include "data/ProfileManager.h"
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nc::test {

// Each test gets its own preference file in a fresh folder and no profiles.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nc-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
        PreferenceStore::open(file);
        ProfileManager::resetForTests();
        DataEncryption::isNeedEncryption = true;
    }
    void TearDown() override {
        ProfileManager::resetForTests();
        PreferenceStore::close();
        DataEncryption::isNeedEncryption = true;
        std::filesystem::remove_all(dir);
    }

    PreferenceStore& store() { return PreferenceStore::instance(); }

    // A new process: the store is read again from the file and the profiles are gone.
    void restartProcess() {
        ProfileManager::resetForTests();
        PreferenceStore::open(file);
    }

    nlohmann::json fileDocument() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return nlohmann::json::parse(s.str());
    }

    // The decrypted value text stored for a tag, as the file on disk holds it.
    std::string storedText(const std::string& tag) const {
        const auto doc = fileDocument();
        const std::string key = DataEncryption::Encrypt(tag);
        if (!doc["text"].contains(key)) return "<missing>";
        return DataEncryption::Decrypt(doc["text"][key].get<std::string>());
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

} // namespace nc::test
