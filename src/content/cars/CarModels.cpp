#include "content/cars/CarModels.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {

const Vec4 WHITE{1, 1, 1, 1};
const Vec4 UNDERSIDE{0.10f, 0.10f, 0.11f, 1};
const Vec4 GLASS{1, 1, 1, 1};
const Vec4 HEADLAMP{1.0f, 0.97f, 0.86f, 1};
const Vec4 DAYLIGHT{0.80f, 0.92f, 1.0f, 1};
const Vec4 TAILLAMP{0.98f, 0.10f, 0.07f, 1};
const Vec4 TAIL_DIM{0.55f, 0.03f, 0.03f, 1};
const Vec4 REVERSE{0.92f, 0.92f, 0.9f, 1};
const Vec4 INDICATOR{1.0f, 0.55f, 0.08f, 1};
const Vec4 TYRE{0.085f, 0.085f, 0.09f, 1};
const Vec4 SIDEWALL{0.15f, 0.15f, 0.16f, 1};
const Vec4 HUB_DARK{0.16f, 0.16f, 0.17f, 1};
// Trim: these stay their own colour whatever the paint, so they outline a black car.
const Vec4 CHROME{0.78f, 0.80f, 0.84f, 1};
const Vec4 SATIN{0.42f, 0.44f, 0.47f, 1};
const Vec4 GRILLE{0.05f, 0.05f, 0.06f, 1};
const Vec4 PLASTIC{0.17f, 0.17f, 0.18f, 1};
const Vec4 LINER{0.04f, 0.04f, 0.045f, 1};
const Vec4 PLATE{0.80f, 0.80f, 0.76f, 1};
const Vec4 MIRROR_GLASS{0.55f, 0.62f, 0.70f, 1};

constexpr float DEGENERATE = 1e-7f;
constexpr float CROWN = 0.035f; // how much a bonnet or deck rises to its middle
constexpr int NEAR_TYRE_SIDES = 16;
constexpr int FAR_TYRE_SIDES = 8;

// Three corners sharing the face's normal, so the triangle shades flat.
void appendFlat(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Vec4& color) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// One flat triangle facing away from `inside`.
void addTri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& inside) {
    Vec3 n = glm::cross(b - a, c - a);
    float area = glm::length(n);
    if (area < DEGENERATE) return;
    n /= area;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    appendFlat(m, a, b, c, n, color);
}

// One flat triangle whose front is given by its winding (cross(b - a, c - a)
// points out), for surfaces built in a known order where an inside point
// could mislead: the skin turns concave at the wings and the shoulders.
void addWound(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
    Vec3 n = glm::cross(b - a, c - a);
    float area = glm::length(n);
    if (area < DEGENERATE) return;
    n /= area;
    appendFlat(m, a, b, c, n, color);
}

void addWoundQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
    addWound(m, a, b, c, color);
    addWound(m, a, c, d, color);
}

void addQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color,
             const Vec3& inside) {
    addTri(m, a, b, c, color, inside);
    addTri(m, a, c, d, color, inside);
}

// A box, optionally pitched about x, in flat triangles.
void addBox(Mesh& m, const Vec3& center, const Vec3& size, const Vec4& color, float pitchDegrees = 0) {
    Vec3 h = size * 0.5f;
    Quat q = math::angleAxis(pitchDegrees, Vec3(1, 0, 0));
    Vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = center + q * local;
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        addQuad(m, c[f[0]], c[f[1]], c[f[2]], c[f[3]], color, center);
}

// A flat rectangle across the car (in a plane of constant z) facing `facing`
// on z: the front and rear faces' lamps, grilles and plates.
void addPanel(Mesh& m, const Vec3& center, float halfWidth, float halfHeight, float facing,
              const Vec4& color) {
    Vec3 a = center + Vec3(-halfWidth, -halfHeight, 0), b = center + Vec3(-halfWidth, halfHeight, 0);
    Vec3 c = center + Vec3(halfWidth, halfHeight, 0), d = center + Vec3(halfWidth, -halfHeight, 0);
    addQuad(m, a, b, c, d, color, center - Vec3(0, 0, facing));
}

// A flat polygon in a plane of constant z, scaled to an ellipse.
void addDisc(Mesh& m, const Vec3& center, float rx, float ry, int sides, float facing, const Vec4& color) {
    Vec3 inside = center - Vec3(0, 0, facing);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides, a1 = 2 * math::PI * (i + 1) / sides;
        addTri(m, center, center + Vec3(rx * std::cos(a0), ry * std::sin(a0), 0),
               center + Vec3(rx * std::cos(a1), ry * std::sin(a1), 0), color, inside);
    }
}

// A flat disc sector in the plane x = x0 facing `outward` (+1 / -1 on x).
void addDiscSector(Mesh& m, float x0, float r0, float r1, float a0, float a1, const Vec4& color,
                   float outward) {
    Vec3 p0(x0, r0 * std::cos(a0), r0 * std::sin(a0));
    Vec3 p1(x0, r1 * std::cos(a0), r1 * std::sin(a0));
    Vec3 p2(x0, r1 * std::cos(a1), r1 * std::sin(a1));
    Vec3 p3(x0, r0 * std::cos(a1), r0 * std::sin(a1));
    Vec3 inside(x0 - outward, 0, 0);
    if (r0 < 1e-4f)
        addTri(m, p0, p1, p2, color, inside);
    else
        addQuad(m, p0, p1, p2, p3, color, inside);
}

bool hasCabin(const BodyStation& s) {
    return s.roofHalf >= 0 && s.roof > s.belt + 0.02f;
}

// The right half of a cross-section, from the middle of the underside up
// to the middle of the roof. The near level bevels every turn of the body:
// a chamfered sill, the widest waist, a shoulder crease, a rounded top of
// the door and a roof edge, so light shows where the body turns.
std::vector<Vec3> halfSection(const BodyStation& s, bool near, float wing) {
    float hw = s.halfWidth;
    // Over a wheel the wings may stand above a low bonnet.
    float shoulder = std::max(s.belt, wing);
    float d = std::max(shoulder - s.floor, 0.05f);
    bool cabin = hasCabin(s);
    float rh = cabin ? std::min(s.roofHalf, hw * 0.84f) : 0;
    float z = s.z;
    if (!near) {
        Vec3 top = cabin ? Vec3(rh, s.roof, z) : Vec3(hw * 0.55f, s.belt + CROWN, z);
        return {Vec3(hw * 0.86f, s.floor, z), Vec3(hw, s.floor + 0.4f * d, z), Vec3(hw * 0.92f, shoulder, z),
                top};
    }
    std::vector<Vec3> p = {
        Vec3(hw * 0.84f, s.floor, z),               // underside edge
        Vec3(hw * 0.975f, s.floor + 0.12f * d, z),  // sill
        Vec3(hw, s.floor + 0.45f * d, z),           // waist
        Vec3(hw * 0.985f, shoulder - 0.10f * d, z), // shoulder crease
        Vec3(hw * 0.93f, shoulder, z),              // top of the shoulder
        Vec3(hw * 0.86f, shoulder + 0.012f, z),     // foot of the glass
    };
    if (cabin) {
        float h = s.roof - s.belt;
        p.push_back(Vec3(rh, s.roof - std::min(0.05f, 0.2f * h), z)); // roof edge
        p.push_back(Vec3(rh * 0.8f, s.roof, z));
    } else {
        p.push_back(Vec3(hw * 0.78f, std::max(s.belt + CROWN * 0.7f, shoulder - 0.02f), z));
        p.push_back(Vec3(hw * 0.68f, s.belt + CROWN, z));
    }
    return p;
}

// The edge of a half-section that is side glass over a cabin stretch.
int sideGlassEdge(bool near) {
    return near ? 5 : 2;
}

// One closed cross-section: the right half, then the left half mirrored.
struct Section {
    float z;
    char segment;
    float floor, top;
    bool arch; // the floor is raised over a wheel here
    std::vector<Vec3> p;
};

std::vector<Vec3> fullLoop(const std::vector<Vec3>& half) {
    std::vector<Vec3> loop = half;
    for (size_t i = half.size(); i-- > 0;)
        loop.push_back(Vec3(-half[i].x, half[i].y, half[i].z));
    return loop;
}

struct ArchCut {
    float floor; // raised underside over the wheel, or -1
    float flare; // extra half width of the wheel haunch
    float wing;  // the lowest the shoulder may be over the wheel, or -1
};

ArchCut archAt(const CarShape& shape, float z, float belt, bool near) {
    ArchCut cut{-1, 0, -1};
    float r = shape.wheelRadius;
    for (float axle : {shape.rearAxle, shape.frontAxle}) {
        float dz = std::fabs(z - axle);
        // The wing keeps a hand's width over the tyre however low the bonnet;
        // the arch stays under the bonnet, which the underside spans.
        float wr = r + 0.1f;
        if (dz < wr) cut.wing = std::max(cut.wing, r + std::sqrt(wr * wr - dz * dz));
        if (near) {
            float ra = r + 0.07f;
            if (dz <= ra + 1e-4f) {
                float f = r + std::sqrt(std::max(ra * ra - dz * dz, 0.0f));
                cut.floor = std::max(cut.floor, std::min(f, belt - 0.1f));
            }
            float u = dz / (ra + 0.3f);
            if (u < 1) cut.flare = std::max(cut.flare, 0.03f * (1 - u * u));
        } else if (dz < r * 0.6f) {
            cut.floor = std::max(cut.floor, std::min(2 * r + 0.05f, belt - 0.12f));
        }
    }
    return cut;
}

BodyStation withArch(BodyStation s, const ArchCut& cut) {
    if (cut.floor > s.floor) s.floor = cut.floor;
    s.halfWidth += cut.flare;
    return s;
}

// The body's sections with the wheel arches cut in: over each axle the
// floor follows a circle round the tyre (a square notch on the far level)
// and the sides swell into haunches.
std::vector<Section> sections(const CarShape& shape, bool near) {
    const auto& base = shape.stations;
    std::vector<float> zs;
    for (const BodyStation& s : base)
        zs.push_back(s.z);
    float r = shape.wheelRadius;
    for (float axle : {shape.rearAxle, shape.frontAxle}) {
        if (near) {
            float ra = r + 0.07f;
            for (float dz :
                 {-ra - 0.015f, -ra, -0.8f * ra, -0.45f * ra, 0.0f, 0.45f * ra, 0.8f * ra, ra, ra + 0.015f})
                zs.push_back(axle + dz);
        } else {
            for (float dz : {-r - 0.08f, -r * 0.55f, r * 0.55f, r + 0.08f})
                zs.push_back(axle + dz);
        }
    }
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
             zs.end());

    std::vector<Section> out;
    for (float z : zs) {
        if (z < base.front().z - 1e-4f || z > base.back().z + 1e-4f) continue;
        size_t i = 0;
        while (i + 2 < base.size() && z > base[i + 1].z - 1e-4f)
            ++i;
        const BodyStation& a = base[i];
        const BodyStation& b = base[i + 1];
        float t = std::clamp((z - a.z) / std::max(b.z - a.z, 1e-4f), 0.0f, 1.0f);
        // The last station starts no stretch of its own.
        bool atEnd = t > 1 - 1e-4f;
        float belt = a.belt + (b.belt - a.belt) * t;
        ArchCut cut = archAt(shape, z, belt, near);
        std::vector<Vec3> pa = halfSection(withArch(a, cut), near, cut.wing);
        std::vector<Vec3> pb = halfSection(withArch(b, cut), near, cut.wing);
        Section s;
        s.z = z;
        s.segment = atEnd ? b.segment : a.segment;
        s.arch = cut.floor > std::min(a.floor, b.floor) + 0.02f;
        s.p.resize(pa.size());
        for (size_t k = 0; k < pa.size(); ++k) {
            s.p[k] = pa[k] + (pb[k] - pa[k]) * t;
            s.p[k].z = z;
        }
        s.floor = s.p.front().y;
        s.top = s.p.back().y;
        s.p = fullLoop(s.p);
        out.push_back(std::move(s));
    }
    return out;
}

// The skin between the sections, painted, with glass where the cabin is,
// and the nose and tail faces.
// The loop runs up the right side, across the top and down the left, and
// the sections go from the tail to the nose, so a quad from one section to
// the next in loop order always faces out.
void addSkin(Mesh& body, Mesh& glass, const std::vector<Section>& secs, bool near) {
    const int n = static_cast<int>(secs.front().p.size());
    const int half = n / 2;
    const int glassEdge = sideGlassEdge(near);
    for (size_t i = 0; i + 1 < secs.size(); ++i) {
        const Section& a = secs[i];
        const Section& b = secs[i + 1];
        char seg = a.segment;
        for (int e = 0; e < n; ++e) {
            int f = (e + 1) % n;
            bool under = e == n - 1;
            bool roof = e == half - 1;
            bool side = e == glassEdge || e == n - 2 - glassEdge;
            bool isGlass = (side && seg != 'B') || (roof && seg == 'W');
            addWoundQuad(isGlass ? glass : body, a.p[e], a.p[f], b.p[f], b.p[e],
                         isGlass ? GLASS : (under ? UNDERSIDE : WHITE));
        }
    }
    // The nose faces forward in loop order, the tail against it.
    for (size_t idx : {size_t(0), secs.size() - 1}) {
        const Section& s = secs[idx];
        Vec3 c(0, (s.floor + s.top) * 0.5f, s.z);
        for (int e = 0; e < n; ++e) {
            const Vec3& p = s.p[e];
            const Vec3& q = s.p[(e + 1) % n];
            if (idx == 0)
                addWound(body, c, q, p, WHITE);
            else
                addWound(body, c, p, q, WHITE);
        }
    }
}

Vec3 mirrored(const Vec3& p) {
    return Vec3(-p.x, p.y, p.z);
}

// A strip laid just proud of the skin along one edge of the sections, on
// both sides: from `from` to `to` of the edge (0..1).
void addSideStrip(Mesh& trim, const std::vector<Section>& secs, int edge, float from, float to,
                  const Vec4& color, bool (*wanted)(const Section&, const Section&)) {
    for (size_t i = 0; i + 1 < secs.size(); ++i) {
        const Section& a = secs[i];
        const Section& b = secs[i + 1];
        if (!wanted(a, b)) continue;
        auto at = [edge](const Section& s, float t) {
            Vec3 p = s.p[edge] + (s.p[edge + 1] - s.p[edge]) * t;
            return p + Vec3(0.006f, 0.002f, 0);
        };
        Vec3 p0 = at(a, from), p1 = at(a, to), p2 = at(b, to), p3 = at(b, from);
        // Mirroring turns the winding round.
        addWoundQuad(trim, p0, p1, p2, p3, color);
        addWoundQuad(trim, mirrored(p0), mirrored(p3), mirrored(p2), mirrored(p1), color);
    }
}

const BodyStation& stationAt(const CarShape& shape, float z) {
    const auto& st = shape.stations;
    for (size_t i = 0; i + 1 < st.size(); ++i)
        if (z < st[i + 1].z) return st[i];
    return st.back();
}

// The windscreen's foot: where the last glass stretch meets the bonnet.
const BodyStation* windscreenFoot(const CarShape& shape) {
    const auto& st = shape.stations;
    for (size_t i = st.size() - 1; i-- > 0;)
        if (st[i].segment == 'W' && hasCabin(st[i])) return &st[i + 1];
    return nullptr;
}

void addMirrors(Mesh& body, Mesh& trim, const CarShape& shape) {
    const BodyStation* foot = windscreenFoot(shape);
    if (!foot) return;
    float z = foot->z - 0.22f;
    const BodyStation& s = stationAt(shape, z);
    float y = foot->belt + 0.09f;
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (s.halfWidth * 0.9f + 0.1f);
        addBox(body, {x, y, z}, {0.15f, 0.085f, 0.11f}, WHITE);
        addBox(trim, {side * (s.halfWidth * 0.9f + 0.01f), y - 0.02f, z + 0.01f}, {0.07f, 0.03f, 0.05f},
               PLASTIC);
        // The glass faces back: from the chase camera it is a bright fleck either side.
        addPanel(trim, {x + side * 0.005f, y, z - 0.057f}, 0.065f, 0.033f, -1, MIRROR_GLASS);
    }
}

void addArchLiners(Mesh& trim, const CarShape& shape) {
    float r = shape.wheelRadius, ra = r + 0.07f;
    const int steps = 6;
    for (float axle : {shape.rearAxle, shape.frontAxle})
        for (float side : {-1.0f, 1.0f}) {
            float x = side * (shape.trackHalf - shape.wheelWidth * 0.5f - 0.04f);
            Vec3 hub(x, r, axle);
            Vec3 inside = hub - Vec3(side, 0, 0);
            for (int i = 0; i < steps; ++i) {
                float a0 = math::PI * i / steps, a1 = math::PI * (i + 1) / steps;
                addTri(trim, hub, hub + Vec3(0, ra * std::sin(a0), ra * std::cos(a0)),
                       hub + Vec3(0, ra * std::sin(a1), ra * std::cos(a1)), LINER, inside);
            }
        }
}

void addFront(Mesh& trim, Mesh& lamps, const CarShape& shape) {
    const BodyStation& nose = shape.stations.back();
    const float hw = nose.halfWidth, z = nose.z + 0.004f;
    const float h = nose.belt - nose.floor;
    const float midY = nose.floor + 0.5f * h;
    switch (shape.grille) {
    case GrilleStyle::Wide:
        addPanel(trim, {0, midY, z}, hw * 0.52f, h * 0.24f, 1, SATIN);
        addPanel(trim, {0, midY, z + 0.003f}, hw * 0.48f, h * 0.19f, 1, GRILLE);
        for (float bar : {-0.07f, 0.07f})
            addPanel(trim, {0, midY + bar * h, z + 0.006f}, hw * 0.46f, 0.008f, 1, SATIN);
        break;
    case GrilleStyle::Tall:
        addPanel(trim, {0, midY + 0.08f * h, z}, hw * 0.34f, h * 0.36f, 1, CHROME);
        addPanel(trim, {0, midY + 0.08f * h, z + 0.003f}, hw * 0.3f, h * 0.31f, 1, GRILLE);
        for (int i = -2; i <= 2; ++i)
            addPanel(trim, {hw * 0.11f * i, midY + 0.08f * h, z + 0.006f}, 0.01f, h * 0.3f, 1, CHROME);
        break;
    case GrilleStyle::Oval:
        addDisc(trim, {0, midY - 0.05f * h, z}, hw * 0.36f, h * 0.27f, 10, 1, SATIN);
        addDisc(trim, {0, midY - 0.05f * h, z + 0.003f}, hw * 0.32f, h * 0.22f, 10, 1, GRILLE);
        addPanel(trim, {0, midY - 0.05f * h, z + 0.006f}, 0.012f, h * 0.2f, 1, CHROME);
        break;
    case GrilleStyle::Intake:
        addPanel(trim, {0, nose.floor + 0.3f * h, z}, hw * 0.45f, h * 0.16f, 1, GRILLE);
        for (float side : {-1.0f, 1.0f})
            addPanel(trim, {side * hw * 0.72f, nose.floor + 0.3f * h, z}, hw * 0.16f, h * 0.2f, 1, GRILLE);
        break;
    }
    // A dark splitter lip under the nose.
    addBox(trim, {0, nose.floor + 0.02f, nose.z - 0.02f}, {hw * 1.75f, 0.03f, 0.16f}, PLASTIC);

    // Head lamps on the top corners of the nose, raked back along the bonnet.
    float y = nose.belt - 0.035f;
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (hw - 0.24f);
        switch (shape.lamps) {
        case LampStyle::Round:
        case LampStyle::Bar:
            addBox(lamps, {x, y, nose.z - 0.12f}, {0.2f, 0.2f, 0.18f}, HEADLAMP, -20);
            addPanel(lamps, {side * (hw - 0.08f), y - 0.1f, z}, 0.05f, 0.02f, 1, INDICATOR);
            break;
        case LampStyle::Slit:
            addBox(lamps, {x, y - 0.01f, nose.z - 0.18f}, {0.42f, 0.05f, 0.22f}, HEADLAMP, -12);
            addPanel(lamps, {side * (hw - 0.3f), nose.floor + 0.3f * h, z + 0.008f}, 0.12f, 0.012f, 1,
                     DAYLIGHT);
            break;
        case LampStyle::Strip:
            addBox(lamps, {x, y - 0.02f, nose.z - 0.10f}, {0.36f, 0.085f, 0.2f}, HEADLAMP, -15);
            addPanel(lamps, {x, y - 0.08f, z}, 0.15f, 0.012f, 1, DAYLIGHT);
            break;
        }
    }
}

void addRear(Mesh& trim, Mesh& lamps, const CarShape& shape) {
    const BodyStation& tail = shape.stations.front();
    const float hw = tail.halfWidth, z = tail.z - 0.004f;
    const float h = tail.belt - tail.floor;
    const float lampY = tail.belt - std::min(0.08f, 0.2f * h);
    for (float side : {-1.0f, 1.0f}) {
        switch (shape.lamps) {
        case LampStyle::Strip:
            addPanel(lamps, {side * (hw - 0.3f), lampY, z}, 0.2f, 0.05f, -1, TAILLAMP);
            addPanel(lamps, {side * (hw - 0.56f), lampY + 0.01f, z}, 0.08f, 0.025f, -1, TAIL_DIM);
            addPanel(lamps, {side * (hw - 0.3f), lampY - 0.07f, z}, 0.05f, 0.02f, -1, REVERSE);
            break;
        case LampStyle::Round:
            for (float dx : {0.2f, 0.4f})
                addDisc(lamps, {side * (hw - dx), lampY, z}, 0.062f, 0.062f, 8, -1, TAILLAMP);
            addPanel(lamps, {side * (hw - 0.58f), lampY, z}, 0.04f, 0.025f, -1, REVERSE);
            break;
        case LampStyle::Slit:
            addPanel(lamps, {side * (hw - 0.3f), lampY + 0.02f, z}, 0.22f, 0.018f, -1, TAILLAMP);
            addPanel(lamps, {side * (hw - 0.18f), lampY - 0.04f, z}, 0.1f, 0.018f, -1, TAILLAMP);
            addPanel(lamps, {side * (hw - 0.5f), lampY - 0.06f, z}, 0.04f, 0.02f, -1, REVERSE);
            break;
        case LampStyle::Bar:
            addPanel(lamps, {side * (hw - 0.2f), lampY, z}, 0.12f, 0.045f, -1, TAILLAMP);
            break;
        }
    }
    // A satin line along the top of the tail outlines it from behind.
    addPanel(trim, {0, tail.belt - 0.012f, z}, hw * 0.86f, 0.007f, -1, SATIN);
    if (shape.lamps == LampStyle::Bar)
        addPanel(lamps, {0, lampY + 0.01f, z}, hw - 0.3f, 0.014f, -1, TAIL_DIM);

    // The plate, the diffuser with its fins, and the tail pipes.
    float plateY = std::max(tail.floor + 0.3f * h, lampY - 0.17f);
    addPanel(trim, {0, plateY, z}, 0.27f, 0.06f, -1, PLATE);
    float diffuserY = tail.floor + 0.06f;
    float pipeX = hw - 0.28f;
    addPanel(trim, {0, diffuserY, z}, pipeX - 0.08f, 0.055f, -1, GRILLE);
    for (int i = -1; i <= 1; ++i)
        addPanel(trim, {(pipeX - 0.1f) * 0.6f * i, diffuserY + 0.015f, z - 0.003f}, 0.012f, 0.035f, -1,
                 PLASTIC);
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < std::max(1, shape.exhausts / 2); ++k) {
            Vec3 at(side * (pipeX - 0.11f * k), tail.floor + 0.08f, z - 0.006f);
            addDisc(trim, at, 0.05f, 0.045f, 8, -1, CHROME);
            addDisc(trim, at - Vec3(0, 0, 0.002f), 0.033f, 0.03f, 8, -1, GRILLE);
        }
}

// The height of the middle of the skin's top at z, between the stations.
float topAt(const CarShape& shape, float z) {
    const auto& st = shape.stations;
    auto top = [](const BodyStation& s) { return hasCabin(s) ? s.roof : s.belt + CROWN; };
    for (size_t i = 0; i + 1 < st.size(); ++i)
        if (z <= st[i + 1].z) {
            float t = std::clamp((z - st[i].z) / std::max(st[i + 1].z - st[i].z, 1e-4f), 0.0f, 1.0f);
            return top(st[i]) + (top(st[i + 1]) - top(st[i])) * t;
        }
    return top(st.back());
}

// Dark louvres across the engine cover, from behind the tail to where the
// rear glass starts; they follow the cover's slope.
void addDeckVents(Mesh& trim, const CarShape& shape) {
    const auto& st = shape.stations;
    if (shape.deckVents <= 0 || st.size() < 3) return;
    float glassFrom = st.back().z;
    for (const BodyStation& s : st)
        if (s.segment == 'W') {
            glassFrom = s.z;
            break;
        }
    float z0 = st[1].z + 0.08f, z1 = glassFrom - 0.06f;
    if (z1 - z0 < 0.15f) return;
    float pitch = (z1 - z0) / shape.deckVents;
    float hx = stationAt(shape, (z0 + z1) * 0.5f).halfWidth * 0.55f;
    for (int i = 0; i < shape.deckVents; ++i) {
        float zc = z0 + pitch * (i + 0.5f), hz = pitch * 0.22f;
        float ya = topAt(shape, zc - hz) + 0.004f, yb = topAt(shape, zc + hz) + 0.004f;
        addQuad(trim, Vec3(-hx, ya, zc - hz), Vec3(-hx, yb, zc + hz), Vec3(hx, yb, zc + hz),
                Vec3(hx, ya, zc - hz), GRILLE, Vec3(0, ya - 1, zc));
    }
}

bool cabinStretch(const Section& a, const Section&) {
    return a.segment != 'B';
}

bool plainSill(const Section& a, const Section& b) {
    return !a.arch && !b.arch;
}

// Few spokes: each spoke two sectors and a gap; many: spoke and gap alternate.
int rimSectors(const CarShape& shape) {
    int spokes = std::max(3, shape.spokes);
    return spokes <= 5 ? spokes * 3 : spokes * 2;
}

bool isSpoke(const CarShape& shape, int sector) {
    return std::max(3, shape.spokes) <= 5 ? sector % 3 != 2 : sector % 2 == 0;
}

std::shared_ptr<Mesh> tyre(const CarShape& shape, float outward, int sides) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    float r = shape.wheelRadius;
    float half = shape.wheelWidth * 0.5f;
    float xo = outward * half;  // outer face
    float xi = -outward * half; // inner face
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides;
        float a1 = 2 * math::PI * (i + 1) / sides;
        Vec3 t0(0, r * std::cos(a0), r * std::sin(a0));
        Vec3 t1(0, r * std::cos(a1), r * std::sin(a1));
        addQuad(m, Vec3(xi, t0.y, t0.z), Vec3(xo, t0.y, t0.z), Vec3(xo, t1.y, t1.z), Vec3(xi, t1.y, t1.z),
                TYRE, Vec3(0.0f));
        // Only the outer sidewall: the inner one faces under the car.
        addDiscSector(m, xo, 0, r, a0, a1, SIDEWALL, outward);
    }
    return mesh;
}

} // namespace

CarMeshes buildCarMeshes(const CarShape& shape) {
    CarMeshes out;
    out.body = std::make_shared<Mesh>();
    out.glass = std::make_shared<Mesh>();
    out.lamps = std::make_shared<Mesh>();
    out.trim = std::make_shared<Mesh>();
    out.farBody = std::make_shared<Mesh>();
    out.farGlass = std::make_shared<Mesh>();

    std::vector<Section> near = sections(shape, true);
    addSkin(*out.body, *out.glass, near, true);
    std::vector<Section> far = sections(shape, false);
    addSkin(*out.farBody, *out.farGlass, far, false);

    for (const BodyPart& p : shape.parts) {
        bool painted = p.color == WHITE;
        addBox(painted ? *out.body : *out.trim, p.center, p.size, p.color, p.pitch);
        // Far away the wings and fins still shape the silhouette; small trim does not.
        if (painted || p.size.x * p.size.z > 0.2f) addBox(*out.farBody, p.center, p.size, p.color, p.pitch);
    }
    addMirrors(*out.body, *out.trim, shape);
    addArchLiners(*out.trim, shape);
    // A bright line under the side windows and a satin sill between the wheels.
    addSideStrip(*out.trim, near, 4, 0.15f, 0.85f, CHROME, cabinStretch);
    addSideStrip(*out.trim, near, 1, 0.0f, 0.5f, SATIN, plainSill);
    addDeckVents(*out.trim, shape);
    addFront(*out.trim, *out.lamps, shape);
    addRear(*out.trim, *out.lamps, shape);
    return out;
}

std::shared_ptr<Mesh> buildWheelMesh(const CarShape& shape, float outward) {
    return tyre(shape, outward, NEAR_TYRE_SIDES);
}

std::shared_ptr<Mesh> buildFarWheelMesh(const CarShape& shape, float outward) {
    return tyre(shape, outward, FAR_TYRE_SIDES);
}

std::shared_ptr<Mesh> buildRimMesh(const CarShape& shape, float outward) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    const int sides = rimSectors(shape);
    float r = shape.wheelRadius;
    float lip = r * 0.72f;
    float rim = r * 0.66f;
    float hub = r * 0.16f;
    // Just proud of the sidewall so it wins the depth test.
    float x = outward * (shape.wheelWidth * 0.5f + 0.01f);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides;
        float a1 = 2 * math::PI * (i + 1) / sides;
        // Gaps between the spokes let the wheel's turning show.
        bool spoke = isSpoke(shape, i);
        addDiscSector(m, x, rim, lip, a0, a1, shape.rimColor * 0.85f, outward);
        addDiscSector(m, x, hub, rim, a0, a1, spoke ? shape.rimColor : HUB_DARK, outward);
        addDiscSector(m, x + outward * 0.005f, 0, hub, a0, a1, shape.rimColor * 0.7f, outward);
    }
    return mesh;
}

std::shared_ptr<Mesh> buildFlameMesh(float length, float radius, const FlameColors& colors) {
    auto mesh = std::make_shared<Mesh>();
    const int sides = 8;
    // From the nozzle (z = 0) out along +z: a ring that swells a little a
    // quarter of the way out, then the tip. The colour runs from the hot
    // nozzle to the tip, which fades to nothing.
    const float swellAt = 0.25f * length, swell = radius * 1.2f;
    auto ring = [&](int i, float r, float z) {
        float a = 2 * math::PI * i / sides;
        return Vec3(r * std::cos(a), r * std::sin(a), z);
    };
    auto add = [&](const Vec3& p, const Vec3& n, const Vec4& c) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n);
        mesh->colors.push_back(c);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    };
    for (int i = 0; i < sides; ++i) {
        Vec3 b0 = ring(i, radius, 0), b1 = ring(i + 1, radius, 0);
        Vec3 m0 = ring(i, swell, swellAt), m1 = ring(i + 1, swell, swellAt);
        Vec3 tip(0, 0, length);
        Vec3 out = glm::normalize(b0 + b1);
        // Both windings: the flame is seen from outside and, through its open nozzle, inside.
        uint32_t a = add(b0, out, colors.nozzle), b = add(b1, out, colors.nozzle);
        uint32_t c = add(m1, out, colors.middle), d = add(m0, out, colors.middle);
        uint32_t t = add(tip, out, colors.tip);
        mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, d, d, c, t});
        mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c, d, t, c});
    }
    return mesh;
}

std::shared_ptr<Mesh> buildContactShadowMesh(const CarShape& shape) {
    Vec3 lo, hi;
    bodyBounds(shape, lo, hi);
    auto mesh = std::make_shared<Mesh>();
    // Wider than the body so the soft edge falls outside the tyres.
    float hx = hi.x + 0.3f, z0 = lo.z - 0.35f, z1 = hi.z + 0.35f;
    const float y = 0.03f; // clear of the road's own depth
    const Vec3 corners[4] = {{-hx, y, z0}, {-hx, y, z1}, {hx, y, z1}, {hx, y, z0}};
    const Vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh->positions.push_back(corners[i]);
        mesh->normals.push_back(Vec3(0, 1, 0));
        mesh->colors.push_back(Vec4(1));
        mesh->uvs.push_back(uvs[i]);
    }
    // Clockwise seen from above, so it faces up.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

std::shared_ptr<Texture> buildContactShadowTexture() {
    const int size = 64;
    std::vector<uint8_t> rgba(size * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // A rounded rectangle: a superellipse, dark inside, smooth to the edge.
            float u = std::fabs((x + 0.5f) / size * 2 - 1);
            float v = std::fabs((y + 0.5f) / size * 2 - 1);
            float d = std::pow(std::pow(u, 4.0f) + std::pow(v, 4.0f), 0.25f);
            float t = std::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
            float alpha = 0.78f * t * t * (3 - 2 * t);
            rgba[(y * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    auto texture = Texture::fromPixels(size, size, rgba.data());
    texture->smooth = true;
    return texture;
}

void bodyBounds(const CarShape& shape, Vec3& min, Vec3& max) {
    min = Vec3(1e9f);
    max = Vec3(-1e9f);
    for (const BodyStation& s : shape.stations) {
        min = glm::min(min, Vec3(-s.halfWidth, s.floor, s.z));
        max = glm::max(max, Vec3(s.halfWidth, std::max(s.roof, s.belt), s.z));
    }
    for (const BodyPart& p : shape.parts) {
        min = glm::min(min, p.center - p.size * 0.5f);
        max = glm::max(max, p.center + p.size * 0.5f);
    }
}

} // namespace nc::content
