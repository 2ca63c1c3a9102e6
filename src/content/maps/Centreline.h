#pragma once

#include "content/maps/MapDefinition.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace nc::maps {

// One point of a sampled road centre line.
struct RoadSample {
    Vec3 pos{0.0f};        // centre of the road surface
    Vec3 forward{0, 0, 1}; // unit, along the road, with its slope
    Vec3 right{1, 0, 0};   // unit, horizontal, to the driver's right
    float s = 0;           // distance along the line from its start
    float curvature = 0;   // 1 / radius; positive when the road turns right
};

// A road centre line made of straights and circular arcs, sampled at an even
// step. A closed line is a lap: s runs from the start line round to it again.
class Centreline {
public:
    // A lap from a control polygon (corners rounded by their radii). s = 0 lies
    // `startOffset` metres along the first edge past corner 0's arc.
    static bool closedFromPolygon(const std::vector<ControlPoint>& corners, float startOffset, float step,
                                  Centreline& out, std::string& error);
    // An open line from `from` to `to` through rounded corners; the heights
    // run linearly from the first to the last point.
    static bool openFromPolyline(const Vec3& from, const std::vector<ControlPoint>& corners, const Vec3& to,
                                 float step, Centreline& out, std::string& error);

    bool closed() const { return closed_; }
    float length() const { return length_; }
    float step() const { return step_; }
    const std::vector<RoadSample>& samples() const { return samples_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // The sample at or before s (wrapped on a lap, clamped on an open line).
    int indexAt(float s) const;
    // Interpolated point at s.
    RoadSample at(float s) const;
    // Distance along the line from a to b going forward (wraps on a lap).
    float forwardDistance(float a, float b) const;
    // The point of the line nearest to (x, z), as its s.
    float project(const Vec2& p) const;

private:
    struct Piece {
        bool arc = false;
        Vec2 start{0.0f}, dir{0.0f};                 // line: start and unit direction
        Vec2 centre{0.0f};                           // arc
        float radius = 0, startAngle = 0, sweep = 0; // sweep signed, radians (+ = counter-clockwise)
        float length = 0;
        float s0 = 0;
    };
    Vec2 evalPiece(const Piece& p, float u, Vec2* tangent, float* curvature) const;
    // Each adds its piece at s and moves s to the piece's end; the arc says its length.
    void appendStraight(const Vec2& start, const Vec2& direction, float length, float& s);
    float appendArc(const Vec2& centre, float radius, float sweep, const Vec2& start, float& s);
    void sample(float startAt, float step, const std::vector<float>& keyS, const std::vector<float>& keyH);

    bool closed_ = true;
    float length_ = 0;
    float step_ = 2;
    std::vector<Piece> pieces_;
    std::vector<RoadSample> samples_;
};

} // namespace nc::maps
