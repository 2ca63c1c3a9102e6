/*
 * Builds the extras around a result card: a strip with two record figures, a pill on the card and
 * a replay button. One RecordBadge component on the window receives pointers to the two value
 * texts and to the pill object, and no record is read or filled in here. The button is separate
 * from the badge.
 */
#include "content/ui/ResultExtras.h"

#include "content/replay/ReplayDirector.h"
#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "frontend/RecordBadge.h"

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;

// Under the result card (180, 66, 440 × 352), on the same left edge.
constexpr Rect2D STRIP{180, 424, 282, 48};
// Lies on the card itself: the card's right edge is at 620 and the pill ends at 606, 14 short of
// it.
constexpr Rect2D BADGE{494, 82, 112, 28};
// The strip ends at 462, so this leaves a gap of 12 and ends at 620, level with the card's right
// edge.
constexpr Rect2D REPLAY_BUTTON{474, 424, 146, 48};

} // namespace

void addRecordStrip(GameObject* window, const MenuArt& /*art*/) {
    RecordBadge* badge = window->addComponent<RecordBadge>();
    ui::Panel* strip = child(window, "Records")->addComponent<ui::Panel>();
    strip->rect = STRIP;
    strip->color = P::CARD;
    strip->cornerRadius = 12;
    strip->raycastTarget = false;
    GameObject* s = strip->gameObject();
    text(s, "BestCaption", Rect2D{12, 0, 44, STRIP.height}, "BEST", 12, P::MUTED, ui::TextAnchor::MiddleLeft);
    badge->m_TextBest = text(s, "Best", Rect2D{56, 0, 76, STRIP.height}, "-", 16, P::ACCENT,
                             ui::TextAnchor::MiddleLeft, true);
    text(s, "LapCaption", Rect2D{136, 0, 66, STRIP.height}, "BEST LAP", 12, P::MUTED,
         ui::TextAnchor::MiddleLeft);
    badge->m_TextBestLap = text(s, "BestLap", Rect2D{202, 0, 70, STRIP.height}, "-", 16, P::ACCENT,
                                ui::TextAnchor::MiddleRight, true);

    ui::Panel* pill = child(window, "NewRecord")->addComponent<ui::Panel>();
    pill->rect = BADGE;
    pill->color = P::GOLD;
    pill->cornerRadius = BADGE.height / 2;
    pill->raycastTarget = false;
    text(pill->gameObject(), "Caption", Rect2D{0, 0, BADGE.width, BADGE.height}, "NEW RECORD", 14,
         P::ON_ACCENT);
    badge->newRecord = pill->gameObject();
    // Hidden from the start; the badge keeps the object's pointer, so it can be shown later.
    pill->gameObject()->setActive(false);
}

void addReplayButton(GameObject* window, const MenuArt& art) {
    bigButton(window, "Replay", REPLAY_BUTTON, "REPLAY", art.secondary, [] {
        // Looked up at each press, so no pointer is held between presses; without the object or
        // its component the press does nothing.
        GameObject* o = GameObject::find("ReplayDirector");
        if (ReplayDirector* director = o ? o->getComponent<ReplayDirector>() : nullptr)
            director->playLastRace();
    });
}

} // namespace nc::content
