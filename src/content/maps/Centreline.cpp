/*
 * Turns control points into a road's centre line and answers questions about places along it. Both
 * builders round the corners with makeCorner, lay straights and arcs end to end while a running s
 * adds up their lengths, then call sample to turn the pieces into evenly spaced samples. The later
 * queries read the samples, length and step, not the pieces, so a builder must have returned true
 * first. Plan geometry is 2D, a Vec2's y holding the world's z; height joins in during sampling.
 */
#include "content/maps/Centreline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nc::maps {

namespace {

float cross2(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Corner geometry of the rounding arc at vertex v between the edges in and out.
struct Corner {
    Vec2 a{0.0f}, b{0.0f}; // arc start and end
    Vec2 centre{0.0f};
    float radius = 0, sweep = 0, trim = 0;
};

// The arc touches both edges at trim = radius * tan(|theta| / 2) from v. A 90 degree turn of
// radius 20 trims 20 m off each edge and sweeps 1.57 rad, an arc of 31.4 m. v must differ from
// prev and next, or there is no direction to normalise.
Corner makeCorner(const Vec2& prev, const Vec2& v, const Vec2& next, float radius) {
    Corner c;
    Vec2 din = glm::normalize(v - prev), dout = glm::normalize(next - v);
    float theta = std::atan2(cross2(din, dout), glm::dot(din, dout));
    c.radius = radius;
    c.sweep = theta;
    c.trim = std::fabs(theta) < 1e-4f ? 0.0f : radius * std::tan(std::fabs(theta) * 0.5f);
    c.a = v - din * c.trim;
    c.b = v + dout * c.trim;
    Vec2 left(-din.y, din.x);
    // The centre lies on the inside of the turn: left of the incoming edge for a positive sweep,
    // right for a negative one.
    c.centre = c.a + left * (theta > 0 ? radius : -radius);
    return c;
}

// Eases with zero slope at both ends, so heights meet at a key without a kink: t = 0.25 weighs b
// by 0.146, t = 0.5 by 0.5.
float cosineBlend(float a, float b, float t) {
    float w = (1.0f - std::cos(t * math::PI)) * 0.5f;
    return a + (b - a) * w;
}

} // namespace

// u counts metres from the piece's own start. Curvature is negated on an arc because a positive
// sweep turns left, while RoadSample counts right turns as positive. Both out pointers may be
// null.
Vec2 Centreline::evalPiece(const Piece& p, float u, Vec2* tangent, float* curvature) const {
    if (!p.arc) {
        if (tangent) *tangent = p.dir;
        if (curvature) *curvature = 0;
        return p.start + p.dir * u;
    }
    float ang = p.startAngle + p.sweep * (p.length > 0 ? u / p.length : 0);
    float sg = p.sweep >= 0 ? 1.0f : -1.0f;
    if (tangent) *tangent = Vec2(-std::sin(ang), std::cos(ang)) * sg;
    if (curvature) *curvature = -sg / p.radius;
    return p.centre + Vec2(std::cos(ang), std::sin(ang)) * p.radius;
}

void Centreline::sample(float startAt, float step, const std::vector<float>& keyS,
                        const std::vector<float>& keyH) {
    // The step is bent to fit whole intervals. A 1000.6 m lap at step 2 gets 500 samples 2.0012 m
    // apart, the last one step short of the start; an open line of 100.6 m gets 51 samples 2.012 m
    // apart, with one on either end.
    const int n = std::max(2, static_cast<int>(std::lround(length_ / step)) + (closed_ ? 0 : 1));
    step_ = closed_ ? length_ / n : length_ / (n - 1);

    auto heightAt = [&](float u) {
        const size_t k = keyS.size();
        if (k == 0) return 0.0f;
        if (k == 1) return keyH[0];
        if (closed_) {
            u = std::fmod(u, length_);
            if (u < 0) u += length_;
            for (size_t i = 0; i < k; ++i) {
                size_t j = (i + 1) % k;
                float a = keyS[i], b = keyS[j];
                // The last key's span runs over the end of the lap to the first key. With keys at
                // 900 and 100 on a 1000 m lap the span is 200, and u = 50 lies 150 into it, so t
                // is 0.75.
                float span = b > a ? b - a : b + length_ - a;
                float off = u >= a ? u - a : u + length_ - a;
                if (off <= span) return cosineBlend(keyH[i], keyH[j], span > 0 ? off / span : 0);
            }
            return keyH[0];
        }
        if (u <= keyS.front()) return keyH.front();
        for (size_t i = 0; i + 1 < k; ++i)
            if (u <= keyS[i + 1])
                return cosineBlend(keyH[i], keyH[i + 1],
                                   (u - keyS[i]) / std::max(1e-3f, keyS[i + 1] - keyS[i]));
        return keyH.back();
    };

    auto locate = [&](float u, Vec2* tangent, float* curvature) {
        if (closed_) {
            u = std::fmod(u, length_);
            if (u < 0) u += length_;
        } else {
            u = std::clamp(u, 0.0f, length_);
        }
        size_t i = 0;
        while (i + 1 < pieces_.size() && u > pieces_[i].s0 + pieces_[i].length)
            ++i;
        return evalPiece(pieces_[i], u - pieces_[i].s0, tangent, curvature);
    };

    samples_.clear();
    samples_.reserve(n);
    for (int k = 0; k < n; ++k) {
        float u = startAt + k * step_;
        Vec2 t;
        float curv;
        Vec2 p = locate(u, &t, &curv);
        float h = heightAt(u);
        // Central difference over 2 m, so dh is the rise per metre; the plan tangent has unit
        // length, which makes (t.x, dh, t.y) follow the slope.
        float dh = (heightAt(u + 1.0f) - heightAt(u - 1.0f)) * 0.5f;
        RoadSample rs;
        rs.pos = Vec3(p.x, h, p.y);
        rs.forward = glm::normalize(Vec3(t.x, dh, t.y));
        rs.right = glm::normalize(glm::cross(Vec3(0, 1, 0), Vec3(t.x, 0, t.y)));
        // s counts from the start line, whereas u, the pieces and the height keys count from the
        // start of the first piece.
        rs.s = k * step_;
        rs.curvature = curv;
        samples_.push_back(rs);
    }
}

void Centreline::appendStraight(const Vec2& start, const Vec2& direction, float length, float& s) {
    Piece line;
    line.start = start;
    line.dir = direction;
    line.length = std::max(0.0f, length);
    line.s0 = s;
    s += line.length;
    pieces_.push_back(line);
}

float Centreline::appendArc(const Vec2& centre, float radius, float sweep, const Vec2& start, float& s) {
    Piece arc;
    arc.arc = true;
    arc.centre = centre;
    arc.radius = radius;
    arc.sweep = sweep;
    arc.startAngle = std::atan2(start.y - centre.y, start.x - centre.x);
    arc.length = radius * std::fabs(sweep);
    arc.s0 = s;
    s += arc.length;
    pieces_.push_back(arc);
    return arc.length;
}

// out is reset once the corner count has passed, so a later failure leaves it without samples.
bool Centreline::closedFromPolygon(const std::vector<ControlPoint>& cp, float startOffset, float step,
                                   Centreline& out, std::string& error) {
    const size_t n = cp.size();
    if (n < 3) {
        error = "a lap needs at least three corners";
        return false;
    }
    std::vector<Vec2> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = Vec2(cp[i].x, cp[i].z);
    std::vector<Corner> corners(n);
    for (size_t i = 0; i < n; ++i)
        corners[i] = makeCorner(v[(i + n - 1) % n], v[i], v[(i + 1) % n], cp[i].radius);

    out = Centreline();
    out.closed_ = true;
    float s = 0;
    std::vector<float> keyS, keyH;
    // Straight after corner i, then corner i + 1's arc; corner 0's arc comes last.
    for (size_t k = 0; k < n; ++k) {
        size_t i = k, j = (k + 1) % n;
        float edge = glm::length(v[j] - v[i]);
        // What both trims leave of the edge: 50 m with trims of 20 and 35 gives -5 and is refused.
        // Overlaps up to a millimetre pass as rounding, and appendStraight clamps them to 0.
        float straight = edge - corners[i].trim - corners[j].trim;
        if (straight < -1e-3f) {
            error = "corners " + std::to_string(i) + " and " + std::to_string(j) + " overlap: the edge is " +
                    std::to_string(static_cast<int>(edge)) + " m but their arcs need " +
                    std::to_string(static_cast<int>(corners[i].trim + corners[j].trim)) + " m";
            return false;
        }
        out.appendStraight(corners[i].b, glm::normalize(v[j] - v[i]), straight, s);
        const Corner& c = corners[j];
        const float arcStart = s;
        const float arcLength = out.appendArc(c.centre, c.radius, c.sweep, c.a, s);
        // A corner's height is reached halfway round its arc.
        keyS.push_back(arcStart + arcLength * 0.5f);
        keyH.push_back(cp[j].height);
    }
    out.length_ = s;
    if (startOffset < 0 || startOffset > out.pieces_[0].length) {
        error = "the start line lies off the first straight";
        return false;
    }
    // Keys in ascending s: corner 0's key is the last one.
    out.sample(startOffset, step, keyS, keyH);
    return true;
}

// The two ends are corners with zero trim, which shifts the indices: v[i] belongs to cp[i - 1]. An
// empty cp gives a single straight.
bool Centreline::openFromPolyline(const Vec3& from, const std::vector<ControlPoint>& cp, const Vec3& to,
                                  float step, Centreline& out, std::string& error) {
    std::vector<Vec2> v;
    v.push_back(Vec2(from.x, from.z));
    for (const ControlPoint& c : cp)
        v.push_back(Vec2(c.x, c.z));
    v.push_back(Vec2(to.x, to.z));
    const size_t n = v.size();
    std::vector<Corner> corners(n);
    for (size_t i = 1; i + 1 < n; ++i)
        corners[i] = makeCorner(v[i - 1], v[i], v[i + 1], cp[i - 1].radius);
    corners[0].b = v[0];
    corners[n - 1].a = v[n - 1];

    out = Centreline();
    out.closed_ = false;
    float s = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        size_t j = i + 1;
        float edge = glm::length(v[j] - v[i]);
        float straight = edge - corners[i].trim - corners[j].trim;
        if (straight < -1e-3f) {
            error = "sub path corners " + std::to_string(i) + " and " + std::to_string(j) + " overlap";
            return false;
        }
        out.appendStraight(corners[i].b, glm::normalize(v[j] - v[i]), straight, s);
        if (j + 1 < n) out.appendArc(corners[j].centre, corners[j].radius, corners[j].sweep, corners[j].a, s);
    }
    out.length_ = s;
    // There are two height keys, one at either end, so the heights of the points in cp are not
    // read and cosineBlend eases from from.y to to.y.
    out.sample(0, step, {0.0f, s}, {from.y, to.y});
    return true;
}

int Centreline::indexAt(float s) const {
    const int n = sampleCount();
    if (closed_) {
        s = std::fmod(s, length_);
        if (s < 0) s += length_;
        // Truncation gives the sample at or before s: 7 m at step 2 is index 3. The limit catches
        // a wrapped s that rounds up to length_, where the division would give n.
        return std::min(n - 1, static_cast<int>(s / step_));
    }
    return std::clamp(static_cast<int>(s / step_), 0, n - 1);
}

RoadSample Centreline::at(float s) const {
    const int n = sampleCount();
    if (closed_) {
        s = std::fmod(s, length_);
        if (s < 0) s += length_;
    } else {
        s = std::clamp(s, 0.0f, length_);
    }
    int i = indexAt(s);
    // A lap's last sample blends into sample 0, which closes the loop; an open line's last sample
    // blends with itself.
    int j = closed_ ? (i + 1) % n : std::min(i + 1, n - 1);
    float t = std::clamp((s - samples_[i].s) / step_, 0.0f, 1.0f);
    const RoadSample &a = samples_[i], &b = samples_[j];
    RoadSample r;
    r.pos = glm::mix(a.pos, b.pos, t);
    r.forward = math::normalizeSafe(glm::mix(a.forward, b.forward, t));
    r.right = math::normalizeSafe(glm::mix(a.right, b.right, t));
    r.s = s;
    r.curvature = a.curvature + (b.curvature - a.curvature) * t;
    return r;
}

// On a 1000 m lap, from 990 to 10 is 20. On an open line the result is negative when b lies behind
// a.
float Centreline::forwardDistance(float a, float b) const {
    float d = b - a;
    if (closed_) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    }
    return d;
}

// Tries the segments one by one, so the cost grows with the sample count. Distance is measured in
// plan, so height does not help to tell apart roads that cross above one another. On a tie the
// earlier segment wins.
float Centreline::project(const Vec2& p) const {
    float best = std::numeric_limits<float>::max();
    float bestS = 0;
    const int n = sampleCount();
    const int segs = closed_ ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        const Vec3& a3 = samples_[i].pos;
        const Vec3& b3 = samples_[(i + 1) % n].pos;
        Vec2 a(a3.x, a3.z), b(b3.x, b3.z);
        Vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(p - (a + ab * t));
        if (d < best) {
            best = d;
            bestS = samples_[i].s + t * step_;
        }
    }
    return bestS;
}

} // namespace nc::maps
