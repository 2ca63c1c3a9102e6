/*
 * Holds the six city circuits as plain data and hands them out by index. A builder function for
 * each city fills a default MapDefinition and returns it; all() runs the six builders once, on
 * first use, and keeps the results in a fixed order; mapDefinition() checks the index and returns
 * a reference into that list. Corners, water, sub-paths and landmarks share one (x, z) frame in
 * metres but are typed in separately, so moving a corner means checking whatever was placed beside
 * it.
 */
#include "content/maps/MapDefinition.h"

#include "engine/core/Log.h"

#include <cmath>

namespace nc::maps {

namespace {

// Maps 0..255 channels to the 0..1 floats of Color, so 51 becomes 0.2 and an omitted alpha becomes
// 1. Dividing by 255.0f matters: integer division would turn every value below 255 into 0. Nothing
// is clamped, so arguments have to stay in range.
constexpr Color rgb(int r, int g, int b, int a = 255) {
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Tokyo at night: tight blocks, a chicane on the top straight and one long
// straight under the elevated expressway.
MapDefinition tokyo() {
    MapDefinition d;
    d.id = 0;
    d.name = "Tokyo";
    d.style = CityStyle::Tokyo;
    d.roadWidth = 16;
    // Entries are x, z, radius and, if given, height; three values leave the height at 0. Each
    // corner's arc uses up radius * tan(turn / 2) of both edges that meet there, and the two arcs
    // on an edge must fit its length. From (640, 840) to (600, 806) is about 52 m; both ends turn
    // by about 40 degrees at radius 60 and take 22 m each, so 44 m fits.
    d.centre = {
        {140, 120, 40}, {540, 120, 30}, {540, 250, 30}, {690, 250, 30}, {690, 140, 32}, {900, 140, 45},
        {900, 840, 45}, {640, 840, 60}, {600, 806, 60}, {520, 806, 60}, {480, 840, 60}, {300, 840, 35},
        {300, 600, 35}, {140, 600, 40}, {140, 470, 50}, {172, 436, 50}, {172, 330, 50}, {140, 296, 50},
    };
    // The first corner turns by 90 degrees, so its arc ends one radius along the first edge, at x
    // = 180. The line is then at x = 330, well before the next arc begins at x = 510.
    d.startOffset = 150;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    // Both ends lie on the straight at x = 900, which runs from z = 185 to z = 795 between its two
    // 45 m arcs, so the deck stays clear of the bends.
    d.landmarks = {{LandmarkKind::Expressway, {900, 200}, {900, 780}, 13}};
    // A reference, so the assignments below land in d; a copy would be lost on return. The same
    // goes for the Atmosphere below.
    Palette& p = d.palette;
    p.ground = rgb(32, 32, 44);
    p.pavement = rgb(60, 60, 76);
    p.asphalt = rgb(34, 34, 44);
    p.marking = rgb(210, 215, 230);
    p.kerbA = rgb(230, 30, 150);
    p.kerbB = rgb(235, 235, 245);
    p.barrier = rgb(70, 72, 86);
    p.barrierTop = rgb(30, 230, 255);
    p.accent = rgb(255, 40, 170);
    p.glow = rgb(60, 235, 255);
    p.glow2 = rgb(255, 60, 190);
    p.water = rgb(20, 30, 60);
    p.facades = {rgb(28, 32, 54), rgb(40, 40, 58), rgb(50, 52, 70), rgb(22, 26, 44), rgb(60, 58, 78)};
    p.roofs = {rgb(30, 30, 40), rgb(45, 45, 55)};
    p.foliage = rgb(30, 60, 45);
    p.trunk = rgb(50, 40, 35);
    p.silhouetteNear = rgb(22, 20, 52);
    p.silhouetteFar = rgb(40, 30, 80);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(5, 8, 28);
    a.skyHorizon = rgb(50, 30, 90);
    a.fogColor = rgb(30, 22, 60);
    a.fogStart = 260;
    a.fogEnd = 1400;
    a.ambient = rgb(85, 85, 125);
    a.sunColor = rgb(150, 160, 230);
    a.sunIntensity = 0.55f;
    a.sunElevation = 40;
    a.sunAzimuth = 150;
    // The seeds differ from map to map: each is (id + 1) * 1001.
    d.seed = 1001;
    return d;
}

// Hanoi at golden hour: an old-quarter zig-zag, then sweepers round the lake.
MapDefinition hanoi() {
    MapDefinition d;
    d.id = 1;
    d.name = "Hanoi";
    d.style = CityStyle::Hanoi;
    d.roadWidth = 17;
    d.centre = {
        {330, 140, 30},  {600, 140, 28},  {600, 240, 28},  {740, 240, 28},  {740, 160, 40}, {920, 160, 120},
        {990, 560, 220}, {840, 900, 160}, {380, 940, 200}, {140, 720, 160}, {170, 330, 40}, {330, 330, 30},
    };
    d.startOffset = 110;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    // One closed body whose outline starts empty and is filled by the loop below, which relies on
    // this entry existing as water[0]. The width stays 0 because only rivers use it; 120 is the
    // building-free margin.
    d.water = {{{}, true, 0, 120}};
    // The lake: an ellipse round (570, 565).
    for (int i = 0; i < 32; ++i) {
        // Dividing by 32.0f keeps the fraction. Point 0 is (870, 565) and point 8, a quarter turn
        // on, is (570, 790). The loop stops one step short of a full turn, so the first point
        // isn't repeated in an outline that is already closed.
        float t = i / 32.0f * 2 * math::PI;
        d.water[0].points.push_back(Vec2(570 + 300 * std::cos(t), 565 + 225 * std::sin(t)));
    }
    // The island has to stay inside the ellipse above: its centre is only 40 m and 35 m off the
    // lake's centre, with half-axes of 300 m and 225 m, which leaves ample room for the 30 m
    // radius.
    d.landmarks = {{LandmarkKind::LakePavilion, {610, 600}, {0, 0}, 30}};
    Palette& p = d.palette;
    p.ground = rgb(120, 110, 80);
    p.pavement = rgb(180, 160, 120);
    p.asphalt = rgb(78, 74, 72);
    p.marking = rgb(240, 230, 200);
    p.kerbA = rgb(200, 40, 30);
    p.kerbB = rgb(245, 240, 225);
    p.barrier = rgb(205, 195, 170);
    p.barrierTop = rgb(190, 60, 40);
    p.accent = rgb(255, 190, 40);
    p.glow = rgb(255, 210, 120);
    p.glow2 = rgb(255, 120, 60);
    p.water = rgb(60, 115, 140);
    p.facades = {rgb(220, 160, 64),  rgb(240, 200, 90), rgb(236, 220, 170),
                 rgb(170, 190, 130), rgb(200, 120, 80), rgb(230, 180, 110)};
    p.roofs = {rgb(150, 64, 40), rgb(110, 80, 70), rgb(170, 90, 50)};
    p.foliage = rgb(70, 130, 50);
    p.trunk = rgb(90, 65, 45);
    p.silhouetteNear = rgb(170, 110, 80);
    p.silhouetteFar = rgb(215, 150, 100);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(90, 120, 180);
    a.skyHorizon = rgb(255, 185, 100);
    a.fogColor = rgb(240, 180, 115);
    a.fogStart = 300;
    a.fogEnd = 1500;
    a.ambient = rgb(130, 110, 95);
    a.sunColor = rgb(255, 200, 130);
    a.sunIntensity = 1.1f;
    a.sunElevation = 14;
    a.sunAzimuth = 60;
    d.seed = 2002;
    return d;
}

// New York on a bright day: the street grid's long straights and square
// corners, a riverside drive, and the suspension bridge over the river.
MapDefinition newYork() {
    MapDefinition d;
    d.id = 2;
    d.name = "New York";
    d.style = CityStyle::NewYork;
    d.roadWidth = 18;
    d.centre = {
        {140, 120, 45}, {760, 120, 45}, {760, 300, 40}, {920, 300, 45}, {920, 900, 50},
        {560, 900, 40}, {560, 700, 40}, {360, 700, 40}, {360, 900, 40}, {140, 900, 45},
    };
    d.startOffset = 200;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    // An open line along x = 1120 with width 260 covers x = 990 to 1250, and the 55 m margin
    // reaches back to x = 935. The riverside road at x = 920 is 18 m wide and ends at x = 929,
    // just short of that margin. Both ends of the line run far beyond the circuit.
    d.water = {{{{1120, -900}, {1120, 2200}}, false, 260, 55}};
    // The bridge crosses at z = 560 and reaches 15 m past each bank, from x = 975 to x = 1265.
    // Widening or moving the river means moving these ends too.
    d.landmarks = {{LandmarkKind::SuspensionBridge, {975, 560}, {1265, 560}, 0}};
    Palette& p = d.palette;
    p.ground = rgb(88, 88, 92);
    p.pavement = rgb(160, 158, 152);
    p.asphalt = rgb(55, 56, 60);
    p.marking = rgb(245, 245, 245);
    p.kerbA = rgb(230, 190, 30);
    p.kerbB = rgb(40, 40, 44);
    p.barrier = rgb(170, 172, 176);
    p.barrierTop = rgb(255, 205, 20);
    p.accent = rgb(255, 200, 20);
    p.glow = rgb(255, 230, 150);
    p.glow2 = rgb(255, 90, 60);
    p.water = rgb(50, 80, 105);
    p.facades = {rgb(140, 146, 154), rgb(110, 114, 122), rgb(160, 75, 58),  rgb(180, 92, 66),
                 rgb(200, 186, 158), rgb(90, 125, 160),  rgb(120, 150, 180)};
    p.roofs = {rgb(70, 72, 78), rgb(95, 90, 85)};
    p.foliage = rgb(60, 120, 55);
    p.trunk = rgb(80, 60, 45);
    p.silhouetteNear = rgb(120, 140, 165);
    p.silhouetteFar = rgb(160, 180, 205);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(50, 110, 215);
    a.skyHorizon = rgb(175, 210, 240);
    a.fogColor = rgb(185, 205, 228);
    a.fogStart = 400;
    a.fogEnd = 1800;
    a.ambient = rgb(115, 122, 140);
    a.sunColor = rgb(255, 248, 235);
    a.sunIntensity = 1.2f;
    a.sunElevation = 55;
    a.sunAzimuth = 25;
    d.seed = 3003;
    return d;
}

// Nevada at sunset: fast open sweepers over rises and dips, a casino strip
// on the start straight, mesas all round.
MapDefinition nevada() {
    MapDefinition d;
    d.id = 3;
    d.name = "Nevada";
    d.style = CityStyle::Nevada;
    d.roadWidth = 20;
    // Here the fourth value is used. Both corners of the first edge have height 0, which keeps the
    // start at ground level, while the other five lie between 2 and 11 m.
    d.centre = {
        {200, 220, 150, 0},  {900, 160, 250, 0},  {1150, 620, 300, 9}, {900, 1000, 200, 3},
        {560, 800, 160, 11}, {260, 1060, 150, 2}, {110, 620, 240, 8},
    };
    // The first corner turns by about 72 degrees, so its 150 m arc takes about 110 m of the edge
    // and the line falls roughly 310 m from the corner point.
    d.startOffset = 200;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    // The strip's points need not lie exactly on the road, since the nearest points of the centre
    // line are taken. The mesas go round the whole circuit, so their positions stay zero.
    d.landmarks = {{LandmarkKind::CasinoStrip, {560, 185}, {880, 165}, 0},
                   {LandmarkKind::Mesas, {0, 0}, {0, 0}, 0}};
    Palette& p = d.palette;
    p.ground = rgb(205, 150, 100);
    p.pavement = rgb(180, 140, 105);
    p.asphalt = rgb(70, 62, 64);
    p.marking = rgb(250, 230, 190);
    p.kerbA = rgb(210, 50, 40);
    p.kerbB = rgb(245, 235, 220);
    p.barrier = rgb(200, 190, 180);
    p.barrierTop = rgb(230, 90, 40);
    p.accent = rgb(255, 160, 40);
    p.glow = rgb(255, 200, 80);
    p.glow2 = rgb(255, 70, 200);
    p.water = rgb(60, 110, 140);
    p.facades = {rgb(230, 200, 160), rgb(200, 170, 140), rgb(120, 90, 130), rgb(240, 220, 190)};
    p.roofs = {rgb(150, 110, 80)};
    p.foliage = rgb(90, 120, 60);
    p.trunk = rgb(110, 90, 60);
    p.silhouetteNear = rgb(150, 70, 70);
    p.silhouetteFar = rgb(190, 100, 110);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(80, 45, 125);
    a.skyHorizon = rgb(255, 130, 60);
    a.fogColor = rgb(235, 140, 100);
    a.fogStart = 450;
    a.fogEnd = 1900;
    a.ambient = rgb(140, 100, 110);
    a.sunColor = rgb(255, 150, 90);
    a.sunIntensity = 1.0f;
    a.sunElevation = 8;
    a.sunAzimuth = 250;
    d.seed = 4004;
    return d;
}

// China in the evening: the river embankment straight, a hairpin, the
// traditional gate, and a narrow shortcut across the western loop.
MapDefinition china() {
    MapDefinition d;
    d.id = 4;
    d.name = "China";
    d.style = CityStyle::China;
    d.roadWidth = 18;
    // The corners at (1010, 160) and (1010, 100) make the hairpin: two 30 m radii use up the whole
    // 60 m edge, so neither can grow. The western loop leaves x = 300 where its first arc begins,
    // at z = 240, and returns where its last arc ends, at z = 540. Those are the fork and join of
    // the sub-path below, which runs 300 m straight where the loop takes about 491 m. Changing
    // these corners or radii means moving both points.
    d.centre = {
        {300, 700, 50},  {950, 700, 60}, {950, 380, 50}, {700, 380, 40}, {700, 160, 45}, {1010, 160, 30},
        {1010, 100, 30}, {300, 100, 50}, {300, 280, 40}, {170, 280, 40}, {170, 500, 40}, {300, 500, 40},
    };
    d.startOffset = 120;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    // Straight on where the main road swings west round the loop.
    d.subPaths = {{{300, 240}, {300, 540}, {}, 14}};
    // The water spans z = 755 to 975, and its 50 m margin starts at z = 705, just inside the edge
    // of the embankment road, whose centre line is at z = 700.
    d.water = {{{{-900, 865}, {2200, 865}}, false, 220, 50}};
    // The tower stands 135 m beyond the far bank. The gate sits on the first straight, past the
    // start line at x = 470 and before the arc that begins at x = 890.
    d.landmarks = {{LandmarkKind::SpiredTower, {640, 1110}, {0, 0}, 330},
                   {LandmarkKind::TraditionalGate, {800, 700}, {0, 0}, 0}};
    Palette& p = d.palette;
    p.ground = rgb(60, 70, 72);
    p.pavement = rgb(110, 112, 108);
    p.asphalt = rgb(48, 50, 54);
    p.marking = rgb(230, 230, 220);
    p.kerbA = rgb(200, 30, 30);
    p.kerbB = rgb(240, 200, 60);
    p.barrier = rgb(150, 40, 36);
    p.barrierTop = rgb(240, 190, 60);
    p.accent = rgb(230, 40, 40);
    p.glow = rgb(255, 200, 90);
    p.glow2 = rgb(255, 60, 50);
    p.water = rgb(25, 65, 75);
    p.facades = {rgb(50, 80, 90), rgb(70, 90, 96), rgb(100, 104, 108), rgb(40, 60, 70), rgb(130, 120, 110)};
    p.roofs = {rgb(40, 60, 55), rgb(150, 40, 35)};
    p.foliage = rgb(40, 90, 60);
    p.trunk = rgb(70, 50, 40);
    p.silhouetteNear = rgb(20, 55, 65);
    p.silhouetteFar = rgb(45, 90, 100);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(10, 40, 60);
    a.skyHorizon = rgb(80, 140, 140);
    a.fogColor = rgb(55, 100, 108);
    a.fogStart = 320;
    a.fogEnd = 1600;
    a.ambient = rgb(90, 110, 118);
    a.sunColor = rgb(255, 170, 110);
    a.sunIntensity = 0.7f;
    a.sunElevation = 6;
    a.sunAzimuth = 280;
    d.seed = 5005;
    return d;
}

// Paris on a spring morning: wide avenues, half way round the great
// roundabout, and a tree-lined boulevard back west.
MapDefinition paris() {
    MapDefinition d;
    d.id = 5;
    d.name = "Paris";
    d.style = CityStyle::Paris;
    d.roadWidth = 20;
    // The corners at (980, 1000) and (800, 1000) are 180 m apart with 90 m radii, so their arcs
    // meet with no straight between them and form a half circle round (890, 910). The roundabout
    // landmark below uses that same centre, so the three must move together.
    d.centre = {
        {330, 120, 60}, {980, 120, 60}, {980, 1000, 90}, {800, 1000, 90},
        {800, 640, 50}, {120, 640, 50}, {120, 330, 60},
    };
    // The first corner turns by only 45 degrees, so its arc takes about 25 m of the edge rather
    // than the full 60 m radius, and the line is at about x = 515.
    d.startOffset = 160;
    d.checkpointCount = 6;
    d.pickupGroups = 14;
    d.landmarks = {{LandmarkKind::LatticeTower, {470, 380}, {0, 0}, 240},
                   {LandmarkKind::RoundaboutIsland, {890, 910}, {0, 0}, 90},
                   {LandmarkKind::Boulevard, {770, 640}, {150, 640}, 0}};
    Palette& p = d.palette;
    p.ground = rgb(150, 145, 130);
    p.pavement = rgb(200, 192, 172);
    p.asphalt = rgb(80, 80, 86);
    p.marking = rgb(245, 245, 240);
    p.kerbA = rgb(40, 60, 140);
    p.kerbB = rgb(240, 240, 235);
    p.barrier = rgb(215, 205, 185);
    p.barrierTop = rgb(60, 80, 120);
    p.accent = rgb(40, 80, 200);
    p.glow = rgb(255, 235, 180);
    p.glow2 = rgb(120, 200, 255);
    p.water = rgb(80, 110, 120);
    p.facades = {rgb(232, 218, 186), rgb(222, 206, 170), rgb(238, 228, 204), rgb(215, 200, 168)};
    p.roofs = {rgb(106, 122, 142), rgb(92, 108, 128), rgb(120, 132, 150)};
    p.foliage = rgb(110, 170, 75);
    p.trunk = rgb(95, 75, 60);
    p.silhouetteNear = rgb(160, 180, 200);
    p.silhouetteFar = rgb(190, 205, 222);
    Atmosphere& a = d.atmosphere;
    a.skyTop = rgb(110, 160, 225);
    a.skyHorizon = rgb(215, 228, 240);
    a.fogColor = rgb(205, 218, 232);
    a.fogStart = 350;
    a.fogEnd = 1600;
    a.ambient = rgb(135, 140, 150);
    a.sunColor = rgb(255, 245, 225);
    a.sunIntensity = 1.1f;
    a.sunElevation = 28;
    a.sunAzimuth = 120;
    d.seed = 6006;
    return d;
}

// The list is built on the first call and lives until the program ends, so references into it stay
// valid and later calls cost nothing. The position in the list is what selects a map; the id field
// isn't consulted. A new city therefore goes at the index equal to its id, and
// MAP_DEFINITION_COUNT has to be raised by hand.
const std::vector<MapDefinition>& all() {
    static const std::vector<MapDefinition> maps = {tokyo(), hanoi(), newYork(), nevada(), china(), paris()};
    return maps;
}

} // namespace

const MapDefinition& mapDefinition(int mapId) {
    const auto& maps = all();
    // The lower bound is tested as well because a negative index would turn into a huge unsigned
    // one. With six maps, -1 and 6 both end up here.
    if (mapId < 0 || mapId >= static_cast<int>(maps.size())) {
        Log::warning("No map " + std::to_string(mapId) + "; building Tokyo instead");
        // The fallback keeps its own id of 0, so a caller can tell from the result that it didn't
        // get the map it asked for.
        return maps[0];
    }
    return maps[mapId];
}

} // namespace nc::maps
