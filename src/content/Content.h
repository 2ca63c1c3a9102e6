#pragma once

namespace nc::content {

// Registers every scene builder and prefab of the game with the engine.
void registerAll();

} // namespace nc::content
