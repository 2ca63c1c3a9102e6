/*
 * Switches its object on or off by whether the display language is number 1.
 */
#include "i18n/Chinese_show.h"

#include "engine/core/GameObject.h"
#include "i18n/LanguageManager.h"

namespace nc {

void Chinese_show::apply() {
    bool chinese = LanguageManager::getLanguageType() == 1;
    gameObject()->setActive(chinaShow == chinese_show ? chinese : !chinese);
}

} // namespace nc
