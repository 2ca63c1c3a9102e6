#include "content/replay/ReplayPuppet.h"

#include "content/cars/CarModels.h"
#include "content/cars/CarPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "vehicles/CarData.h"
#include "vehicles/LightBlastController.h"

#include <cmath>
#include <map>

namespace nc::content {

namespace {

constexpr const char* WHEEL_MODELS[4] = {"ModelFL", "ModelFR", "ModelRL", "ModelRR"};
// A ghost keeps its paint but glows a little towards this, so a dark car
// still reads on a dark road.
constexpr Color GHOST_TINT{0.75f, 0.92f, 1.0f, 1.0f};
constexpr float GHOST_TINT_SHARE = 0.4f;

// A see-through copy of a material, one per source so the parts of one
// ghost share them.
std::shared_ptr<Material> ghostly(const std::shared_ptr<Material>& source, float alpha,
                                  std::map<const Material*, std::shared_ptr<Material>>& made) {
    auto it = made.find(source.get());
    if (it != made.end()) return it->second;
    auto m = std::make_shared<Material>(*source);
    Color c = m->color();
    c.r += (GHOST_TINT.r - c.r) * GHOST_TINT_SHARE;
    c.g += (GHOST_TINT.g - c.g) * GHOST_TINT_SHARE;
    c.b += (GHOST_TINT.b - c.b) * GHOST_TINT_SHARE;
    c.a *= alpha;
    m->setColor(c);
    m->transparent = true;
    made[source.get()] = m;
    return m;
}

} // namespace

ReplayPuppet ReplayPuppet::create(const Replay::Car& car, const std::string& name, float alpha) {
    ReplayPuppet p;
    GameObject* root = createCar(car.model);
    root->setName(name);
    p.root = root;
    p.wheelRadius = carShape(car.model).wheelRadius;
    if (CarData* data = root->getComponent<CarData>()) {
        p.nitro = data->nitro;
        if (data->carInfo) data->carInfo->gameObject()->setActive(false);
    }
    for (int i = 0; i < 4; ++i)
        if (Transform* t = root->transform().find(WHEEL_MODELS[i])) p.wheels[i] = t;
    // Shown, never simulated: the physics parts go before any step sees them.
    for (auto* c : root->getComponentsInChildren<WheelCollider>(true))
        GameObject::destroy(c);
    for (auto* c : root->getComponentsInChildren<Collider>(true))
        GameObject::destroy(c);
    GameObject::destroy(root->getComponent<RigidBody>());
    GameObject::destroy(root->getComponent<CarData>());

    // Its own paint: the shared model paint belongs to the race's cars.
    auto paint = std::make_shared<Material>(*carPaintMaterial(car.model));
    paint->setColor(car.paint());
    std::shared_ptr<Material> shared = carPaintMaterial(car.model);
    std::map<const Material*, std::shared_ptr<Material>> made;
    for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) {
        if (r->material == shared) r->material = paint;
        if (alpha < 1.0f) {
            r->material = ghostly(r->material, alpha, made);
            r->castShadows = false;
        }
    }
    if (alpha < 1.0f)
        for (ParticleSystem* s : root->getComponentsInChildren<ParticleSystem>(true))
            s->startColor.a *= alpha;
    return p;
}

void ReplayPuppet::pose(const Replay::Pose& pose) {
    if (!root) return;
    Transform& t = root->transform();
    if (placed) {
        // Roll the wheels by the ground covered, forwards or backwards.
        Vec3 moved = pose.position - last;
        float along = glm::dot(moved, pose.rotation * Vec3(0, 0, 1));
        spin += glm::degrees(along / wheelRadius);
        spin = std::fmod(spin, 360.0f);
    }
    placed = true;
    last = pose.position;
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
    Quat roll = math::angleAxis(spin, Vec3(1, 0, 0));
    for (int i = 0; i < 4; ++i) {
        if (!wheels[i]) continue;
        Quat steer = i < 2 ? math::angleAxis(pose.steer, Vec3(0, 1, 0)) : Quat(1, 0, 0, 0);
        wheels[i]->setLocalRotation(steer * roll);
    }
    if (nitro && nitro->activeSelf() != pose.nitro) nitro->setActive(pose.nitro);
}

} // namespace nc::content
