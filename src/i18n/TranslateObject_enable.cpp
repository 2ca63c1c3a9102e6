/*
 * On each enable, logs the text on its own object, then hands that object to the LanguageManager.
 * Logging comes first, so it shows the text before translation.
 */
#include "i18n/TranslateObject_enable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "i18n/LanguageManager.h"

namespace nc {

void TranslateObject_enable::onEnable() {
    if (ui::Text* text = gameObject()->getComponent<ui::Text>()) Log::debug(text->text);
    if (!LanguageManager::_instance) {
        Log::warning("TranslateObject_enable on \"" + name() + "\": no translator in this process");
        return;
    }
    LanguageManager::_instance->changeTextPart(gameObject());
}

} // namespace nc
