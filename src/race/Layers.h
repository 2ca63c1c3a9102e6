#pragma once

namespace nc {

// The physics layers the race logic and the scene content agree on.
namespace Layers {
inline constexpr int ROAD = 0;
inline constexpr int BARRIER = 8; // scraped along with sparks
inline constexpr int GROUND = 9;  // like the road: never a crash
inline constexpr int ENEMY = 10;
inline constexpr int PLAYER = 11;
inline constexpr int ITEM = 12; // pickups
inline constexpr int CHECKPOINT = 15;
} // namespace Layers

} // namespace nc
