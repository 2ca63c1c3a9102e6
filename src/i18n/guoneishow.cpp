/*
 * Language type 1 counts as Chinese; on later Chinese starts `loading` is left as it is, because
 * hasshow is shared by every instance.
 */
#include "i18n/guoneishow.h"

#include "engine/core/GameObject.h"
#include "i18n/LanguageManager.h"

namespace nc {

void guoneishow::start() {
    if (LanguageManager::getLanguageType() == 1) {
        gameObject()->setActive(true);
        if (loading && !hasshow) {
            hasshow = true;
            loading->setActive(true);
        }
        return;
    }
    gameObject()->setActive(false);
    if (loading) loading->setActive(false);
}

} // namespace nc
