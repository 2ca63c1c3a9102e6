/*
 * Builds drivable car objects and hands out the looks they share. A car index is first brought
 * into range, then selects a shape, and the shape's measurements place the meshes, colliders,
 * wheels and effects under one root object. Meshes and most materials come from one set made on
 * first use, while body paints sit in a second set so that they can be fetched and repainted from
 * outside. CarData on the root receives references to the wheels and effects as they are made.
 * Registration stores a builder per car path, so cars are made when a builder runs.
 */
#include "content/cars/CarPrefabs.h"

#include "content/cars/CarModels.h"
#include "content/cars/CarTuning.h"
#include "content/cars/ContactShadow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "race/CarManager.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"
#include "vehicles/ImpactEffect.h"
#include "vehicles/LightBlastController.h"

#include <array>

namespace nc::content {

namespace {

// Sizes the shared arrays and bounds their loops, so valid indexes run from 0 to 10.
constexpr int CAR_MODELS = 11;
constexpr int FALLBACK_CAR = GameData::BENTLEY_V8;

// Must run before an index reaches the shared arrays, which have no check of their own. For
// example, 10 stays 10, while -1 and 11 both become FALLBACK_CAR.
int validCar(int car) {
    return car >= 0 && car < CAR_MODELS ? car : FALLBACK_CAR;
}

// The colour a model wears before the race paints it: its default profile
// colour (black for the first car, the car's own palette entry otherwise).
Color defaultPaint(int car) {
    // The first car borrows palette entry 9; car 3 takes entry 3 and car 10 takes entry 10.
    return GameData::GetCarColor(car == 0 ? 9 : car);
}

// Makes a new material on each call. The sharing comes from the callers, which keep the result in
// a static set, so calling this per car would break the link between instances of a model.
std::shared_ptr<Material> sharedMaterial(const char* name, Color color, float gloss, bool unlit = false,
                                         bool transparent = false) {
    auto m = std::make_shared<Material>(name, color);
    m->glossiness = gloss;
    m->unlit = unlit;
    m->transparent = transparent;
    return m;
}

// Fire gives light: it adds to what is behind it and never darkens it.
std::shared_ptr<Material> flameMaterial() {
    auto m = sharedMaterial("NitroFlame", {1, 1, 1, 1}, 0, true, true);
    m->additive = true;
    return m;
}

// The material is plain opaque black, so the soft edge comes from the texture. Unlit keeps the
// blob equally dark whatever light falls on the ground.
std::shared_ptr<Material> contactShadowMaterial() {
    auto m = sharedMaterial("ContactShadow", {0, 0, 0, 1}, 0, true, true);
    m->texture = buildContactShadowTexture();
    return m;
}

// The meshes and materials that do not differ between two cars of the same model. A change to one
// of these materials shows on every car using it, so anything particular to one car must not be
// stored here.
struct SharedLooks {
    // Blue-grey rather than black, so the cabin stands out on a dark car.
    std::shared_ptr<Material> glass = sharedMaterial("CarGlass", {0.15f, 0.19f, 0.25f, 1}, 0.95f);
    // White here, as on the lamps, wheels and flame, so that the colours carried by the meshes
    // show unchanged.
    std::shared_ptr<Material> trim = sharedMaterial("CarTrim", {1, 1, 1, 1}, 0.6f);
    std::shared_ptr<Material> shadow = contactShadowMaterial();
    std::shared_ptr<Material> lamps = sharedMaterial("CarLamps", {1, 1, 1, 1}, 0.5f, true);
    std::shared_ptr<Material> wheels = sharedMaterial("CarWheels", {1, 1, 1, 1}, 0.25f);
    std::shared_ptr<Material> flame = flameMaterial();
    std::array<CarMeshes, CAR_MODELS> bodies;
    // Wheels and rims come in left and right versions because the outer face differs: -1 builds
    // the one facing -x, +1 the one facing +x.
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> leftWheels;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> rightWheels;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> leftFarWheels;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> rightFarWheels;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> shadows;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> leftRims;
    std::array<std::shared_ptr<Mesh>, CAR_MODELS> rightRims;
    // An orange tongue that reddens and fades, round a short white-hot core
    // that turns blue.
    std::shared_ptr<Mesh> flameOuter = buildFlameMesh(
        0.95f, 0.12f,
        {Vec4(1.0f, 0.72f, 0.28f, 0.95f), Vec4(1.0f, 0.38f, 0.06f, 0.75f), Vec4(0.75f, 0.06f, 0.02f, 0)});
    std::shared_ptr<Mesh> flameInner = buildFlameMesh(
        0.45f, 0.065f,
        {Vec4(1.0f, 0.97f, 0.85f, 1), Vec4(0.55f, 0.7f, 1.0f, 0.85f), Vec4(0.15f, 0.3f, 1.0f, 0)});

    // Runs after the materials and flames above are made, and fills the arrays for all eleven
    // models in one go. It must not call looks(), which is still constructing this object at that
    // point.
    SharedLooks() {
        for (int car = 0; car < CAR_MODELS; ++car) {
            const CarShape& shape = carShape(car);
            bodies[car] = buildCarMeshes(shape);
            leftWheels[car] = buildWheelMesh(shape, -1);
            rightWheels[car] = buildWheelMesh(shape, 1);
            leftFarWheels[car] = buildFarWheelMesh(shape, -1);
            rightFarWheels[car] = buildFarWheelMesh(shape, 1);
            shadows[car] = buildContactShadowMesh(shape);
            leftRims[car] = buildRimMesh(shape, -1);
            rightRims[car] = buildRimMesh(shape, 1);
        }
    }
};

// Beyond this a wheel is a few pixels across and its spokes cannot be seen.
constexpr float RIM_DISTANCE = 32;

// The renderer measures a part's detail distance to the part's own box, not
// to the car's centre. Seen from behind (the chase view, and how the cars
// ahead are seen) a box starting at lo.z in the car's frame is that much
// nearer than the centre, so each part's limit is shortened by as much and
// the whole car changes at once, CAR_DETAIL_DISTANCE from its centre.
float partDetailDistance(const Mesh& mesh, const Vec3& offset) {
    // With the limit at 26, a body whose box starts at z = -2.2 changes at 23.8. A wheel reaching
    // 0.35 behind its hub changes at 26 + 1.35 - 0.35 = 27 on a front axle at 1.35, and at 24.35
    // on a rear axle at -1.30.
    Vec3 lo, hi;
    mesh.bounds(lo, hi);
    return CAR_DETAIL_DISTANCE + offset.z + lo.z;
}

// Draws `far` instead of the part's mesh beyond the car's detail distance.
void addFarMesh(MeshRenderer* r, std::shared_ptr<Mesh> far, const Vec3& offset) {
    // Measured on the near mesh, so the renderer must already hold one. The offset is the part's
    // place in the car's frame, which the mesh bounds alone do not include.
    r->lodDistance = partDetailDistance(*r->mesh, offset);
    r->lodMesh = std::move(far);
}

// Meshes are built once and shared by every instance of a model.
SharedLooks& looks() {
    // Built on the first call and kept until the program ends, so the first car created pays for
    // the meshes of every model and later ones reuse them.
    static SharedLooks shared;
    return shared;
}

// Position and angles are relative to the parent, so a child of a turned object inherits the turn.
// Angles are in degrees.
GameObject* child(GameObject* parent, const std::string& name, const Vec3& localPosition,
                  const Vec3& localEuler = Vec3(0.0f)) {
    GameObject* o = GameObject::create(name, parent);
    o->transform().setLocalPosition(localPosition);
    o->transform().setLocalEulerAngles(localEuler);
    return o;
}

// Shadow casting is on by default; callers turn it off for parts whose shadow adds nothing.
MeshRenderer* addRenderer(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* r = o->addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    r->castShadows = true;
    return r;
}

// The blob stands in for a shadow and lies on the ground, so it casts none itself. The
// ContactShadow component gets the renderer it is to control.
void addContactShadow(GameObject* root, int car) {
    GameObject* o = child(root, "ContactShadow", Vec3(0.0f));
    MeshRenderer* r = addRenderer(o, looks().shadows[car], looks().shadow);
    r->castShadows = false;
    o->addComponent<ContactShadow>()->blob = r;
}

// Sets up a one-shot effect that stays idle until something plays it. With no steady emission, the
// whole effect is the burst of `count` particles, and the cap equals that count. Size and colour
// run from the first value to the second over the lifetime, and local space makes the particles
// travel with the car.
ParticleSystem* addBurst(GameObject* o, int count, float speed, float lifetime, float size0, float size1,
                         Color c0, Color c1, float spread) {
    auto* p = o->addComponent<ParticleSystem>();
    p->looping = false;
    p->playOnAwake = false;
    p->duration = lifetime;
    p->emissionRate = 0;
    p->burstCount = count;
    p->maxParticles = count;
    p->startSpeed = speed;
    p->speedVariation = 0.5f;
    p->startLifetime = lifetime;
    p->startSize = size0;
    p->endSize = size1;
    p->startColor = c0;
    p->endColor = c1;
    p->spreadAngle = spread;
    p->worldSpace = false;
    return p;
}

// The five bursts hang under one object, so they move together, and the controller holds a
// reference to each. CarData gets the controller rather than the separate systems.
void addLightBlast(GameObject* root, CarData* data, float height) {
    GameObject* blast = child(root, "LightBlast", Vec3(0, height, 0));
    auto* controller = blast->addComponent<LightBlastController>();
    const Color gold{1.0f, 0.86f, 0.45f, 1.0f};
    const Color clear{1.0f, 0.9f, 0.6f, 0.0f};
    controller->holyBlast = addBurst(child(blast, "HolyBlast", Vec3(0.0f), Vec3(-90, 0, 0)), 24, 4, 0.9f,
                                     0.6f, 1.6f, gold, clear, 60);
    // One particle with no speed: a still glow that swells from 2.5 to 5 while it fades.
    controller->glow = addBurst(child(blast, "Glow", Vec3(0.0f)), 1, 0, 0.6f, 2.5f, 5.0f,
                                Color{1.0f, 0.95f, 0.8f, 0.8f}, Color{1.0f, 0.9f, 0.6f, 0.0f}, 0);
    controller->ray = addBurst(child(blast, "Ray", Vec3(0.0f), Vec3(-90, 0, 0)), 10, 9, 0.5f, 0.25f, 0.1f,
                               Color{1, 1, 1, 1}, Color{1, 1, 1, 0}, 180);
    controller->sparkles = addBurst(child(blast, "Sparkles", Vec3(0.0f)), 36, 6, 0.8f, 0.15f, 0.05f,
                                    Color{1.0f, 0.95f, 0.6f, 1}, Color{1.0f, 0.7f, 0.2f, 0}, 180);
    controller->sparkles->gravity = 0.5f;
    controller->ring = addBurst(child(blast, "Ring", Vec3(0, -0.3f, 0), Vec3(-90, 0, 0)), 28, 7, 0.5f, 0.35f,
                                0.2f, Color{0.5f, 0.9f, 1.0f, 1}, Color{0.2f, 0.6f, 1.0f, 0}, 88);
    data->lightBlast = controller;
}

// Yaw is 180 - 35 = 145 degrees on the right, giving a direction of about (0.57, 0, -0.82), and
// 215 on the left, which mirrors x. At 90 a second living 0.35 s, about 32 sparks are alive at
// once, well under the cap of 60. The object starts inactive, so the sparks fly while it is
// switched on.
GameObject* addSpark(GameObject* root, const char* name, float side, float halfWidth) {
    // Sparks fly backward and outward from the scraping side.
    GameObject* o = child(root, name, Vec3(side * halfWidth, 0.35f, 0.3f), Vec3(0, 180 - side * 35, 0));
    auto* p = o->addComponent<ParticleSystem>();
    p->emissionRate = 90;
    p->startLifetime = 0.35f;
    p->startSpeed = 7;
    p->speedVariation = 0.6f;
    p->startSize = 0.12f;
    p->endSize = 0.03f;
    p->startColor = Color{1.0f, 0.9f, 0.5f, 1};
    p->endColor = Color{1.0f, 0.45f, 0.1f, 0};
    p->gravity = 1.0f;
    p->spreadAngle = 30;
    p->maxParticles = 60;
    o->setActive(false);
    return o;
}

// Sparks and a glow thrown from where the car is knocked, in the world.
void addImpactEffect(GameObject* root) {
    // Neither system emits by itself: both wait for ImpactEffect, which is given them at the end.
    // World space leaves the particles where the knock happened while the car drives on, unlike
    // the light blast's bursts.
    auto* impact = root->addComponent<ImpactEffect>();
    auto* sparks = child(root, "ImpactSparks", Vec3(0.0f))->addComponent<ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->looping = false;
    sparks->emissionRate = 0;
    // Room for two full showers, so a second knock can throw its sparks while the first ones are
    // still flying.
    sparks->maxParticles = ImpactEffect::MAX_SPARKS * 2;
    sparks->startLifetime = 0.6f;
    sparks->startSpeed = 15;
    sparks->speedVariation = 0.6f;
    sparks->startSize = 0.32f;
    sparks->endSize = 0.1f;
    sparks->startColor = Color{1.0f, 0.97f, 0.75f, 1};
    sparks->endColor = Color{1.0f, 0.5f, 0.1f, 0.2f};
    sparks->gravity = 1.5f;
    sparks->spreadAngle = 35;
    sparks->worldSpace = true;
    auto* glow = child(root, "ImpactGlow", Vec3(0.0f))->addComponent<ParticleSystem>();
    glow->playOnAwake = false;
    glow->looping = false;
    glow->emissionRate = 0;
    glow->maxParticles = 4;
    glow->startLifetime = 0.28f;
    glow->startSpeed = 0;
    glow->endSize = 0.2f;
    glow->startColor = Color{1.0f, 0.85f, 0.55f, 0.9f};
    glow->endColor = Color{1.0f, 0.5f, 0.2f, 0};
    glow->worldSpace = true;
    impact->sparks = sparks;
    impact->glow = glow;
}

// Places two flames by the rearmost section, so the shape needs at least one station. With a tail
// half width of 0.90 they sit at x = -0.62 and 0.62, just above the underside and 0.08 behind the
// body. Both hang under one inactive parent, which lets a single switch light or put out the pair.
GameObject* addNitro(GameObject* root, const CarShape& shape) {
    const BodyStation& tail = shape.stations.front();
    GameObject* nitro = child(root, "Nitro", Vec3(0.0f));
    for (float side : {-1.0f, 1.0f}) {
        // Turned round so that the flame's forward points out of the exhaust.
        GameObject* flame =
            child(nitro, side < 0 ? "FlameLeft" : "FlameRight",
                  Vec3(side * (tail.halfWidth - 0.28f), tail.floor + 0.08f, tail.z - 0.08f), Vec3(0, 180, 0));
        addRenderer(flame, looks().flameOuter, looks().flame);
        // Being a child of the flame, the core shares its half turn and needs no angles of its
        // own.
        GameObject* core = child(flame, "Core", Vec3(0.0f));
        addRenderer(core, looks().flameInner, looks().flame);
        auto* p = flame->addComponent<ParticleSystem>();
        // Short-lived embers that ride with the car, so they lengthen the
        // tongue instead of hanging in the air behind it as puffs.
        p->emissionRate = 70;
        // At speed 8 for 0.1 s an ember travels about 0.8, close to the 0.95 length of the outer
        // flame. About 7 are alive at once, within the cap of 20.
        p->startLifetime = 0.1f;
        p->startSpeed = 8;
        p->speedVariation = 0.4f;
        p->startSize = 0.2f;
        p->endSize = 0.05f;
        p->startColor = Color{1.0f, 0.6f, 0.15f, 0.7f};
        p->endColor = Color{0.8f, 0.1f, 0.03f, 0.0f};
        p->spreadAngle = 5;
        p->worldSpace = false;
        p->maxParticles = 20;
    }
    nitro->setActive(false);
    return nitro;
}

// Names and position of one wheel; side is -1 for left and +1 for right, and multiplies the half
// track directly.
struct WheelSlot {
    const char* collider;
    const char* model;
    float side;
    bool front;
};

// The order matters: createCar copies its results to the CarData fields by index, 0 to 3 being
// front left, front right, rear left and rear right.
constexpr WheelSlot WHEELS[4] = {{"WheelFL", "ModelFL", -1, true},
                                 {"WheelFR", "ModelFR", 1, true},
                                 {"WheelRL", "ModelRL", -1, false},
                                 {"WheelRR", "ModelRR", 1, false}};

} // namespace

std::string carPrefabPath(int car) {
    return BaseCarManager::getCarPrefab(car);
}

// The paints are made together on the first call and kept apart from the other looks, so asking
// for a paint does not build any meshes.
std::shared_ptr<Material> carPaintMaterial(int car) {
    static std::array<std::shared_ptr<Material>, CAR_MODELS> paints = [] {
        std::array<std::shared_ptr<Material>, CAR_MODELS> out;
        for (int c = 0; c < CAR_MODELS; ++c) {
            out[c] = sharedMaterial(("Paint_" + carShape(c).name).c_str(), defaultPaint(c), 0.8f);
            out[c]->clearCoat = true; // glossy on every quality level, black and white included
        }
        return out;
    }();
    return paints[validCar(car)];
}

// Each call makes a new object tree but shares meshes and materials with other cars of the model.
// The index is corrected first because the arrays below are read with it directly.
GameObject* createCar(int car) {
    car = validCar(car);
    const CarShape& shape = carShape(car);
    const CarMeshes& meshes = looks().bodies[car];
    const CarTuning& tune = carTuning();

    GameObject* root = GameObject::create(shape.name);
    Vec3 lo, hi;
    bodyBounds(shape, lo, hi);

    MeshRenderer* bodyRenderer =
        addRenderer(child(root, "Body", Vec3(0.0f)), meshes.body, carPaintMaterial(car));
    MeshRenderer* glassRenderer = addRenderer(child(root, "Glass", Vec3(0.0f)), meshes.glass, looks().glass);
    MeshRenderer* lampRenderer = addRenderer(child(root, "Lamps", Vec3(0.0f)), meshes.lamps, looks().lamps);
    MeshRenderer* trimRenderer = addRenderer(child(root, "Trim", Vec3(0.0f)), meshes.trim, looks().trim);
    // Lamps and trim lie on the body's skin: their shadows would only cost the shadow pass.
    lampRenderer->castShadows = false;
    // The far meshes are added after the renderers exist, since their switching distance is read
    // from the near mesh.
    trimRenderer->castShadows = false;
    addFarMesh(bodyRenderer, meshes.farBody, Vec3(0.0f));
    addFarMesh(glassRenderer, meshes.farGlass, Vec3(0.0f));
    // The trim has no far level: it is left out.
    trimRenderer->cullDistance = partDetailDistance(*meshes.trim, Vec3(0.0f));
    addContactShadow(root, car);

    auto* body = root->addComponent<RigidBody>();
    body->setMass(shape.mass);
    body->setDrag(tune.drag);
    body->setAngularDrag(tune.angularDrag);
    body->setCenterOfMass(shape.centerOfMass);
    auto* box = root->addComponent<BoxCollider>();
    // Raises the underside of the box without lowering its top. With lo.y = 0.2, a lift of 0.1 and
    // hi.y = 1.3, the box is 1.0 high and centred at 0.8. The extent includes added parts, so a
    // high wing makes it taller.
    float bottom = lo.y + tune.colliderLift;
    box->setSize(Vec3(hi.x - lo.x, hi.y - bottom, hi.z - lo.z));
    box->setCenter(Vec3(0, (hi.y + bottom) * 0.5f, (hi.z + lo.z) * 0.5f));
    box->setFriction(tune.bodyFriction);

    auto* data = root->addComponent<CarData>();
    // The same value as given to the rigid body above; the two must stay in step.
    data->centerOfMass = shape.centerOfMass;
    // Index 10, the small generic car, takes its base handling from car 0.
    data->handling = CarData::baseStats(car < 10 ? car : 0).handlingBase;

    WheelCollider* colliders[4];
    Transform* models[4];
    for (int i = 0; i < 4; ++i) {
        const WheelSlot& slot = WHEELS[i];
        float z = slot.front ? shape.frontAxle : shape.rearAxle;
        // The hub is one wheel radius above the ground, so the tyre just touches y = 0.
        Vec3 hub(slot.side * shape.trackHalf, shape.wheelRadius, z);
        // The collider is mounted above the hub by a height that depends on wheel radius and car
        // mass, while the visible wheel starts at the hub itself. They are separate children of
        // the root, so moving the model does not move the collider.
        GameObject* holder =
            child(root, slot.collider, hub + Vec3(0, tune.hubToMount(shape.wheelRadius, shape.mass), 0));
        auto* wheel = holder->addComponent<WheelCollider>();
        // The front axle's share of the weight, from the lever arms about the rear axle. With
        // axles at 1.35 and -1.30 and the centre of mass at z = 0 it is 1.30 / 2.65, about 0.49,
        // leaving 0.51 for the rear. The axles must not share the same z, as their distance is the
        // divisor.
        float frontShare = (shape.centerOfMass.z - shape.rearAxle) / (shape.frontAxle - shape.rearAxle);
        tune.apply(*wheel, slot.front, slot.front ? frontShare : 1 - frontShare);
        colliders[i] = wheel;
        GameObject* model = child(root, slot.model, hub);
        const auto& nearWheel = slot.side > 0 ? looks().rightWheels[car] : looks().leftWheels[car];
        const auto& farWheel = slot.side > 0 ? looks().rightFarWheels[car] : looks().leftFarWheels[car];
        addFarMesh(addRenderer(model, nearWheel, looks().wheels), farWheel, hub);
        // A child of the wheel model, so the spokes turn and move with it.
        GameObject* rim = child(model, "Rim", Vec3(0.0f));
        MeshRenderer* rimRenderer =
            addRenderer(rim, slot.side > 0 ? looks().rightRims[car] : looks().leftRims[car], looks().wheels);
        rimRenderer->castShadows = false;
        rimRenderer->cullDistance = RIM_DISTANCE;
        models[i] = &model->transform();
    }
    data->wheelFL = colliders[0];
    data->wheelFR = colliders[1];
    data->wheelRL = colliders[2];
    data->wheelRR = colliders[3];
    data->wheelFLtrans = models[0];
    data->wheelFRtrans = models[1];
    data->wheelRLtrans = models[2];
    data->wheelRRtrans = models[3];

    data->nitro = addNitro(root, shape);
    // hi.x is the widest point including added parts, so the sparks start at the outer edge of the
    // car.
    data->sparkLeft = addSpark(root, "SparkLeft", -1, hi.x);
    data->sparkRight = addSpark(root, "SparkRight", 1, hi.x);
    addImpactEffect(root);

    // One unit above the highest point, wings included, so the label clears the car.
    GameObject* label = child(root, "CarInfo", Vec3(0, hi.y + 1.0f, 0));
    auto* text = label->addComponent<TextMesh>();
    text->characterSize = 0.9f;
    text->color = Color{1.0f, 0.95f, 0.3f, 1.0f};
    data->carInfo = text;

    addLightBlast(root, data, hi.y * 0.6f);
    return root;
}

// Stores a builder for each path without building anything yet. The index is captured by value
// because the loop variable is gone by the time a builder runs.
void registerCarPrefabs(Resources& resources) {
    for (int car = 0; car < CAR_MODELS; ++car)
        resources.registerPrefab(carPrefabPath(car), [car] { return createCar(car); });
}

} // namespace nc::content
