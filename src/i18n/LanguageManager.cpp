/*
 * Works out the display language from the host's code and rewrites a scene's texts and pictures to
 * suit it. awake must run first on the instance, as it reads the code and loads the sprites that
 * the tree walk uses. changeText finds the canvas and changeTextPart visits its objects, sending
 * texts through getLanguageText to translate and matching pictures by name. The static lookups
 * also work without an instance.
 */
#include "i18n/LanguageManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HostLanguage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "i18n/SpriteLibrary.h"

#include <cmath>
#include <functional>

namespace nc {

LanguageManager::~LanguageManager() {
    // A duplicate is destroyed while the first translator lives on, so only the registered one may
    // clear the pointer.
    if (_instance == this) _instance = nullptr;
}

void LanguageManager::awake() {
    if (!_instance) {
        _instance = this;
    } else if (_instance != this) {
        // The first translator already holds the host's code and the pictures.
        GameObject::destroy(gameObject());
        // Leaves before the set-up below, so a duplicate cannot alter the shared changeType.
        return;
    }
    GameObject::dontDestroyOnLoad(gameObject());
    // Only ever switches to 1: changeType is static, and a false isChinese leaves its value alone.
    if (isChinese) changeType = 1;
    ht.clear();
    languagType = HostLanguage::getLanguageType();
    for (const std::string& folder : CHINESE_FOLDERS) {
        spriteArr = SpriteLibrary::loadAll(folder);
        for (const auto& sprite : spriteArr)
            ht.try_emplace(SpriteLibrary::nameOf(sprite.get()), sprite);
    }
}

int LanguageManager::displayLanguageFor(int hostCode) {
    switch (hostCode) {
    case 1:
        return 1;
    case 0:
        return 2;
    case 2:
        return 3;
    case 10:
        return 4;
    case 9:
        return 5;
    case 3:
        return 6;
    case 13:
        return 7;
    case 8:
        return 8;
    default:
        return 2;
    }
}

int LanguageManager::getLanguageType() {
    // Code 0 stands in for a missing instance and maps to display language 2.
    return displayLanguageFor(_instance ? _instance->languagType : 0);
}

std::string LanguageManager::translate(const LanguageConfig::Table& table,
                                       const std::vector<std::string>& third, int source, int display,
                                       const std::string& text) {
    // Column 0 holds no phrase, and a larger number would index past the end of the row.
    if (source < 1 || source >= LanguageConfig::COLUMNS) return text;
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (table[r][source] != text) continue;
        // From English there are two outcomes: display 1 gives the Chinese column, and any other
        // number, 3 included, gives the English text back.
        if (source == LanguageConfig::ENGLISH)
            return table[r][display == LanguageConfig::CHINESE ? LanguageConfig::CHINESE
                                                               : LanguageConfig::ENGLISH];
        // A Chinese source: the third language has its own list, and the
        // languages the table has no column for read English.
        if (display == 3) return r < third.size() ? third[r] : table[r][LanguageConfig::ENGLISH];
        if (display == LanguageConfig::CHINESE || display == LanguageConfig::ENGLISH)
            return table[r][display];
        // Reached by displays 4 to 8, for example, which have no column of their own.
        return table[r][LanguageConfig::ENGLISH];
    }
    return text;
}

std::string LanguageManager::getLanguageText(const std::string& text) {
    return translate(LanguageConfig::languageArray(), LanguageConfig::arlarr(), changeType, getLanguageType(),
                     text);
}

// Searches both columns and ignores changeType, so the caller need not know which language the
// text is in.
std::string LanguageManager::inDisplayLanguage(const std::string& text) {
    int wanted =
        getLanguageType() == LanguageConfig::CHINESE ? LanguageConfig::CHINESE : LanguageConfig::ENGLISH;
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray())
        if (row[LanguageConfig::CHINESE] == text || row[LanguageConfig::ENGLISH] == text) return row[wanted];
    return text;
}

std::string LanguageManager::buttonSpriteKey(const ui::Sprite& sprite) {
    float texW = sprite.texture ? static_cast<float>(sprite.texture->width()) : 0;
    float texH = sprite.texture ? static_cast<float>(sprite.texture->height()) : 0;
    // The area is a fraction of the texture: width 0.25 of 512 pixels gives 128. A sprite without
    // a texture gets "_0_0" after its name.
    long w = std::lround(sprite.uv.width * texW);
    long h = std::lround(sprite.uv.height * texH);
    return SpriteLibrary::nameOf(&sprite) + "_" + std::to_string(w) + "_" + std::to_string(h);
}

namespace {

void visit(GameObject* object, const std::function<void(GameObject*)>& fn) {
    fn(object);
    for (Transform* child : object->transform().children())
        visit(child->gameObject(), fn);
}

} // namespace

void LanguageManager::changeTextPart(GameObject* root) {
    if (!root) return;
    int source = changeType == 2 ? 2 : 1;
    int display = getLanguageType();
    Log::debug(std::to_string(display) + "+" + std::to_string(source));
    // Any other display number walks the tree. With English scenes and display 5, texts keep their
    // words but still take the translator's font.
    if (display == source) return;
    visit(root, [&](GameObject* o) {
        // The first component found decides: an object with a text gets no picture change.
        if (ui::Text* text = o->getComponent<ui::Text>()) {
            text->font = font;
            text->text = getLanguageText(text->text);
        } else if (ui::Image* image = o->getComponent<ui::Image>()) {
            changeEnglishImage(image);
        } else if (ui::Button* button = o->getComponent<ui::Button>()) {
            for (ui::ButtonLook* look : {&button->highlighted, &button->pressed, &button->disabled}) {
                if (!look->sprite) continue;
                // The map is keyed by plain sprite names, so a look changes only if a loaded
                // sprite's own name includes the size, as in "play_128_64".
                auto found = ht.find(buttonSpriteKey(*look->sprite));
                if (found != ht.end()) look->sprite = found->second;
            }
        }
    });
}

void LanguageManager::changeText() {
    GameObject* canvas = GameObject::find("Canvas");
    if (!canvas) {
        Log::warning("Translator: no \"Canvas\" object in this scene");
        return;
    }
    changeTextPart(canvas);
}

// Takes the first sprite in spriteArr with the same name; a nameless or unmatched picture stays as
// it is.
void LanguageManager::changeEnglishImage(ui::Image* image) {
    if (!image || !image->sprite) return;
    std::string name = SpriteLibrary::nameOf(image->sprite.get());
    if (name.empty()) return;
    for (const auto& sprite : spriteArr) {
        if (SpriteLibrary::nameOf(sprite.get()) == name) {
            image->sprite = sprite;
            return;
        }
    }
}

} // namespace nc
