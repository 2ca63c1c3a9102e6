/*
 * Builds a playable city in a scene from a map id. The layout is computed first, then the geometry
 * passes fill a BuildContext with meshes, vertex lists and boxes, and after that buildCity turns
 * this data into scene objects: rendered tiles, colliders, race markers, pickups, light, camera
 * solids and the navigation mesh. The helpers above it make the small shared meshes and materials
 * and decide which buildings stand close enough to a road to matter to the camera. The returned
 * CityScene points at the objects other code needs, and its ok flag is set as the last step.
 */
#include "content/maps/CityBuilder.h"

#include "content/maps/CityGeometry.h"
#include "content/maps/PickupSpinner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"

#include <chrono>
#include <cmath>

namespace nc::maps {

namespace {

using detail::Mat;
constexpr Vec3 UP(0, 1, 0);

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Bakes a soft light into the colours of an unlit mesh so that its faces
// still read as a solid.
void bakeShading(Mesh& m, const Vec3& towardLight, float ambient) {
    // A face turned away from the light keeps the ambient share and one facing it keeps its full
    // colour: with ambient 0.55, a dot product of 0.5 gives 0.775. Alpha is left alone. The mesh
    // needs a normal and a colour for each position.
    for (size_t i = 0; i < m.positions.size(); ++i) {
        float k = ambient + (1 - ambient) * std::max(0.0f, glm::dot(m.normals[i], towardLight));
        m.colors[i] = Vec4(Vec3(m.colors[i]) * k, m.colors[i].a);
    }
}

// Pickup models are built in the item's own space, whose origin is the
// trigger's centre a metre above the road: their undersides float this high
// over that centre (a metre over the road, give or take the bob), while the
// trigger stays down where the cars drive through it.
constexpr float PICKUP_LIFT = 0.05f;

// A bottle `height` metres tall standing on the lift.
std::shared_ptr<Mesh> bottleMesh(const Color& body, float height) {
    auto m = std::make_shared<Mesh>();
    MeshBuilder b(*m);
    const Color label = mix(body, Color{1, 1, 1, 1}, 0.55f), cap{0.95f, 0.95f, 0.95f, 1};
    // The profile below spans 1.4 units, from -0.6 to 0.8.
    const float s = height / 1.4f;
    // Puts the profile's lowest point, y0 - 0.6 * s, exactly on the lift. The sections then stack
    // without gaps, each starting where the one below ends, up to y0 + 0.8 * s; a bottle of 0.8 m
    // ends at 0.85. Changing one section's height means moving those above it.
    const float y0 = PICKUP_LIFT + 0.6f * s;
    b.frustum(Vec3(0, y0 - 0.6f * s, 0), 0.34f * s, 0.34f * s, 0.3f * s, 8, body);
    b.frustum(Vec3(0, y0 - 0.3f * s, 0), 0.345f * s, 0.345f * s, 0.35f * s, 8, label);
    b.frustum(Vec3(0, y0 + 0.05f * s, 0), 0.34f * s, 0.34f * s, 0.25f * s, 8, body);
    b.frustum(Vec3(0, y0 + 0.3f * s, 0), 0.34f * s, 0.12f * s, 0.22f * s, 8, body);
    b.frustum(Vec3(0, y0 + 0.52f * s, 0), 0.12f * s, 0.12f * s, 0.16f * s, 8, body);
    b.frustum(Vec3(0, y0 + 0.68f * s, 0), 0.15f * s, 0.15f * s, 0.12f * s, 8, cap);
    bakeShading(*m, glm::normalize(Vec3(0.4f, 0.8f, -0.45f)), 0.55f);
    return m;
}

// A gold coin `radius` metres across its face, standing on its edge on the lift.
std::shared_ptr<Mesh> coinMesh(float radius) {
    auto m = std::make_shared<Mesh>();
    const Color gold{1.0f, 0.8f, 0.15f, 1}, rim{0.85f, 0.6f, 0.08f, 1};
    const float k = radius / 0.8f; // the proportions below are for a 0.8 m coin
    // Built lying flat, then stood on its edge facing +z.
    Mesh flat;
    MeshBuilder f(flat);
    f.frustum(Vec3(0, -0.09f * k, 0), 0.8f * k, 0.8f * k, 0.18f * k, 14, rim);
    // Thicker than the rim disc, 0.22 against 0.18, so the gold face stands proud on both sides
    // and is not hidden inside it.
    f.frustum(Vec3(0, -0.11f * k, 0), 0.55f * k, 0.55f * k, 0.22f * k, 14, gold);
    // Read from right to left: the coin is turned upright about its own centre, then raised by its
    // radius so that its edge meets the lift. In the other order the turn would swing the offset
    // round as well.
    Mat4 stand = glm::translate(Mat4(1.0f), Vec3(0, PICKUP_LIFT + radius, 0)) *
                 glm::mat4_cast(math::angleAxis(90, Vec3(1, 0, 0)));
    m->append(flat, stand);
    // Shading comes after the turn because the light direction refers to the standing coin.
    bakeShading(*m, glm::normalize(Vec3(0.4f, 0.8f, -0.45f)), 0.55f);
    return m;
}

// A semicircular arch over the road in the checkpoint's own space (x across,
// y up, z along the road), and the faint sheet that fills it.
void checkpointMeshes(float halfWidth, const Color& glow, Mesh& arch, Mesh& sheet) {
    MeshBuilder a(arch), s(sheet);
    const float R = halfWidth + 0.6f;
    const int pieces = 14;
    auto p = [&](float t) {
        return Vec3(-std::cos(t * math::PI) * R, std::sin(t * math::PI) * R * 0.8f + 0.3f, 0);
    };
    for (int k = 0; k < pieces; ++k) {
        Vec3 p0 = p(k / static_cast<float>(pieces)), p1 = p((k + 1) / static_cast<float>(pieces));
        a.beam(p0, p1, 0.55f, 0.9f, glow);
        // Two fans, a centimetre either side of the arch's plane, face opposite ways, so the veil
        // has a front face for both directions of approach.
        for (float z : {-0.01f, 0.01f}) {
            Vec3 c(0, 0.3f, z);
            Color veil{glow.r, glow.g, glow.b, 0.16f};
            Vec3 n(0, 0, z > 0 ? 1.0f : -1.0f);
            Vec3 q0 = p0 + Vec3(0, 0, z), q1 = p1 + Vec3(0, 0, z);
            // The cross product tells which way the triangle would face; if that is against n, two
            // corners are swapped to turn it round.
            if (glm::dot(glm::cross(q0 - c, q1 - c), n) < 0)
                s.triangle(c, q1, q0, veil);
            else
                s.triangle(c, q0, q1, veil);
        }
    }
    for (float side : {-1.0f, 1.0f})
        a.box(Vec3(side * R, 0.4f, 0), Vec3(0.6f, 0.4f, 0.6f), Quat(1, 0, 0, 0), shade(glow, 0.7f), glow);
}

// The base colour stays white because the meshes here carry their colours in their vertices.
std::shared_ptr<Material> material(const std::string& name, bool unlit, bool transparent, float gloss) {
    auto m = std::make_shared<Material>(name, Color{1, 1, 1, 1});
    m->unlit = unlit;
    m->transparent = transparent;
    m->glossiness = gloss;
    return m;
}

// A style without a case of its own gets the lowest gloss.
float roadGloss(CityStyle style) {
    switch (style) {
    case CityStyle::Tokyo:
        return 0.75f; // wet night asphalt
    case CityStyle::China:
        return 0.45f;
    case CityStyle::Paris:
        return 0.3f;
    default:
        return 0.2f;
    }
}

GameObject* child(Scene& scene, const std::string& name, GameObject* parent, const Vec3& pos,
                  const Quat& rot = Quat(1, 0, 0, 0)) {
    GameObject* o = scene.createObject(name, parent);
    o->transform().setPosition(pos);
    o->transform().setRotation(rot);
    return o;
}

// Could the chase camera of a car on a road meet the box? Near enough to a
// road's edge, and low enough above it.
bool nearRoad(const CityLayout& L, const SolidBox& b) {
    const Vec3 x = b.rotation * Vec3(b.half.x, 0, 0), y = b.rotation * Vec3(0, b.half.y, 0),
               z = b.rotation * Vec3(0, 0, b.half.z);
    // The lowest height the rotated box reaches: the vertical parts of its three half axes all
    // count downwards. Comparing it with the road's height leaves out boxes that hang high above
    // the road.
    const float foot = b.center.y - std::fabs(x.y) - std::fabs(y.y) - std::fabs(z.y);
    // Most buildings stand far off: one look from the centre rules them out.
    const float radius = glm::length(Vec2(x.x, x.z)) + glm::length(Vec2(z.x, z.z));
    if (L.roads.clearance(Vec2(b.center.x, b.center.z), SOLID_REACH + radius + 40) > SOLID_REACH + radius)
        return false;
    for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sz : {-1.0f, 0.0f, 1.0f}) {
            const Vec3 p = b.center + x * sx + z * sz;
            RoadIndex::Hit hit = L.roads.nearest(Vec2(p.x, p.z), SOLID_REACH + 40);
            if (hit.road >= 0 && hit.clearance < SOLID_REACH && foot < hit.height + SOLID_HEADROOM)
                return true;
        }
    return false;
}

} // namespace

// A failed layout returns before the first object is created, so the scene is left as it was and
// the reason is in out.error. The objects belong to the scene; the result holds plain pointers to
// them, while the layout and minimap are shared.
CityScene buildCity(Scene& scene, int mapId) {
    const auto t0 = std::chrono::steady_clock::now();
    CityScene out;
    out.mapId = mapId >= 0 && mapId < MAP_DEFINITION_COUNT ? mapId : 0;
    const MapDefinition& def = mapDefinition(mapId);
    std::shared_ptr<CityLayout> layout(buildLayout(def));
    out.layout = layout;
    if (!layout->ok) {
        out.error = def.name + ": " + layout->error;
        Log::error("City not built: " + out.error);
        return out;
    }
    const CityLayout& L = *layout;
    const Palette& pal = def.palette;

    // Geometry first, as data.
    detail::BuildContext ctx(def, L);
    // Runs ahead of the parts, so whatever it records in ctx is there when roads, streets and
    // scenery are built.
    detail::reserveLandmarks(ctx);
    size_t counted = 0;
    // The sink keeps a running total, so a part's share is the difference from the total before
    // it: 12000 after the roads and 15000 after the ground puts 3000 down to the ground. The parts
    // run in the order of the calls below.
    auto part = [&](const char* name, void (*build)(detail::BuildContext&)) {
        build(ctx);
        size_t now = ctx.sink.triangleCount();
        out.stats.trianglesByPart.push_back({name, now - counted});
        counted = now;
    };
    part("roads", detail::buildRoads);
    part("ground", detail::buildGround);
    part("streets", detail::buildStreets);
    part("landmarks", detail::buildLandmarks);
    part("scenery", detail::buildScenery);
    part("skyline", detail::buildSkyline);

    GameObject* root = scene.createObject(CITY_ROOT_NAME);
    out.root = root;

    // Merged static geometry, one object per material and tile.
    std::shared_ptr<Material> mats[static_cast<int>(Mat::Count)] = {
        material(def.name + " road", false, false, roadGloss(def.style)),
        material(def.name + " world", false, false, 0.05f),
        material(def.name + " glow", true, false, 0),
        material(def.name + " water", false, false, 0.85f),
        material(def.name + " facades", false, false, 0.05f),
        material(def.name + " lit facades", true, false, 0),
    };
    for (Mat m : {Mat::Facade, Mat::FacadeGlow})
        mats[static_cast<int>(m)]->texture = ctx.atlas.texture;
    GameObject* scenery = scene.createObject("Scenery", root);
    size_t triangles = 0;
    for (const auto& e : ctx.sink.entries()) {
        static const char* names[] = {"Road", "World", "Glow", "Water", "Facade", "FacadeGlow"};
        // The two facade materials are the ones that sample the atlas, so their meshes need a UV
        // for each vertex; plainUV serves those that have none of their own.
        if (e.material == Mat::Facade || e.material == Mat::FacadeGlow)
            MeshBuilder::padUVs(*e.mesh, ctx.atlas.plainUV());
        GameObject* o = scene.createObject(std::string(names[static_cast<int>(e.material)]) +
                                               (e.detail ? "Detail_" : "_") + std::to_string(e.tileX) + "_" +
                                               std::to_string(e.tileZ),
                                           scenery);
        auto* r = o->addComponent<MeshRenderer>(e.mesh, mats[static_cast<int>(e.material)]);
        // Small detail sits in objects of its own, which lets it vanish at a distance while the
        // tile's main mesh stays visible.
        if (e.detail) r->cullDistance = detail::GeometrySink::DETAIL_DISTANCE;
        triangles += e.mesh->triangleCount();
    }

    // Colliders: the road surface, the ground under everything, the barriers.
    GameObject* road = scene.createObject("RoadSurface", root);
    road->setLayer(ROAD_LAYER);
    road->addComponent<MeshCollider>()->setMesh(ctx.roadVertices, ctx.roadIndices);
    GameObject* ground = scene.createObject("Ground", root);
    ground->setLayer(GROUND_LAYER);
    {
        auto* box = ground->addComponent<BoxCollider>();
        // The slab reaches 1400 beyond the world rectangle on all four sides. It is 2 thick and
        // centred at -1.05, so its top lies at -0.05, just under a road surface at height 0.
        Vec3 size(L.worldEnd.x + 2800, 2, L.worldEnd.z + 2800);
        box->setSize(size);
        box->setCenter(Vec3(L.worldEnd.x * 0.5f, -1.05f, L.worldEnd.z * 0.5f));
    }
    GameObject* barriers = scene.createObject("Barriers", root);
    for (const detail::BarrierBox& b : ctx.barriers) {
        GameObject* o = child(scene, "Barrier", barriers, b.center, b.rotation);
        o->setLayer(BARRIER_LAYER);
        // setSize takes full extents, the barrier data half extents.
        o->addComponent<BoxCollider>()->setSize(b.half * 2.0f);
    }
    barriers->setLayer(BARRIER_LAYER);

    // The map's markers.
    GameObject* mapObject = scene.createObject(MAP_OBJECT_NAME, root);
    Map* map = mapObject->addComponent<Map>();
    out.map = map;

    GameObject* spawnRoot = scene.createObject("SpawnPoints", mapObject);
    // List order follows the layout's, so spawn point i in the map is spawn i in the layout; the
    // same holds for the destinations and checkpoints.
    for (size_t i = 0; i < L.spawns.size(); ++i) {
        GameObject* o = child(scene, "SpawnPoint" + std::to_string(i), spawnRoot, L.spawns[i].pos,
                              math::lookRotation(L.spawns[i].forward));
        map->spawnPointsList.push_back(&o->transform());
    }
    GameObject* destRoot = scene.createObject("Destinations", mapObject);
    for (size_t i = 0; i < L.destinations.size(); ++i)
        map->destinationList.push_back(
            &child(scene, "Destination" + std::to_string(i), destRoot, L.destinations[i])->transform());
    map->worldEnd = &child(scene, "WorldEnd", mapObject, L.worldEnd)->transform();

    // Paths: the main one, then the sub paths.
    GameObject* mainPathObject = scene.createObject("MainPath", mapObject);
    Path* mainPath = mainPathObject->addComponent<Path>();
    mainPath->isDebug = false;
    mainPath->color = Color{0.2f, 0.8f, 1.0f, 1};
    mainPath->defaultRadius = L.waypointRadius;
    for (const Vec3& p : L.waypoints)
        mainPath->waypointList.push_back(Waypoint{true, L.waypointRadius, p});
    // The main path goes in first and takes index 0, so sub road k ends up at index k + 1, the
    // number in its object's name.
    map->pathList.push_back(mainPath);
    out.mainPath = mainPath;
    for (size_t k = 0; k < L.subs.size(); ++k) {
        const SubRoad& sub = L.subs[k];
        Path* p = scene.createObject("SubPath" + std::to_string(k + 1), mapObject)->addComponent<Path>();
        p->isDebug = false;
        p->color = Color{0.3f, 1.0f, 0.4f, 1};
        // The full width of the sub road: a half width of 4 gives a radius of 8.
        p->defaultRadius = sub.halfWidth * 2;
        for (const Vec3& w : sub.waypoints)
            p->waypointList.push_back(Waypoint{true, p->defaultRadius, w});
        map->pathList.push_back(p);
    }
    // Path-switch triggers across the sub roads.
    GameObject* switchRoot = scene.createObject("PathSwitches", mapObject);
    for (const PathSwitchSpot& sw : L.switches) {
        GameObject* o = child(scene, sw.entry ? "PathSwitchEnter" : "PathSwitchExit", switchRoot, sw.at.pos,
                              math::lookRotation(sw.at.forward));
        auto* box = o->addComponent<BoxCollider>();
        box->setTrigger(true);
        box->setSize(Vec3(sw.width, 6, 8));
        // Raised by half its height, so the trigger stands on the road instead of being half
        // buried in it. The checkpoint boxes do the same.
        box->setCenter(Vec3(0, 3, 0));
        auto* pc = o->addComponent<PathChangingController>();
        pc->subPathID = sw.subPathID;
        pc->inWaypointID = sw.inWaypointID;
        pc->outWaypointID = sw.outWaypointID;
        out.pathSwitches.push_back(pc);
    }

    // Checkpoints: glowing arches with a trigger across the road.
    {
        // One arch and one veil serve all the checkpoints, since their size depends on nothing but
        // the main road's half width.
        auto arch = std::make_shared<Mesh>(), sheet = std::make_shared<Mesh>();
        checkpointMeshes(L.halfWidth, pal.accent, *arch, *sheet);
        auto archMat = material(def.name + " checkpoint", true, false, 0);
        auto sheetMat = material(def.name + " checkpoint veil", true, true, 0);
        GameObject* cpRoot = scene.createObject("CheckPoints", mapObject);
        for (size_t i = 0; i < L.checkpoints.size(); ++i) {
            const CheckpointSpot& cp = L.checkpoints[i];
            GameObject* o = child(scene, "CheckPoint" + std::to_string(i), cpRoot, cp.at.pos,
                                  math::lookRotation(cp.at.forward));
            auto* box = o->addComponent<BoxCollider>();
            box->setTrigger(true);
            // One metre wider than the road on either side: a half width of 7 gives a box 16 wide.
            box->setSize(Vec3(L.halfWidth * 2 + 2, 8, 8));
            box->setCenter(Vec3(0, 4, 0));
            scene.createObject("Arch", o)->addComponent<MeshRenderer>(arch, archMat);
            scene.createObject("Veil", o)->addComponent<MeshRenderer>(sheet, sheetMat);
            // Has to follow the creation of Arch and Veil, because the recursion reaches the
            // children that exist at that moment. The pickups below depend on the same order.
            o->setLayerRecursively(CHECKPOINT_LAYER);
            map->checkPointList.push_back(o);
            // Counted per checkpoint although the mesh is shared, so the total reflects what is
            // drawn and not what is stored.
            triangles += arch->triangleCount() + sheet->triangleCount();
        }
    }

    // Pickups: a trigger a metre above the road, the model spinning inside it.
    {
        auto pickupMat = material(def.name + " pickup", true, false, 0);
        // Bottles a player would carry; the red one, worth more, a little bigger.
        auto blue = bottleMesh(Color{0.15f, 0.45f, 1.0f, 1}, 0.8f);
        auto red = bottleMesh(Color{1.0f, 0.18f, 0.12f, 1}, 0.95f);
        auto coin = coinMesh(0.4f);
        GameObject* pickRoot = scene.createObject("Pickups", root);
        int n = 0;
        for (const PickupSpot& p : L.pickups) {
            GameObject* o = child(scene, p.name, pickRoot, p.pos);
            auto* sphere = o->addComponent<SphereCollider>();
            sphere->setTrigger(true);
            sphere->setRadius(1.5f);
            GameObject* model = scene.createObject("Model", o);
            // The name picks the model: Dollar gets the coin, RedNitro the red bottle and any
            // other name the blue one. A new kind of pickup needs a case here or it will look like
            // a blue bottle.
            auto mesh = p.name == "Dollar" ? coin : (p.name == "RedNitro" ? red : blue);
            model->addComponent<MeshRenderer>(mesh, pickupMat);
            // Phases of 0, 0.37, 0.74 and so on keep neighbouring pickups from moving in step.
            model->addComponent<PickupSpinner>()->phase = 0.37f * n++;
            o->setLayerRecursively(PICKUP_LAYER);
            out.pickups.push_back(o);
            triangles += mesh->triangleCount();
        }
    }

    // The countdown camera's flight over the grid.
    {
        GameObject* o = scene.createObject("CameraPath", root);
        Path* p = o->addComponent<Path>();
        p->isDebug = false;
        p->defaultRadius = 3;
        for (const Vec3& w : L.cameraPath)
            p->waypointList.push_back(Waypoint{true, 3, w});
        // front() requires the layout to supply at least one camera point.
        o->transform().setPosition(L.cameraPath.front());
        out.cameraPath = p;
    }

    // Skid trails: flat dark strips the player's car shows while braking.
    {
        auto mesh = std::make_shared<Mesh>();
        MeshBuilder b(*mesh);
        // A strip 0.36 wide and 3.2 long, lifted 3 cm so that it does not fight for depth with a
        // surface at the object's origin.
        b.quadFacing(Vec3(-0.18f, 0.03f, -1.6f), Vec3(0.18f, 0.03f, -1.6f), Vec3(0.18f, 0.03f, 1.6f),
                     Vec3(-0.18f, 0.03f, 1.6f), UP, Color{0.04f, 0.04f, 0.04f, 0.85f});
        auto mat = material("skid trail", false, true, 0);
        // slots and names run in parallel, left before right. Both trails share one mesh and start
        // inactive at the start line until other code places and shows them.
        GameObject** slots[2] = {&out.leftTrail, &out.rightTrail};
        const char* names[2] = {LEFT_TRAIL_NAME, RIGHT_TRAIL_NAME};
        for (int k = 0; k < 2; ++k) {
            GameObject* o = child(scene, names[k], root, L.startLine.pos);
            o->addComponent<MeshRenderer>(mesh, mat);
            o->setActive(false);
            *slots[k] = o;
        }
    }

    // Light and atmosphere.
    {
        const Atmosphere& a = def.atmosphere;
        GameObject* sunObject = scene.createObject("Sun", root);
        sunObject->transform().setRotation(math::fromEuler(Vec3(a.sunElevation, a.sunAzimuth, 0)));
        Light* sun = sunObject->addComponent<Light>();
        sun->color = a.sunColor;
        sun->intensity = a.sunIntensity;
        out.sun = sun;
        RenderSettings* rs = scene.createObject("RenderSettings", root)->addComponent<RenderSettings>();
        rs->ambient = a.ambient;
        rs->fog = true;
        rs->fogColor = a.fogColor;
        rs->fogStart = a.fogStart;
        rs->fogEnd = a.fogEnd;
        rs->skyTop = a.skyTop;
        rs->skyHorizon = a.skyHorizon;
        // The ground colour comes from the palette, unlike the other settings here, which come
        // from the map's atmosphere.
        rs->groundColor = pal.ground;
        out.renderSettings = rs;
    }

    // The bulk of the buildings by the road, for the camera's rays: static
    // boxes, which live in the broadphase only, and nothing collides with
    // their layer. Made after the race's own objects, which stay as they were.
    for (int layer = 0; layer < 32; ++layer)
        Physics::ignoreLayerCollision(SOLID_LAYER, layer);
    GameObject* solids = scene.createObject("Solids", root);
    solids->setLayer(SOLID_LAYER);
    for (const SolidBox& b : ctx.solids) {
        if (!nearRoad(L, b)) continue;
        GameObject* o = child(scene, "Solid", solids, b.center, b.rotation);
        o->setLayer(SOLID_LAYER);
        o->addComponent<BoxCollider>()->setSize(b.half * 2.0f);
        // Keeps the accepted boxes alone, so this list matches the colliders one to one and
        // solidBoxes counts both.
        out.solids.push_back(b);
    }
    out.stats.solidBoxes = static_cast<int>(out.solids.size());

    // The navigation mesh over the main road.
    {
        NavMeshBuildResult nav;
        // Without a navigation system, or if the build fails, the reason is logged and kept in the
        // stats, but the city still counts as built: out.ok becomes true below. Code that needs
        // the mesh has to look at navMeshBuilt.
        if (Navigation* system = Navigation::system()) {
            nav = system->build(ctx.navVertices, ctx.navIndices);
        } else {
            nav.message = "no engine to build the navigation mesh in";
        }
        out.stats.navMeshBuilt = nav.success;
        out.stats.navMeshMilliseconds = nav.buildMilliseconds;
        out.stats.navMeshMessage = nav.message;
        if (!nav.success) Log::error(def.name + ": navigation mesh not built: " + nav.message);
    }

    out.minimap = std::make_shared<MinimapImage>(renderMinimap(L));

    out.stats.lapLength = L.main.length();
    out.stats.waypointCount = static_cast<int>(L.waypoints.size());
    out.stats.checkpointCount = static_cast<int>(L.checkpoints.size());
    out.stats.pickupCount = static_cast<int>(L.pickups.size());
    out.stats.barrierCount = static_cast<int>(ctx.barriers.size());
    out.stats.buildingCount = ctx.buildings;
    out.stats.triangleCount = triangles;
    // Three indices make a triangle, so 3000 indices count as 1000. The figure describes the
    // navigation mesh's input, not the drawn road.
    out.stats.roadTriangles = ctx.navIndices.size() / 3;
    // Taken after the navigation mesh and the minimap, so the time covers both.
    out.stats.buildMilliseconds = msSince(t0);
    out.ok = true;
    return out;
}

} // namespace nc::maps
