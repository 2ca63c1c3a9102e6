#include "vehicles/CornerSpeedPlan.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

constexpr int SMOOTHING_PASSES = 200;
constexpr float RELAX = 1.4f;
// Points either side of the last one looked at before a search of the whole line.
constexpr int SEARCH_WINDOW = 8;
// Farther than this (m) from the nearest point found near the hint, the whole line is searched.
constexpr float LOST = 30.0f;
// Metres either side of a point over which the line's bend is measured.
constexpr float BEND_SPAN = 24.0f;

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}

Vec3 unit(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

} // namespace

CornerSpeedPlan::CornerSpeedPlan(const std::vector<Vec3>& lap, const Settings& settings)
    : settings_(settings) {
    if (lap.size() < 3) return;
    const size_t count = lap.size();
    float length = 0;
    for (size_t i = 0; i < count; ++i)
        length += glm::length(flat(lap[(i + 1) % count] - lap[i]));
    if (length < 3 * STEP) return;

    // Centres every STEP metres (as near as a whole number of points allows).
    const int n = std::max(8, static_cast<int>(std::lround(length / STEP)));
    const float spacing = length / n;
    std::vector<Vec3> centre;
    centre.reserve(n);
    float carried = 0; // metres into the next segment where its first point lies
    for (size_t i = 0; i < count && static_cast<int>(centre.size()) < n; ++i) {
        Vec3 a = lap[i], b = lap[(i + 1) % count];
        float seg = glm::length(flat(b - a));
        float s = carried;
        while (s < seg && static_cast<int>(centre.size()) < n) {
            centre.push_back(a + (b - a) * (s / seg));
            s += spacing;
        }
        carried = s - seg;
    }
    const int m = static_cast<int>(centre.size());
    if (m < 8) return;
    auto at = [m](int i) { return ((i % m) + m) % m; };

    std::vector<Vec3> right(m);
    for (int i = 0; i < m; ++i) {
        Vec3 t = unit(flat(centre[at(i + 1)] - centre[at(i - 1)]));
        right[i] = Vec3(t.z, 0, -t.x);
    }

    // Least-curvature line inside the road: every point moves toward where
    // its neighbours' curve wants it, held within the road's room.
    std::vector<float> offset(m, 0.0f);
    points_ = centre;
    const float room = std::max(0.0f, settings_.roadRoom);
    for (int pass = 0; room > 0 && pass < SMOOTHING_PASSES; ++pass) {
        for (int i = 0; i < m; ++i) {
            Vec3 want = (4.0f * (points_[at(i - 1)] + points_[at(i + 1)]) -
                         (points_[at(i - 2)] + points_[at(i + 2)])) /
                        6.0f;
            float o = glm::dot(flat(want - centre[i]), right[i]);
            o = offset[i] + (o - offset[i]) * RELAX;
            offset[i] = std::clamp(o, -room, room);
            points_[i] = centre[i] + right[i] * offset[i];
        }
    }

    // The bend of the line at each point: the circle through it and the points
    // BEND_SPAN metres either side, so that a kink where two waypoint
    // stretches meet counts as the gentle bend it belongs to.
    const int span = std::max(1, static_cast<int>(std::lround(BEND_SPAN / spacing)));
    std::vector<float> curvature(m, 0.0f);
    for (int i = 0; i < m; ++i) {
        Vec3 a = flat(points_[i] - points_[at(i - span)]);
        Vec3 b = flat(points_[at(i + span)] - points_[i]);
        Vec3 c = flat(points_[at(i + span)] - points_[at(i - span)]);
        float twiceArea = std::fabs(glm::cross(a, b).y);
        float sides = glm::length(a) * glm::length(b) * glm::length(c);
        if (sides > 1e-6f) curvature[i] = 2.0f * twiceArea / sides;
    }
    radius_.assign(m, UNLIMITED);
    std::vector<float> corner(m, UNLIMITED);
    for (int i = 0; i < m; ++i) {
        // A bend's sharpest point counts over its neighbours, so that one
        // flattened point does not open a gap in the braking.
        float c = std::max(curvature[i], (curvature[at(i - 1)] + curvature[i] + curvature[at(i + 1)]) / 3.0f);
        if (c > 1.0f / UNLIMITED) radius_[i] = 1.0f / c;
        corner[i] = std::min(UNLIMITED, std::sqrt(std::max(0.0f, settings_.grip) * radius_[i]));
    }

    // Braking: each point is no faster than the car can still slow from for the
    // points after it. Twice round, so that braking reaches back over the line's start.
    limit_ = corner;
    const float brake = std::max(0.1f, settings_.braking);
    for (int round = 0; round < 2; ++round) {
        for (int i = m - 1; i >= 0; --i) {
            int next = at(i + 1);
            float seg = glm::length(flat(points_[next] - points_[i]));
            limit_[i] = std::min(corner[i], std::sqrt(limit_[next] * limit_[next] + 2 * brake * seg));
        }
    }
}

int CornerSpeedPlan::nearest(const Vec3& position, int hint) const {
    const int m = size();
    if (m == 0) return -1;
    auto distance2 = [&](int i) {
        Vec3 d = flat(points_[i] - position);
        return glm::dot(d, d);
    };
    int best = -1;
    float bestD = 0;
    if (hint >= 0 && hint < m) {
        for (int k = -SEARCH_WINDOW; k <= SEARCH_WINDOW; ++k) {
            int i = ((hint + k) % m + m) % m;
            float d = distance2(i);
            if (best < 0 || d < bestD) {
                best = i;
                bestD = d;
            }
        }
        if (bestD <= LOST * LOST) return best;
    }
    for (int i = 0; i < m; ++i) {
        float d = distance2(i);
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

float CornerSpeedPlan::allowedSpeed(const Vec3& position, int& hint) const {
    const int m = size();
    if (m == 0) return UNLIMITED;
    int j = nearest(position, hint);
    hint = j;
    // The stretch the car is on: the one from j, or the one into j when the car has not reached j yet.
    int from = j, to = (j + 1) % m;
    if (glm::dot(flat(position - points_[j]), flat(points_[to] - points_[j])) < 0) {
        from = (j - 1 + m) % m;
        to = j;
    }
    Vec3 d = flat(points_[to] - points_[from]);
    float len2 = glm::dot(d, d);
    float t = len2 > 0 ? std::clamp(glm::dot(flat(position - points_[from]), d) / len2, 0.0f, 1.0f) : 1.0f;
    float left = (1 - t) * std::sqrt(len2);
    float brake = std::max(0.1f, settings_.braking);
    float cornerHere = std::min(UNLIMITED, std::sqrt(std::max(0.0f, settings_.grip) * radius_[from]));
    return std::min(cornerHere, std::sqrt(limit_[to] * limit_[to] + 2 * brake * left));
}

} // namespace nc
