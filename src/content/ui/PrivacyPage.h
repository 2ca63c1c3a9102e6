#pragma once

#include "engine/core/Component.h"

namespace nc {
namespace ui {
class Text;
}
} // namespace nc

namespace nc::content {

// The privacy page: what the game keeps (the save file, by its path, and
// the window settings beside it) and that nothing leaves the computer. It
// covers the screen it was opened on until its close button or the back key.
class PrivacyPage : public Component {
public:
    // Shows where the save file is.
    ui::Text* m_TxtPath = nullptr;

    // Opens the page in the active scene, over everything in it.
    static PrivacyPage* open();

    void Close();

    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    bool closed_ = false;
};

} // namespace nc::content
