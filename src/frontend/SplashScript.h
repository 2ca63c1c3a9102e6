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

// The start-up splash: shows the title for a moment, then loads the main
// menu with its progress on the bar.
class SplashScript : public Component {
public:
    static constexpr float SHOW_SECONDS = 2;

    std::shared_ptr<AsyncOperation> async;
    inline static std::string sceneName = "MainMenu";
    // A Filled image; may be absent.
    ui::Image* bar = nullptr;

    void start() override;
    void update() override;
    Routine PlayMovie();
};

} // namespace nc
