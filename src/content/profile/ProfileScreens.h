#pragma once

namespace nc {
class Achievement;
class SettingScript;
} // namespace nc

namespace nc::content {

// Builds the achievements screen in the active scene: a "Canvas" with the
// backdrop, the header (back, title, free coins, wallet), 17 rows in two
// columns, the menu music, the loading window and the translator.
Achievement* buildAchievementScreen();

// Builds the settings screen: music, sound and steering sliders with their
// level indicators, the graphics quality group, the vibration switch, the
// header, the music, the loading window and the translator.
SettingScript* buildSettingScreen();

} // namespace nc::content
