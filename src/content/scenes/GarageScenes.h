#pragma once

namespace nc::content {

// Registers the Showroom and Buy scenes.
void registerGarageScenes();

} // namespace nc::content
