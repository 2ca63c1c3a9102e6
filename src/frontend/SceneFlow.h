#pragma once

#include <string>

namespace nc {

class GameObject;

// Leaving a scene from a menu or a result screen.
class SceneFlow {
public:
    inline static const std::string MAIN_MENU = "MainMenu";
    inline static const std::string CAREER = "CareerMod";
    inline static const std::string QUICK_RACE = "QuickRace";
    inline static const std::string SHOP = "Buy";
    // The race scene of a map (GameData::raceSceneOf).
    static std::string raceScene(int map);
    // The race scene of GameData::selectedMap.
    static std::string selectedRaceScene();

    // Writes LoadingScreen::sceneName and activates the loading window. A
    // missing window (a scene set-up error) is logged and the scene is
    // loaded without one, so the player is never stranded.
    static void changeScene(GameObject* loadingWindow, const std::string& scene);
    // Replaces the current scene at the end of the frame, without a window;
    // the frame shows the loading picture (see SceneLoader).
    static void loadImmediately(const std::string& scene);

    // Normal game time again and the store on disk: every way out of a race.
    static void leaveRace();

    // To the main menu by the loading window.
    static void home(GameObject* loadingWindow);
    // The ways out of a race that the pause and result screens share:
    // "RESTART" loads the race again, "HOME" the main menu, by the loading
    // window. False, and nothing done, for any other action.
    static bool leaveRaceBy(const std::string& action, GameObject* loadingWindow);
    // To the career carousel, at once or by the loading window.
    static void next(GameObject* loadingWindow, bool immediate);
};

} // namespace nc
