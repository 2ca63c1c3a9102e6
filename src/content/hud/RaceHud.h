#pragma once

namespace nc {
class MenuRenderer;
namespace maps {
struct CityScene;
}
} // namespace nc

namespace nc::content {

// Dresses the race HUD root: its drawn art, the number font and the city's
// minimap (the circuit outline over the world rectangle from the origin to
// worldEnd). Call it while building the race scene, before the race
// controller starts.
void setUpRaceHud(MenuRenderer& hud, const maps::CityScene& city);

} // namespace nc::content
