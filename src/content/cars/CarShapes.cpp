/*
 * Holds the measurements from which each car is built and hands them out by car number. makeShapes
 * fills one block per car by hand, then a closing loop derives the wheel track and the centre of
 * mass from the stations and axles. carShape builds this table on its first call and returns
 * references into it, so callers share one constant copy. Lengths are in metres and masses in
 * kilograms, with x to the right, y up and z towards the nose; each station list runs from tail to
 * nose, and addNitro depends on that order.
 */
#include "content/cars/CarModels.h"

#include <algorithm>
#include <array>

namespace nc::content {

namespace {

// Given as the roof half width where a station has no cabin; in the tables below those are exactly
// the stations whose roof equals their belt.
constexpr float AUTO = -1.0f;
const Vec4 PAINT{1, 1, 1, 1};
const Vec4 DARK{0.08f, 0.08f, 0.09f, 1};
const Vec4 CARBON{0.14f, 0.14f, 0.15f, 1};
const Vec4 CHROME{0.82f, 0.84f, 0.87f, 1};
const Vec4 GOLD{0.85f, 0.68f, 0.25f, 1};
const Vec4 GUNMETAL{0.32f, 0.33f, 0.36f, 1};

// Keeps a station on one short line. The first one of car 0 is a slice 2.35 behind the origin,
// 1.72 wide (twice .86), from floor .32 up to .80, with belt and roof equal because there is no
// cabin.
BodyStation S(float z, float hw, float floor, float belt, float roof, float roofHalf, char seg) {
    return BodyStation{z, hw, floor, belt, roof, roofHalf, seg};
}

// An added box: its centre, its full size on each axis, its colour and an optional tilt. A box
// meant for both sides is pushed twice, with x mirrored.
BodyPart P(Vec3 c, Vec3 s, Vec4 color, float pitch = 0) {
    return BodyPart{c, s, color, pitch};
}

// Fields a block does not set keep the defaults of CarShape. The index of each block is the car
// number used everywhere else, so blocks cannot be reordered freely.
std::array<CarShape, 11> makeShapes() {
    std::array<CarShape, 11> cars;

    // 0: grand-tourer coupé with a long fastback.
    {
        CarShape& c = cars[0];
        // The name goes into the prefab path, the root object's name and the paint material's
        // name, so changing it also changes the path under which the car is found.
        c.name = "Aston_Martin_DB9";
        c.grille = GrilleStyle::Wide;
        // Only the stations at -1.05 and -0.15 rise above the belt. The roof line comes down to
        // the deck at -1.95 and to the bonnet at 0.55, and the long rear run makes the fastback.
        c.stations = {
            S(-2.35f, .86f, .32f, .80f, .80f, AUTO, 'B'),  S(-2.25f, .90f, .26f, .88f, .88f, AUTO, 'B'),
            S(-1.95f, .94f, .24f, .94f, .94f, AUTO, 'W'),  S(-1.05f, .95f, .23f, .93f, 1.26f, .58f, 'C'),
            S(-0.15f, .95f, .23f, .92f, 1.27f, .62f, 'W'), S(0.55f, .94f, .23f, .88f, .88f, AUTO, 'B'),
            S(1.70f, .90f, .24f, .80f, .80f, AUTO, 'B'),   S(2.20f, .84f, .27f, .70f, .70f, AUTO, 'B'),
            S(2.35f, .72f, .32f, .58f, .58f, AUTO, 'B')};
        // The axles do more than place the wheels: they also set the centre of mass, the weight
        // share of each axle and the range searched for the wheel track.
        c.frontAxle = 1.40f;
        c.rearAxle = -1.35f;
        c.wheelRadius = 0.36f;
        // Besides the rigid body, this sets how far the suspension sags and so where the wheel
        // colliders are mounted.
        c.mass = 1550;
        c.spokes = 10;
        // A ducktail lip on the boot.
        c.parts.push_back(P({0, 0.905f, -2.27f}, {1.45f, 0.03f, 0.14f}, PAINT, -8));
    }
    // 1: mid-engine supercar with dark side blades.
    {
        CarShape& c = cars[1];
        c.name = "Audi_R8";
        c.deckVents = 4;
        c.grille = GrilleStyle::Wide;
        c.exhausts = 4;
        // The raised stations at -0.55 and 0.15 sit further forward than on car 0, leaving a
        // longer deck behind the cabin.
        c.stations = {
            S(-2.22f, .88f, .30f, .84f, .84f, AUTO, 'B'), S(-2.10f, .93f, .26f, .90f, .90f, AUTO, 'B'),
            S(-1.45f, .96f, .24f, .96f, .96f, AUTO, 'W'), S(-0.55f, .96f, .23f, .95f, 1.24f, .56f, 'C'),
            S(0.15f, .96f, .23f, .93f, 1.25f, .60f, 'W'), S(0.95f, .95f, .23f, .82f, .82f, AUTO, 'B'),
            S(1.85f, .90f, .24f, .72f, .72f, AUTO, 'B'),  S(2.22f, .78f, .30f, .55f, .55f, AUTO, 'B')};
        c.frontAxle = 1.32f;
        c.rearAxle = -1.33f;
        c.wheelRadius = 0.35f;
        c.mass = 1520;
        c.spokes = 5;
        c.rimColor = GUNMETAL;
        // Each blade is centred at 0.955 and 0.05 thick, so it reaches 0.98 and stands 2 cm out
        // from the body side at 0.96.
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 0.955f, 0.55f, -0.75f}, {0.05f, 0.42f, 0.55f}, CARBON));
    }
    // 2: long, upright luxury saloon with a chrome grille.
    {
        // This entry also serves as the answer for invalid car numbers, so it has to stay at index
        // 2. It is the longest car, at 5.30, and the heaviest.
        CarShape& c = cars[2];
        c.name = "Bentley_V8";
        c.grille = GrilleStyle::Tall;
        c.lamps = LampStyle::Round;
        c.stations = {
            S(-2.65f, .90f, .34f, .96f, .96f, AUTO, 'B'),   S(-2.55f, .95f, .30f, 1.02f, 1.02f, AUTO, 'B'),
            S(-1.95f, .98f, .28f, 1.05f, 1.05f, AUTO, 'W'), S(-1.35f, .98f, .27f, 1.04f, 1.46f, .70f, 'C'),
            S(0.55f, .98f, .27f, 1.02f, 1.48f, .72f, 'W'),  S(1.25f, .98f, .27f, 1.00f, 1.00f, AUTO, 'B'),
            S(2.35f, .96f, .29f, .94f, .94f, AUTO, 'B'),    S(2.65f, .88f, .33f, .80f, .80f, AUTO, 'B')};
        c.frontAxle = 1.65f;
        c.rearAxle = -1.50f;
        c.wheelRadius = 0.37f;
        c.mass = 1700;
        c.spokes = 7;
        c.parts.push_back(P({0, 1.055f, -2.20f}, {1.2f, 0.02f, 0.2f}, CHROME));
    }
    // 3: low, rounded mid-engine berlinetta.
    {
        CarShape& c = cars[3];
        c.name = "Ferrari_458";
        c.deckVents = 3;
        c.grille = GrilleStyle::Intake;
        // The belt drops from .90 at the windscreen end of the cabin to .46 at the nose, while the
        // floor hardly changes, which gives the low front.
        c.stations = {
            S(-2.27f, .89f, .30f, .80f, .80f, AUTO, 'B'), S(-2.12f, .94f, .26f, .88f, .88f, AUTO, 'B'),
            S(-1.50f, .97f, .24f, .93f, .93f, AUTO, 'W'), S(-0.50f, .97f, .22f, .92f, 1.19f, .52f, 'C'),
            S(0.15f, .97f, .22f, .90f, 1.20f, .55f, 'W'), S(1.00f, .95f, .22f, .76f, .76f, AUTO, 'B'),
            S(1.90f, .88f, .22f, .62f, .62f, AUTO, 'B'),  S(2.27f, .72f, .26f, .46f, .46f, AUTO, 'B')};
        c.frontAxle = 1.35f;
        c.rearAxle = -1.30f;
        c.wheelRadius = 0.35f;
        c.mass = 1480;
        c.spokes = 5;
        c.parts.push_back(P({0, 0.90f, -2.10f}, {1.3f, 0.04f, 0.22f}, PAINT, -6));
    }
    // 4: the angular wedge.
    {
        CarShape& c = cars[4];
        c.name = "Lamborghini_LP560";
        c.deckVents = 5;
        c.grille = GrilleStyle::Intake;
        c.lamps = LampStyle::Slit;
        // Seven stations are enough here; the lists vary from six to nine, and the code in this
        // table works with any number of them. Few slices in front of the cabin keep the wedge
        // flat.
        c.stations = {
            S(-2.18f, .94f, .28f, .86f, .86f, AUTO, 'B'), S(-2.05f, .98f, .26f, .90f, .90f, AUTO, 'B'),
            S(-1.35f, 1.0f, .24f, .92f, .92f, AUTO, 'W'), S(-0.45f, 1.0f, .22f, .90f, 1.16f, .55f, 'C'),
            S(0.05f, 1.0f, .22f, .86f, 1.17f, .58f, 'W'), S(1.15f, .98f, .22f, .68f, .68f, AUTO, 'B'),
            S(2.18f, .86f, .22f, .42f, .42f, AUTO, 'B')};
        c.frontAxle = 1.30f;
        c.rearAxle = -1.30f;
        c.wheelRadius = 0.35f;
        c.mass = 1500;
        c.spokes = 5;
        c.rimColor = GUNMETAL;
        // Centred at 0.99 and 0.06 thick, these reach 1.02, so the dark panel shows 2 cm outside
        // the body at 1.0.
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 0.99f, 0.62f, -0.85f}, {0.06f, 0.26f, 0.6f}, DARK));
    }
    // 5: the extreme wedge with a fin and a big wing.
    {
        CarShape& c = cars[5];
        c.name = "Lamborghini_Veneno";
        c.deckVents = 5;
        c.grille = GrilleStyle::Intake;
        c.lamps = LampStyle::Slit;
        c.stations = {
            S(-2.50f, .95f, .30f, .88f, .88f, AUTO, 'B'),  S(-2.30f, 1.02f, .26f, .92f, .92f, AUTO, 'B'),
            S(-1.40f, 1.02f, .24f, .94f, .94f, AUTO, 'W'), S(-0.40f, 1.02f, .22f, .90f, 1.15f, .52f, 'C'),
            S(0.05f, 1.0f, .22f, .84f, 1.16f, .55f, 'W'),  S(1.20f, .98f, .20f, .62f, .62f, AUTO, 'B'),
            S(2.30f, .92f, .18f, .36f, .36f, AUTO, 'B'),   S(2.50f, .86f, .18f, .26f, .26f, AUTO, 'B')};
        c.frontAxle = 1.45f;
        c.rearAxle = -1.45f;
        c.wheelRadius = 0.36f;
        c.mass = 1490;
        c.spokes = 10;
        c.rimColor = CARBON;
        c.parts.push_back(P({0, 1.30f, -2.22f}, {1.9f, 0.05f, 0.45f}, PAINT, -8));
        // The struts run from y 0.93 to 1.27: from about deck height, .92 to .94 here, up to the
        // underside of the wing centred at 1.30.
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 0.55f, 1.10f, -2.15f}, {0.05f, 0.34f, 0.25f}, CARBON));
        // The fin spans z -1.95 to -0.75 and y 0.92 to 1.18, so it rises out of the deck to
        // roughly the height of the roof.
        c.parts.push_back(P({0, 1.05f, -1.35f}, {0.04f, 0.26f, 1.2f}, PAINT));
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 1.01f, 0.55f, -0.9f}, {0.05f, 0.3f, 0.7f}, DARK));
    }
    // 6: wedge with a glass bubble canopy.
    {
        CarShape& c = cars[6];
        c.name = "Marussia_B2";
        c.deckVents = 3;
        c.grille = GrilleStyle::Intake;
        // The only car without a 'C' station: both raised ones carry 'W'.
        c.stations = {
            S(-2.27f, .92f, .30f, .86f, .86f, AUTO, 'B'), S(-2.10f, .97f, .26f, .90f, .90f, AUTO, 'B'),
            S(-1.40f, .97f, .24f, .92f, .92f, AUTO, 'W'), S(-0.60f, .97f, .24f, .90f, 1.20f, .50f, 'W'),
            S(0.20f, .97f, .24f, .88f, 1.21f, .52f, 'W'), S(1.05f, .95f, .24f, .74f, .74f, AUTO, 'B'),
            S(2.10f, .90f, .25f, .56f, .56f, AUTO, 'B'),  S(2.27f, .82f, .30f, .50f, .50f, AUTO, 'B')};
        c.frontAxle = 1.35f;
        c.rearAxle = -1.35f;
        c.wheelRadius = 0.35f;
        c.mass = 1450;
        c.spokes = 7;
        c.rimColor = GOLD;
        // A painted spine on the cabin roof. It covers y 1.195 to 1.235 around a roof at 1.20 to
        // 1.21, and from z -0.95 to 0.55 it overhangs the two raised stations by 0.35 at each end.
        c.parts.push_back(P({0, 1.215f, -0.2f}, {0.14f, 0.04f, 1.5f}, PAINT));
        c.parts.push_back(P({0, 0.93f, -2.15f}, {1.6f, 0.06f, 0.2f}, PAINT, -12));
    }
    // 7: four-seat long-bonnet grand tourer with an oval grille.
    {
        CarShape& c = cars[7];
        c.name = "Maserati_GranTurismo";
        c.grille = GrilleStyle::Oval;
        c.exhausts = 4;
        // The only car with no added boxes; its parts list stays empty.
        c.stations = {
            S(-2.44f, .88f, .32f, .88f, .88f, AUTO, 'B'), S(-2.32f, .93f, .28f, .94f, .94f, AUTO, 'B'),
            S(-1.90f, .96f, .26f, .98f, .98f, AUTO, 'W'), S(-1.25f, .96f, .25f, .97f, 1.33f, .62f, 'C'),
            S(0.10f, .96f, .25f, .95f, 1.35f, .66f, 'W'), S(0.80f, .96f, .25f, .90f, .90f, AUTO, 'B'),
            S(2.05f, .93f, .27f, .80f, .80f, AUTO, 'B'),  S(2.44f, .82f, .32f, .62f, .62f, AUTO, 'B')};
        c.frontAxle = 1.50f;
        c.rearAxle = -1.45f;
        c.wheelRadius = 0.36f;
        c.mass = 1650;
        c.spokes = 7;
    }
    // 8: the longest bonnet, cabin far back over the rear axle.
    {
        CarShape& c = cars[8];
        c.name = "Mercedes_Benz_SLS";
        c.grille = GrilleStyle::Wide;
        c.exhausts = 4;
        // The rear raised station is at -1.30, exactly over the rear axle, and the bonnet runs
        // from 0.15 to 2.32, against 0.55 to 2.35 on car 0.
        c.stations = {
            S(-2.32f, .89f, .32f, .84f, .84f, AUTO, 'B'),  S(-2.20f, .94f, .28f, .90f, .90f, AUTO, 'B'),
            S(-1.95f, .97f, .26f, .93f, .93f, AUTO, 'W'),  S(-1.30f, .97f, .25f, .92f, 1.25f, .58f, 'C'),
            S(-0.55f, .97f, .25f, .91f, 1.26f, .62f, 'W'), S(0.15f, .97f, .25f, .88f, .88f, AUTO, 'B'),
            S(1.90f, .94f, .27f, .82f, .82f, AUTO, 'B'),   S(2.32f, .84f, .32f, .64f, .64f, AUTO, 'B')};
        c.frontAxle = 1.40f;
        c.rearAxle = -1.30f;
        c.wheelRadius = 0.36f;
        c.mass = 1620;
        c.spokes = 5;
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 0.35f, 0.875f, 1.0f}, {0.22f, 0.03f, 0.5f}, DARK));
        // The trim reaches 0.985, about 3 cm outside the body, which is between .97 and .94 wide
        // on each side here.
        for (float side : {-1.0f, 1.0f})
            c.parts.push_back(P({side * 0.96f, 0.62f, 1.05f}, {0.05f, 0.12f, 0.35f}, CHROME));
    }
    // 9: the rounded rear-engine coupé with round headlamps.
    {
        CarShape& c = cars[9];
        c.name = "Porsche_911";
        c.deckVents = 4;
        c.lamps = LampStyle::Bar;
        c.grille = GrilleStyle::Intake;
        c.stations = {
            // The roof runs down over the engine to the tail in one curve.
            S(-2.25f, .84f, .34f, .72f, .72f, AUTO, 'B'),  S(-2.12f, .88f, .30f, .80f, .80f, AUTO, 'B'),
            S(-1.75f, .91f, .28f, .86f, .96f, .46f, 'B'),  S(-1.30f, .92f, .27f, .90f, 1.13f, .52f, 'W'),
            S(-0.65f, .92f, .27f, .92f, 1.29f, .58f, 'C'), S(0.00f, .92f, .27f, .90f, 1.30f, .60f, 'W'),
            S(0.62f, .90f, .27f, .84f, .84f, AUTO, 'B'),   S(1.75f, .86f, .28f, .68f, .68f, AUTO, 'B'),
            S(2.25f, .76f, .33f, .52f, .52f, AUTO, 'B')};
        c.frontAxle = 1.30f;
        // The engine's place plays no part in the balance: the centre of mass follows from the
        // axles alone, here at z 0.175, a little ahead of their middle like on every other car.
        c.rearAxle = -1.15f;
        c.wheelRadius = 0.35f;
        c.mass = 1420;
        c.spokes = 5;
        c.parts.push_back(P({0, 0.89f, -2.0f}, {1.3f, 0.03f, 0.22f}, PAINT, -10));
    }
    // 10: the small generic hatchback.
    {
        CarShape& c = cars[10];
        c.name = "OTO";
        c.grille = GrilleStyle::Wide;
        c.exhausts = 1;
        // The roof is already at 1.45 only 0.15 ahead of the tail, which gives the upright hatch.
        c.stations = {
            S(-1.90f, .80f, .32f, .95f, .95f, AUTO, 'W'), S(-1.75f, .83f, .30f, .98f, 1.45f, .68f, 'C'),
            S(0.35f, .84f, .30f, .94f, 1.50f, .70f, 'W'), S(1.05f, .84f, .30f, .84f, .84f, AUTO, 'B'),
            S(1.75f, .80f, .32f, .72f, .72f, AUTO, 'B'),  S(1.90f, .72f, .34f, .62f, .62f, AUTO, 'B')};
        c.frontAxle = 1.20f;
        c.rearAxle = -1.20f;
        c.wheelRadius = 0.31f;
        // The only car that sets its own wheel width; it also feeds the track computed at the end.
        c.wheelWidth = 0.21f;
        c.mass = 1400;
        c.spokes = 4;
        c.rimColor = Vec4(0.6f, 0.6f, 0.62f, 1);
        c.parts.push_back(P({0, 1.48f, -1.70f}, {1.2f, 0.05f, 0.18f}, PAINT, -5));
    }

    for (CarShape& c : cars) {
        // Wheels sit just inside the body sides so the arches show them.
        float narrowest = 10;
        // Only stations within half a metre of the stretch between the axles count, so the
        // tapering tail and nose do not pull the wheels inward. For car 10 that is -1.70 to 1.70,
        // which leaves .84 as the narrowest. The start value of 10 is wider than any body; with no
        // station in range it would remain and throw the wheels far out.
        for (const BodyStation& s : c.stations)
            if (s.z > c.rearAxle - 0.5f && s.z < c.frontAxle + 0.5f)
                narrowest = std::min(narrowest, s.halfWidth);
        // From the body side to the middle of the wheel: car 10 gets 0.84 - 0.105 - 0.01 = 0.725,
        // so the outer face of the wheel is 1 cm inside the narrowest side.
        c.trackHalf = narrowest - c.wheelWidth * 0.5f - 0.01f;
        // For car 0 this is z 0.025 + 0.1 = 0.125, which puts a little more than half the weight
        // on the front axle. It must run after both axles are set.
        c.centerOfMass = Vec3(0, 0.30f, (c.frontAxle + c.rearAxle) * 0.5f + 0.1f);
    }
    return cars;
}

} // namespace

const CarShape& carShape(int car) {
    // Built once and never changed afterwards, so a returned reference stays valid until the
    // program ends.
    static const std::array<CarShape, 11> shapes = makeShapes();
    // Any number outside the table gives the saloon rather than reading past the array.
    if (car < 0 || car >= 11) return shapes[2];
    return shapes[car];
}

} // namespace nc::content
