/*
 * Replaces one object's text, font and picture with the values set on the component, once, when it
 * starts.
 */
#include "i18n/ItemTransalte.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "i18n/LanguageManager.h"

namespace nc {

void ItemTransalte::start() {
    LanguageManager* translator = LanguageManager::_instance;
    bool chineseDisplay = LanguageManager::getLanguageType() == 1;
    bool chineseScene = translator && translator->isChinese;
    // Without a translator the display language is 2 and both flags are false, so nothing changes.
    if (chineseDisplay == chineseScene) return;
    if (ui::Text* text = gameObject()->getComponent<ui::Text>()) {
        if (translator && translator->font && text->font != translator->font) text->font = translator->font;
        text->text = transstr;
    }
    if (ui::Image* image = gameObject()->getComponent<ui::Image>())
        if (trancsprite) image->sprite = trancsprite;
}

} // namespace nc
