#pragma once

namespace nc::content {

// Registers the Splash, MainMenu, CareerMod and QuickRace scenes.
void registerMenuScenes();

} // namespace nc::content
