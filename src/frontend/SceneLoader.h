#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace nc {

class Texture;

// Opens the first scene at once and, for the rest of the run, shows the
// loading picture over the whole screen whenever a scene is loading: while
// a loading window's load is under way, and in the one frame an immediate
// load ("PLAY" in the main menu, "NEXT") is shown before the new scene is
// built. It lives on an object that survives scene changes.
//
// The picture is laid over everything as the topmost widget of the scene
// being left (it goes with that scene): the menus' widgets are drawn after
// the immediate-mode GUI and would hide anything painted there.
class SceneLoader : public Component {
public:
    // The scene loaded at start.
    inline static std::string scene = "MainMenu";
    // Drawn over the whole screen, stretched, while a scene loads; none, no cover.
    std::shared_ptr<Texture> loading;
    // The caption under the picture in the player's language (may be unset).
    std::function<std::string(const std::string&)> localise;

    // The loader of this run, or null.
    static SceneLoader* get();
    // Puts the picture over the current scene now, so that the frame being
    // drawn shows it (an immediate load calls this as it asks for the load).
    void cover();
    // Whether the active scene is covered by the picture.
    bool covering() const;

    void start() override;
    void onGUI() override;

    inline static const std::string OBJECT_NAME = "SceneLoader";
    inline static const std::string PICTURE_NAME = "LoadingPicture";
};

} // namespace nc
