#pragma once

#include "engine/core/Component.h"
#include "i18n/LanguageConfig.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace nc {

class Font;
namespace ui {
class Image;
struct Sprite;
} // namespace ui

// The one translator of the process. Scenes are authored in English (or in
// Chinese when isChinese is set before the object first wakes); the display
// language comes from the host. Texts are replaced by exact match in the
// phrase table, pictures by same-named sprites of the Chinese resource
// folders. The first translator made lives across scene changes; later ones
// destroy themselves.
//
// Make its object inactive, set isChinese and font, then activate it: set-up
// runs when it wakes.
class LanguageManager : public Component {
public:
    inline static LanguageManager* _instance = nullptr;
    // The host's language code, read once at set-up.
    int languagType = 0;
    bool isChinese = false;
    // Given to every text the translator touches (null: the default font).
    std::shared_ptr<Font> font;
    // The sprites of the last resource folder loaded.
    std::vector<std::shared_ptr<ui::Sprite>> spriteArr;
    // The language the scenes are authored in: 1 Chinese, 2 English.
    inline static int changeType = 2;
    // Every sprite of the Chinese folders by name; the first folder holding a name wins.
    std::unordered_map<std::string, std::shared_ptr<ui::Sprite>> ht;

    inline static const std::vector<std::string> CHINESE_FOLDERS = {
        "chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

    ~LanguageManager() override;
    void awake() override;

    // The display language of the instance's host code (2 without a translator).
    static int getLanguageType();
    // Host code to display language: 1→1, 0→2, 2→3, 10→4, 9→5, 3→6, 13→7, 8→8, else 2.
    static int displayLanguageFor(int hostCode);
    // One text in the display language; unknown texts come back unchanged.
    static std::string getLanguageText(const std::string& text);
    // The lookup itself, over any table: the first row whose `source` column
    // equals `text` exactly gives the `display` entry.
    static std::string translate(const LanguageConfig::Table& table, const std::vector<std::string>& third,
                                 int source, int display, const std::string& text);
    // A phrase of either column shown in the display language (Chinese for 1,
    // English otherwise): for texts the game holds in Chinese whatever the
    // scene's language, such as the achievement names.
    static std::string inDisplayLanguage(const std::string& text);

    // Translates `root` and every object below it, active or not.
    void changeTextPart(GameObject* root);
    // changeTextPart on the scene object named "Canvas".
    void changeText();
    void changeEnglishImage(ui::Image* image);
    // A button state sprite's replacement key: name, "_", width, "_", height
    // of its area in its texture, in whole pixels.
    static std::string buttonSpriteKey(const ui::Sprite& sprite);

    // Back to English-authored scenes (tests only).
    static void resetForTests() { changeType = 2; }
};

} // namespace nc
