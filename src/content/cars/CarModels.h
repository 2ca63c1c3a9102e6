#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace nc::content {

// One cross-section of a car body, from the rear (first) to the nose (last).
// Heights are above the ground; the section is symmetric about x = 0.
struct BodyStation {
    float z;         // along the car, +z forward
    float halfWidth; // widest point of the section
    float floor;     // underside
    float belt;      // shoulder line: top of the doors, bonnet or deck
    float roof;      // top of the cabin; equal to belt where there is none
    float roofHalf;  // half width of the roof; negative: as wide as the shoulder
    // What the stretch from this section to the next one is: 'B' bodywork,
    // 'C' cabin (glass sides, painted roof), 'W' windscreen or rear window
    // (glass top and sides).
    char segment;
};

// A box added to the body: spoilers, intakes, mirrors, grilles, exhausts.
struct BodyPart {
    Vec3 center;
    Vec3 size;
    Vec4 color;      // white parts take the paint; dark parts stay dark
    float pitch = 0; // degrees about x (a raked wing)
};

enum class LampStyle { Strip, Round, Slit };

// Everything that makes one car model look like itself.
struct CarShape {
    std::string name;
    std::vector<BodyStation> stations;
    std::vector<BodyPart> parts;
    LampStyle lamps = LampStyle::Strip;
    float wheelRadius = 0.35f;
    float wheelWidth = 0.26f;
    float frontAxle = 1.35f; // z of the front wheel centres
    float rearAxle = -1.30f; // z of the rear wheel centres
    float trackHalf = 0.80f; // x of the wheel centres
    Vec4 rimColor{0.78f, 0.80f, 0.83f, 1};
    int spokes = 5;
    float mass = 1500;              // kg
    Vec3 centerOfMass{0, 0.32f, 0}; // low, between the axles
};

// The eleven shapes, by car index (CAR_NAME value); index 10 is the small
// generic car. Out-of-range indexes give the saloon's shape.
const CarShape& carShape(int car);

// The car's meshes in its own space (origin on the ground, centred).
struct CarMeshes {
    std::shared_ptr<Mesh> body;  // painted: white vertices take the paint colour
    std::shared_ptr<Mesh> glass; // dark tinted glass
    std::shared_ptr<Mesh> lamps; // emissive head and tail lamps
};
CarMeshes buildCarMeshes(const CarShape& shape);

// A wheel about the x axis through the origin, tyre and rim with spokes;
// `outward` is +1 for the right-hand wheels (rim facing +x), -1 for the left.
std::shared_ptr<Mesh> buildWheelMesh(const CarShape& shape, float outward);
// The spokes and hub on the wheel's outer face, drawn only near the camera.
std::shared_ptr<Mesh> buildRimMesh(const CarShape& shape, float outward);

// A cone of flame pointing backward (-z) from the origin, for the exhausts.
std::shared_ptr<Mesh> buildFlameMesh(float length, float radius, const Vec4& color);

// The body's extent: min and max corners over all sections and parts.
void bodyBounds(const CarShape& shape, Vec3& min, Vec3& max);

} // namespace nc::content
