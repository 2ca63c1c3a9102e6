/*
 * Prepares cars for two ways of moving: the player keeps its rigid body, while opponents trade
 * theirs for a navigation agent. BaseCarManager calls the set-up functions once per spawned car,
 * as each call adds a component. Speed is set in a separate step after the agent is made.
 */
#include "race/CarRoster.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace nc::roster {

namespace {
constexpr float OBSTACLE_RADIUS = 2.0f;
constexpr float OBSTACLE_HEIGHT = 3.0f;
constexpr float AGENT_ANGULAR_SPEED = 720.0f;
constexpr float AGENT_RADIUS = 2.5f;
constexpr float AGENT_HEIGHT = 3.0f;
} // namespace

void configurePlayerBody(GameObject* car, bool freezeTilt) {
    if (RigidBody* body = car->getComponent<RigidBody>()) {
        // Locks x and z but leaves y free, so the car can still steer.
        if (freezeTilt)
            body->setFreezeRotation(true, false, true);
        else
            body->setFreezeRotation(false);
    }
    NavMeshObstacle* obstacle = car->addComponent<NavMeshObstacle>();
    obstacle->setRadius(OBSTACLE_RADIUS);
    obstacle->setHeight(OBSTACLE_HEIGHT);
}

NavMeshAgent* makeOpponentAgent(GameObject* car, float baseOffset) {
    // Body and wheels go first, so that physics does not move the car against the agent.
    if (RigidBody* body = car->getComponent<RigidBody>()) GameObject::destroy(body);
    for (WheelCollider* wheel : car->getComponentsInChildren<WheelCollider>(true))
        wheel->setEnabled(false);
    NavMeshAgent* agent = car->addComponent<NavMeshAgent>();
    agent->setAngularSpeed(AGENT_ANGULAR_SPEED);
    // Keeps the agent from slowing down as it nears each target.
    agent->setAutoBraking(false);
    agent->setAutoTraverseOffMeshLink(false);
    agent->setRadius(AGENT_RADIUS);
    agent->setHeight(AGENT_HEIGHT);
    agent->setBaseOffset(baseOffset);
    return agent;
}

void setAgentSpeed(NavMeshAgent* agent, float speed, float acceleration) {
    if (!agent) return;
    agent->setSpeed(speed);
    agent->setAcceleration(acceleration);
}

void stopBody(GameObject* car) {
    // Does nothing for a car without a body, such as an opponent.
    if (RigidBody* body = car->getComponent<RigidBody>()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
}

} // namespace nc::roster
