#pragma once

namespace nc {
class CareerMod;
class MainMenu;
class QuickRace;
class SplashScript;
} // namespace nc

namespace nc::content {

// The front-end screens, each built into the scene being loaded.
SplashScript* buildSplashScreen();
MainMenu* buildMainMenuScreen();
CareerMod* buildCareerScreen();
QuickRace* buildQuickRaceScreen();

} // namespace nc::content
