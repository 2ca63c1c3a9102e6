/*
 * Builds the privacy page as a dimmed full-screen root with a card of texts, the save path and a
 * close button. The tree is put together inactive, translated, then switched on. The ad manager is
 * told that a page is showing when the component is enabled, and told otherwise only when it is
 * destroyed. The button and the back key both end in Close, which destroys the whole root.
 */
#include "content/ui/PrivacyPage.h"

#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/platform/SaveHome.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Ui.h"
#include "i18n/LanguageManager.h"

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;

// Before the preference store is open there is no instance to ask, so the default path is shown.
std::string savePath() {
    return PreferenceStore::isOpen() ? PreferenceStore::instance().path().string()
                                     : PreferenceStore::defaultPath().string();
}

} // namespace

PrivacyPage* PrivacyPage::open() {
    MenuArt art = MenuArt::make();
    GameObject* root = GameObject::create("PrivacyPage");
    // Stays inactive until the texts are filled and translated, so the page is not shown half
    // built.
    root->setActive(false);
    ui::Panel* dim = root->addComponent<ui::Panel>();
    dim->fillParent = true;
    dim->cornerRadius = 0;
    dim->color = P::DIM;
    dim->raycastTarget = true; // the screen underneath waits
    PrivacyPage* page = root->addComponent<PrivacyPage>();

    // Rects below are measured from the card's corner, not the canvas: the close button lands at
    // 250, 320 inside it.
    constexpr Rect2D CARD{60, 40, 680, 400};
    GameObject* c = card(root, "Card", CARD)->gameObject();
    text(c, "Title", Rect2D{0, 14, CARD.width, 44}, "PRIVACY POLICY", 28, P::ACCENT,
         ui::TextAnchor::MiddleCenter, true);
    text(c, "Keeps", Rect2D{36, 72, CARD.width - 72, 52}, SaveHome::keepsText(), 18, P::TEXT,
         ui::TextAnchor::MiddleLeft);
    ui::Panel* well = child(c, "PathWell")->addComponent<ui::Panel>();
    well->rect = Rect2D{36, 134, CARD.width - 72, 40};
    well->color = P::CHIP;
    well->cornerRadius = 10;
    // The well is 608 wide and the text 580, which leaves 14 on either side.
    page->m_TxtPath = text(well->gameObject(), "Path", Rect2D{14, 0, CARD.width - 100, 40}, savePath(), 15,
                           P::GOLD, ui::TextAnchor::MiddleLeft);
    text(c, "Window", Rect2D{36, 184, CARD.width - 72, 30}, SaveHome::besideText(), 16, P::MUTED,
         ui::TextAnchor::MiddleLeft);
    text(c, "Nothing", Rect2D{36, 226, CARD.width - 72, 52}, SaveHome::nothingLeavesText(), 18, P::TEXT,
         ui::TextAnchor::MiddleLeft);
    bigButton(c, "Close", Rect2D{CARD.width / 2 - 90, CARD.height - 24 - 56, 180, 56}, "CLOSE", art.primary,
              [page] { page->Close(); });

    // Without a translator the texts stay as written here.
    if (LanguageManager::_instance) LanguageManager::_instance->changeTextPart(root);
    root->setActive(true);
    return page;
}

void PrivacyPage::onEnable() {
    ADManager::instance().setPageShowing(true);
}

void PrivacyPage::onDestroy() {
    // Only now: the back key that closed the page is still seen by the
    // screen under it for the rest of this frame.
    ADManager::instance().setPageShowing(false);
}

void PrivacyPage::update() {
    if (!closed_ && Input::getKeyUp(Key::Escape)) Close();
}

void PrivacyPage::Close() {
    if (closed_) return;
    // The object lives on until the frame ends, so the button and the key could both arrive here;
    // the flag lets only the first destroy it.
    closed_ = true;
    GameObject::destroy(gameObject());
}

} // namespace nc::content
