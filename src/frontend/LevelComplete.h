#pragma once

#include "frontend/ResultScreen.h"

namespace nc {

// The won screen: shows the race result when it opens; "NEXT" goes on to the career at once.
class LevelComplete : public ResultScreen {
public:
    LevelComplete() : ResultScreen(true) {}
};

} // namespace nc
