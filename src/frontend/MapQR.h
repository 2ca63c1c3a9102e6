#pragma once

#include "engine/core/Component.h"
#include "race/GameData.h"

#include <string>
#include <vector>

namespace nc {

class GameObject;
namespace ui {
class Text;
}

// One quick-race map panel: the map, the fixed quick-race rewards and the
// stars of the career level with the same number. PLAY on the centred panel
// writes the quick-race settings (with the mode chosen in the carousel) and
// goes to the pre-race shop.
class MapQR : public Component {
public:
    GameObject* LoadingWindow = nullptr;
    std::vector<GameObject*> stras;
    ui::Text* txtP1 = nullptr;
    ui::Text* txtP2 = nullptr;
    ui::Text* txtP3 = nullptr;
    GameData::MAP_NAME map = GameData::HANOI;
    int index = 0;

    // Hides every star icon, then shows the first `stars` of them.
    static void showStars(const std::vector<GameObject*>& icons, int stars);

    void onEnable() override;
    // "PLAY" on the centred panel; anything else does nothing.
    void OnClick(const std::string& action);
    void chooseMap();
    void changeMapName();
};

} // namespace nc
