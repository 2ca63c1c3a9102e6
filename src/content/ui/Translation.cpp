/*
 * Makes sure the one LanguageManager exists and attaches translating components to object trees.
 * Both place functions go through processTranslator() first, so the manager is there even when
 * they are given null, which is logged and attaches nothing.
 */
#include "content/ui/Translation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/text/Font.h"
#include "i18n/LanguageManager.h"
#include "i18n/TranslateObject.h"
#include "i18n/TranslateObject_enable.h"

namespace nc::content {

LanguageManager* processTranslator() {
    // Later calls skip the set-up and leave the existing manager's settings and font alone.
    if (!LanguageManager::_instance) {
        GameObject* o = GameObject::create("LanguageManager");
        // Inactive while it is set up: it reads its settings when it wakes.
        o->setActive(false);
        LanguageManager* translator = o->addComponent<LanguageManager>();
        translator->isChinese = false;
        translator->font = Font::defaultFont();
        o->setActive(true);
    }
    // Returns the shared instance rather than the component added above.
    return LanguageManager::_instance;
}

LanguageManager* placeTranslator(GameObject* canvas) {
    processTranslator();
    if (!canvas) {
        Log::error("placeTranslator: no canvas to translate");
        return LanguageManager::_instance;
    }
    // Calling this again for the same canvas adds no second component.
    if (!canvas->getComponent<TranslateObject>()) canvas->addComponent<TranslateObject>();
    return LanguageManager::_instance;
}

LanguageManager* placeWindowTranslator(GameObject* window) {
    processTranslator();
    if (!window) {
        Log::error("placeWindowTranslator: no window to translate");
        return LanguageManager::_instance;
    }
    if (!window->getComponent<TranslateObject_enable>()) window->addComponent<TranslateObject_enable>();
    return LanguageManager::_instance;
}

} // namespace nc::content
