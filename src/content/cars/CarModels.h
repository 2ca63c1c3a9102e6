#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace nc {
class Texture;
}

namespace nc::content {

// One cross-section of a car body, from the rear (first) to the nose (last).
// Heights are above the ground; the section is symmetric about x = 0.
struct BodyStation {
    float z;         // along the car, +z forward
    float halfWidth; // widest point of the section
    float floor;     // underside
    float belt;      // shoulder line: top of the doors, bonnet or deck
    float roof;      // top of the cabin; equal to belt where there is none
    float roofHalf;  // half width of the roof; negative: no cabin here
    // What the stretch from this section to the next one is: 'B' bodywork,
    // 'C' cabin (glass sides, painted roof), 'W' windscreen or rear window
    // (glass top and sides).
    char segment;
};

// A box added to the car: spoilers, intakes, mirrors, grilles, exhausts.
// White parts are bodywork and take the paint; coloured ones are trim.
struct BodyPart {
    Vec3 center;
    Vec3 size;
    Vec4 color;
    float pitch = 0; // degrees about x (a raked wing)
};

// How the lamps of a class look: the head lamps and the rear clusters.
enum class LampStyle {
    Strip, // slim swept bars front and back
    Round, // round head lamps, twin round tail lamps
    Slit,  // thin wedge slits, Y-shaped rear bars
    Bar,   // round head lamps, a light bar across the whole tail
};

// The front opening of a class.
enum class GrilleStyle {
    Wide,   // a broad grille between the lamps
    Tall,   // an upright chrome grille (saloon)
    Oval,   // an oval mouth low in the nose
    Intake, // no grille: a low dark intake and side ducts (mid and rear engines)
};

// Everything that makes one car model look like itself.
struct CarShape {
    std::string name;
    std::vector<BodyStation> stations;
    std::vector<BodyPart> parts;
    LampStyle lamps = LampStyle::Strip;
    GrilleStyle grille = GrilleStyle::Wide;
    float wheelRadius = 0.35f;
    float wheelWidth = 0.26f;
    float frontAxle = 1.35f; // z of the front wheel centres
    float rearAxle = -1.30f; // z of the rear wheel centres
    float trackHalf = 0.80f; // x of the wheel centres
    Vec4 rimColor{0.78f, 0.80f, 0.83f, 1};
    int spokes = 5;
    int exhausts = 2;               // tail pipes, split either side
    int deckVents = 0;              // louvres on an engine cover behind the cabin
    float mass = 1500;              // kg
    Vec3 centerOfMass{0, 0.32f, 0}; // low, between the axles
};

// The eleven shapes, by car index (CAR_NAME value); index 10 is the small
// generic car. Out-of-range indexes give the saloon's shape.
const CarShape& carShape(int car);

// The car's meshes in its own space (origin on the ground, centred), near
// and far. The far level keeps the silhouette and the lamps and drops the
// bevels, the trim and the mirrors.
struct CarMeshes {
    std::shared_ptr<Mesh> body;  // painted: white vertices take the paint colour
    std::shared_ptr<Mesh> glass; // dark tinted glass
    std::shared_ptr<Mesh> lamps; // emissive head and tail lamps, both levels
    std::shared_ptr<Mesh> trim;  // unpainted: grille, diffuser, chrome lines, arch liners
    std::shared_ptr<Mesh> farBody;
    std::shared_ptr<Mesh> farGlass;
};
CarMeshes buildCarMeshes(const CarShape& shape);

// A wheel about the x axis through the origin, tyre and sidewalls;
// `outward` is +1 for the right-hand wheels (rim facing +x), -1 for the left.
std::shared_ptr<Mesh> buildWheelMesh(const CarShape& shape, float outward);
// The same wheel with fewer sides, for the distance level.
std::shared_ptr<Mesh> buildFarWheelMesh(const CarShape& shape, float outward);
// The spokes and hub on the wheel's outer face, drawn only near the camera.
std::shared_ptr<Mesh> buildRimMesh(const CarShape& shape, float outward);

// Colours of a nitro flame from the exhaust to its tip (alpha fades it out).
struct FlameColors {
    Vec4 nozzle, middle, tip;
};
// A cone of flame along +z from the origin: the exhaust's own forward, which
// points out of the car.
std::shared_ptr<Mesh> buildFlameMesh(float length, float radius, const FlameColors& colors);

// A flat quad on the ground under the body, a little larger than it, with
// uvs for the contact shadow texture.
std::shared_ptr<Mesh> buildContactShadowMesh(const CarShape& shape);
// A soft dark blob: black, opaque in the middle, fading out to the edges.
std::shared_ptr<Texture> buildContactShadowTexture();

// The body's extent: min and max corners over all sections and parts.
void bodyBounds(const CarShape& shape, Vec3& min, Vec3& max);

} // namespace nc::content
