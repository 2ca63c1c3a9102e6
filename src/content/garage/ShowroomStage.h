#pragma once

#include <vector>

namespace nc {
class Camera;
class GameObject;
} // namespace nc

namespace nc::content {

// The showroom's 3D set: a dark studio floor, a lit turntable, light panels
// behind it, the sun, and the camera. The turntable's top ("Platform") is
// the object that turns; the car models stand on it.
struct ShowroomStage {
    GameObject* platform = nullptr;
    std::vector<GameObject*> cars; // by car index, all inactive
    Camera* camera = nullptr;
};

// Builds the set in the active scene with one display model per car 0..count-1.
ShowroomStage buildShowroomStage(int carCount);

// A car from its registered prefab, made to stand still: rigid body,
// colliders, wheels, the car's controller and its effects are off, the
// floating label hidden. Null (logged) when the prefab is missing.
GameObject* displayCar(int car, GameObject* parent);

} // namespace nc::content
