#pragma once

#include <iosfwd>

namespace nc::content {

// Registers every scene builder and prefab of the game with the engine.
void registerAll();

// Builds every race scene and checks its invariants; prints one line per map.
// Returns 0 when all pass.
int runContentCheck(std::ostream& out);

} // namespace nc::content
