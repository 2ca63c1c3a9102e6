#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nc::maps {

struct CityScene;

// A car's speed the checkpoint races are judged at: the slow end of what the
// cars reach, so that a checkpoint level is winnable with the weakest car.
constexpr float CHECKPOINT_REFERENCE_SPEED = 45.0f;

// Faults of one built city (empty when it is sound): the paths, the grid,
// the destinations and their reach on the navigation mesh (the city's mesh
// must be the current one), checkpoints, pickups, switches, barriers and
// the world rectangle.
std::vector<std::string> checkCity(const CityScene& city);

// Builds every city headless, each in a fresh scene, checks it and prints one
// line per map (lap length, waypoints, checkpoints, navigation-mesh build
// time) and every fault found. Returns 0 when all are sound, 1 otherwise.
int runContentCheck(std::ostream& out);

} // namespace nc::maps
