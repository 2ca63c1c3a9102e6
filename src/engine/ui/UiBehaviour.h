#pragma once

#include "engine/core/Component.h"

namespace nc::ui {

// A component that the UI pass calls once per frame, after every
// component's onGUI and before the widgets take their pointers. Screens use
// it for keys that the in-race GUI also reads in the same frame (the back
// key): here they see what the GUI pass already did with them.
class UiBehaviour : public Component {
public:
    virtual void onUiPass() {}
};

} // namespace nc::ui
