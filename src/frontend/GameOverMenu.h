#pragma once

#include "frontend/ResultScreen.h"

namespace nc {

// The lost screen: shows the race result when it opens; "NEXT" goes to the career through the loading window.
class GameOverMenu : public ResultScreen {
public:
    GameOverMenu() : ResultScreen(false) {}
};

} // namespace nc
