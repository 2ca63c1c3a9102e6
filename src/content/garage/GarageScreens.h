#pragma once

namespace nc {
class Buy;
class ShowRoom;
} // namespace nc

namespace nc::content {

// Builds the showroom in the active scene: the 3D stage with the ten car
// models on the turntable (the ShowRoom sits on the turning platform), and
// over it the header (back, title, free coins, wallet), the upgrade card,
// the paint card, the car's name with its locked or owned badge, the arrows,
// the price box and play button, the pop-ups, the music, the loading window
// and the translator.
ShowRoom* buildShowroomScreen();

// Builds the pre-race shop: the backdrop, the header, the mission card with
// the map's picture and the brief, the three boosts, the start button, the
// pop-ups, the music, the loading window and the translator.
Buy* buildBuyScreen();

} // namespace nc::content
