#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace nc {

class AsyncOperation;
namespace ui {
class Image;
}

// The loading window: when its object becomes active it loads the scene
// named by sceneName asynchronously and shows the progress on its bar.
// Screens change scene by writing sceneName and activating the window.
class LoadingScreen : public Component {
public:
    std::shared_ptr<AsyncOperation> async;
    // The scene the next activated loading window loads; kept across scenes.
    inline static std::string sceneName = "MainMenu";
    // A Filled image; may be absent.
    ui::Image* bar = nullptr;

    Routine LoadScene();

    void onEnable() override;
    void update() override;

private:
    bool closeRequested_ = false;
};

} // namespace nc
