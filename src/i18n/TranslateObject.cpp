/*
 * Hands its own object to the LanguageManager; without an instance it logs a warning and
 * translates nothing.
 */
#include "i18n/TranslateObject.h"

#include "engine/core/Log.h"
#include "i18n/LanguageManager.h"

namespace nc {

void TranslateObject::start() {
    if (!LanguageManager::_instance) {
        Log::warning("TranslateObject on \"" + name() + "\": no translator in this process");
        return;
    }
    LanguageManager::_instance->changeTextPart(gameObject());
}

} // namespace nc
