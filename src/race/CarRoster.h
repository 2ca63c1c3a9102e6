#pragma once

namespace nc {

class GameObject;
class NavMeshAgent;

// The physics and navigation set-up of the roster's cars.
namespace roster {

// Player's car: rotation locks (upright maps keep the car turning only about
// the vertical axis) and the obstacle the opponents steer around.
void configurePlayerBody(GameObject* car, bool freezeTilt);
// Opponent: no rigid body, wheel colliders off, a navigation agent instead.
NavMeshAgent* makeOpponentAgent(GameObject* car, float baseOffset);
void setAgentSpeed(NavMeshAgent* agent, float speed, float acceleration);
// Zero velocity after a respawn.
void stopBody(GameObject* car);

} // namespace roster
} // namespace nc
