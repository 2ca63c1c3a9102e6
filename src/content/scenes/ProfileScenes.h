#pragma once

namespace nc::content {

// Registers the Setting and Achievement scenes.
void registerProfileScenes();

} // namespace nc::content
