#pragma once

#include "engine/core/Component.h"

namespace nc {

class Game;

// The in-race HUD root. Holds what the race hands to the HUD each frame
// (position, wrong way) and the minimap set-up.
class MenuRenderer : public Component {
public:
    Game* game = nullptr;

    int PlayerOrder() const { return playerOrder; }
    void setPlayerOrder(int order) { playerOrder = order; }
    bool IsWrongWay() const { return isWrongWay; }
    void setIsWrongWay(bool wrongWay) { isWrongWay = wrongWay; }
    bool isMiniMapReady() const { return miniMapReady; }

    // Sets up the minimap for the race scene's map.
    void initMiniMap();

private:
    int playerOrder = 1;
    bool isWrongWay = false;
    bool miniMapReady = false;
};

} // namespace nc
