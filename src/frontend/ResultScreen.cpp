#include "frontend/ResultScreen.h"

#include "frontend/ResultTexts.h"
#include "frontend/SceneFlow.h"
#include "hud/MenuRenderer.h"

namespace nc {

void ResultScreen::onEnable() {
    // A missing menuRenderer passes a null game, which fill accepts.
    ResultTexts::fill(menuRenderer ? menuRenderer->game : nullptr, m_TextRank, m_TextLaps, m_TextReward,
                      m_TextTime, m_TxtCash, m_TxtStar);
}

void ResultScreen::OnClick(const std::string& action) {
    if (action == "NEXT") {
        SceneFlow::leaveRace();
        SceneFlow::next(LoadingWindow, nextLoadsAtOnce_);
    } else {
        SceneFlow::leaveRaceBy(action, LoadingWindow);
    }
    // "RATE" has nowhere to go yet; other actions are not this screen's.
}

} // namespace nc
