/*
 * Making a widget installs the UI pass if an engine exists; disabling one releases its pointers
 * and clears its flags.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace nc::ui {

Widget::Widget() {
    if (Engine::exists()) UiSystem::install(Engine::instance());
}

void Widget::onDisable() {
    if (UiSystem* system = UiSystem::get()) system->release(this);
    pressed_ = pointerInside_ = hovered_ = false;
}

} // namespace nc::ui
