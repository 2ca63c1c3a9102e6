/*
 * Each late update reads whether the button can be pressed, switches the coin to match on a
 * change, and places the label accordingly.
 */
#include "content/garage/BoostTag.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace nc::content {

void BoostTag::lateUpdate() {
    if (!button || !coin) return;
    bool forSale = button->interactable;
    if (coin->activeSelf() != forSale) coin->setActive(forSale);
    if (label) label->rect = forSale ? besideCoin : alone;
}

} // namespace nc::content
