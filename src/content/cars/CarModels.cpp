#include "content/cars/CarModels.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {

const Vec4 UNDERSIDE{0.10f, 0.10f, 0.11f, 1};
const Vec4 SILL{0.22f, 0.22f, 0.24f, 1};
const Vec4 WHITE{1, 1, 1, 1};
const Vec4 GLASS{1, 1, 1, 1};
const Vec4 HEADLAMP{1.0f, 0.97f, 0.86f, 1};
const Vec4 TAILLAMP{0.95f, 0.08f, 0.06f, 1};
const Vec4 TYRE{0.07f, 0.07f, 0.075f, 1};
const Vec4 SIDEWALL{0.12f, 0.12f, 0.13f, 1};
const Vec4 HUB_DARK{0.16f, 0.16f, 0.17f, 1};

constexpr float DEGENERATE = 1e-6f;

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
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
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

int wheelSides(const CarShape& shape) {
    return std::max(3, shape.spokes) * 3;
}

// A flat disc in the plane x = x0 facing `outward` (+1 / -1 on x).
void addDiscSector(Mesh& m, float x0, float r0, float r1, float a0, float a1, const Vec4& color,
                   float outward) {
    Vec3 p0(x0, r0 * std::cos(a0), r0 * std::sin(a0));
    Vec3 p1(x0, r1 * std::cos(a0), r1 * std::sin(a0));
    Vec3 p2(x0, r1 * std::cos(a1), r1 * std::sin(a1));
    Vec3 p3(x0, r0 * std::cos(a1), r0 * std::sin(a1));
    Vec3 inside(x0 - outward, 0, 0);
    if (r0 < DEGENERATE)
        addTri(m, p0, p1, p2, color, inside);
    else
        addQuad(m, p0, p1, p2, p3, color, inside);
}

// Parameters of a station after arches and automatic widths are applied.
struct Ring {
    Vec3 p[8];
};

Ring ringOf(const BodyStation& s) {
    float roofHalf = s.roofHalf < 0 ? s.halfWidth * 0.92f : s.roofHalf;
    float roof = std::max(s.roof, s.belt);
    float side = s.floor + 0.35f * (s.belt - s.floor);
    Ring r;
    r.p[0] = Vec3(s.halfWidth * 0.86f, s.floor, s.z);
    r.p[1] = Vec3(s.halfWidth, side, s.z);
    r.p[2] = Vec3(s.halfWidth * 0.92f, s.belt, s.z);
    r.p[3] = Vec3(std::min(roofHalf, s.halfWidth * 0.92f), roof, s.z);
    for (int i = 0; i < 4; ++i)
        r.p[7 - i] = Vec3(-r.p[i].x, r.p[i].y, s.z);
    return r;
}

BodyStation lerpStation(const BodyStation& a, const BodyStation& b, float z) {
    float t = (b.z - a.z) != 0 ? (z - a.z) / (b.z - a.z) : 0;
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    float ra = a.roofHalf < 0 ? a.halfWidth * 0.92f : a.roofHalf;
    float rb = b.roofHalf < 0 ? b.halfWidth * 0.92f : b.roofHalf;
    return BodyStation{z,
                       mix(a.halfWidth, b.halfWidth),
                       mix(a.floor, b.floor),
                       mix(a.belt, b.belt),
                       mix(a.roof, b.roof),
                       mix(ra, rb),
                       a.segment};
}

// The stations with wheel arches cut in: the floor rises over each axle so
// the wheels show from the side.
std::vector<BodyStation> withArches(const CarShape& shape) {
    const auto& base = shape.stations;
    std::vector<float> cuts;
    for (float axle : {shape.rearAxle, shape.frontAxle}) {
        float r = shape.wheelRadius;
        for (float dz : {-r - 0.08f, -r * 0.55f, r * 0.55f, r + 0.08f})
            cuts.push_back(axle + dz);
    }
    std::vector<BodyStation> out = base;
    for (float z : cuts) {
        if (z <= base.front().z || z >= base.back().z) continue;
        for (size_t i = 0; i + 1 < base.size(); ++i) {
            if (z > base[i].z && z < base[i + 1].z) {
                out.push_back(lerpStation(base[i], base[i + 1], z));
                break;
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const BodyStation& a, const BodyStation& b) { return a.z < b.z; });
    for (BodyStation& s : out) {
        for (float axle : {shape.rearAxle, shape.frontAxle}) {
            if (std::fabs(s.z - axle) < shape.wheelRadius * 0.6f) {
                float arch = std::min(2 * shape.wheelRadius + 0.05f, s.belt - 0.12f);
                s.floor = std::max(s.floor, arch);
            }
        }
    }
    return out;
}

void addLamps(Mesh& m, const CarShape& shape) {
    const BodyStation& nose = shape.stations.back();
    const BodyStation& tail = shape.stations.front();
    // Head lamps sit on the nose's shoulder, tail lamps across the tail.
    float headY = nose.belt - 0.02f;
    float tailY = tail.belt - 0.08f;
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (nose.halfWidth - 0.22f);
        switch (shape.lamps) {
        case LampStyle::Round:
            addBox(m, {x, headY, nose.z - 0.12f}, {0.2f, 0.2f, 0.18f}, HEADLAMP, -20);
            break;
        case LampStyle::Slit:
            addBox(m, {x, headY - 0.02f, nose.z - 0.18f}, {0.42f, 0.05f, 0.22f}, HEADLAMP, -12);
            break;
        case LampStyle::Strip:
            addBox(m, {x, headY - 0.03f, nose.z - 0.10f}, {0.36f, 0.09f, 0.2f}, HEADLAMP, -15);
            break;
        }
        addBox(m, {side * (tail.halfWidth - 0.25f), tailY, tail.z + 0.03f}, {0.38f, 0.09f, 0.1f}, TAILLAMP);
    }
}

} // namespace

CarMeshes buildCarMeshes(const CarShape& shape) {
    CarMeshes out;
    out.body = std::make_shared<Mesh>();
    out.glass = std::make_shared<Mesh>();
    out.lamps = std::make_shared<Mesh>();
    Mesh& body = *out.body;
    Mesh& glass = *out.glass;

    std::vector<BodyStation> stations = withArches(shape);
    std::vector<Ring> rings;
    for (const BodyStation& s : stations)
        rings.push_back(ringOf(s));

    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const Ring& a = rings[i];
        const Ring& b = rings[i + 1];
        char seg = stations[i].segment;
        float midY =
            (stations[i].floor + stations[i].roof + stations[i + 1].floor + stations[i + 1].roof) * 0.25f;
        Vec3 axis(0, midY, (stations[i].z + stations[i + 1].z) * 0.5f);
        for (int e = 0; e < 8; ++e) {
            int f = (e + 1) % 8;
            // Edges: 0-1 and 6-7 sills, 1-2 and 5-6 doors, 2-3 and 4-5 side
            // windows, 3-4 roof or bonnet, 7-0 underside.
            bool windowSide = (e == 2 || e == 4) && seg != 'B';
            bool topGlass = e == 3 && seg == 'W';
            Vec4 color = WHITE;
            if (e == 7) color = UNDERSIDE;
            if (e == 0 || e == 6) color = SILL;
            Vec3 inside = axis;
            // The sill faces look sideways and down; keep their inside point above them.
            if (e == 7) inside = Vec3(0, midY + 1, axis.z);
            Mesh& target = (windowSide || topGlass) ? glass : body;
            addQuad(target, a.p[e], a.p[f], b.p[f], b.p[e], (windowSide || topGlass) ? GLASS : color, inside);
        }
    }
    // Nose and tail caps, fanned from their centres.
    for (size_t idx : {size_t(0), stations.size() - 1}) {
        const Ring& r = rings[idx];
        const BodyStation& s = stations[idx];
        Vec3 c(0, (s.floor + s.roof) * 0.5f, s.z);
        Vec3 inside = c + Vec3(0, 0, idx == 0 ? 1.0f : -1.0f);
        for (int e = 0; e < 8; ++e)
            addTri(body, c, r.p[e], r.p[(e + 1) % 8], e == 7 ? UNDERSIDE : WHITE, inside);
    }
    for (const BodyPart& p : shape.parts)
        addBox(body, p.center, p.size, p.color, p.pitch);
    addLamps(*out.lamps, shape);
    return out;
}

std::shared_ptr<Mesh> buildWheelMesh(const CarShape& shape, float outward) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    const int sides = wheelSides(shape);
    float r = shape.wheelRadius;
    float half = shape.wheelWidth * 0.5f;
    float xo = outward * half;  // outer face
    float xi = -outward * half; // inner face
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides;
        float a1 = 2 * math::PI * (i + 1) / sides;
        Vec3 t0(0, r * std::cos(a0), r * std::sin(a0));
        Vec3 t1(0, r * std::cos(a1), r * std::sin(a1));
        // Tread.
        addQuad(m, Vec3(xi, t0.y, t0.z), Vec3(xo, t0.y, t0.z), Vec3(xo, t1.y, t1.z), Vec3(xi, t1.y, t1.z),
                TYRE, Vec3(0.0f));
        // Sidewalls; from afar the rim is too small to see.
        addDiscSector(m, xo, 0, r, a0, a1, SIDEWALL, outward);
        addDiscSector(m, xi, 0, r, a0, a1, SIDEWALL, -outward);
    }
    return mesh;
}

std::shared_ptr<Mesh> buildRimMesh(const CarShape& shape, float outward) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    const int sides = wheelSides(shape);
    float r = shape.wheelRadius;
    float rim = r * 0.68f;
    float hub = r * 0.16f;
    // Just proud of the sidewall so it wins the depth test.
    float x = outward * (shape.wheelWidth * 0.5f + 0.01f);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides;
        float a1 = 2 * math::PI * (i + 1) / sides;
        // Every third sector is a gap between spokes, so the wheel's turning shows.
        bool spoke = i % 3 != 2;
        addDiscSector(m, x, hub, rim, a0, a1, spoke ? shape.rimColor : HUB_DARK, outward);
        addDiscSector(m, x + outward * 0.005f, 0, hub, a0, a1, shape.rimColor * 0.8f, outward);
    }
    return mesh;
}

std::shared_ptr<Mesh> buildFlameMesh(float length, float radius, const Vec4& color) {
    auto mesh = std::make_shared<Mesh>();
    const int sides = 6;
    Vec3 tip(0, 0, -length);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * math::PI * i / sides;
        float a1 = 2 * math::PI * (i + 1) / sides;
        Vec3 p0(radius * std::cos(a0), radius * std::sin(a0), 0);
        Vec3 p1(radius * std::cos(a1), radius * std::sin(a1), 0);
        addTri(*mesh, p0, p1, tip, color, Vec3(0, 0, -length * 0.5f));
        addTri(*mesh, p0, p1, Vec3(0.0f), color * 1.0f, Vec3(0, 0, -1));
    }
    return mesh;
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
