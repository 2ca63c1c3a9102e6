/*
 * Places the replay view after the frame's updates, so it follows the pose the target has just
 * been given. Each late update takes the trackside view when that mode is set and stations exist,
 * and the chase view otherwise. The snap flag, set by a mode change or by request, makes the next
 * placed frame ignore the previous heading and station. Both views share one camera, so the field
 * of view is put back in chase mode and on disable.
 */
#include "content/replay/ReplayCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "track/Path.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {
constexpr float SIDE_OFFSET = 13.0f; // beyond the barrier of a 16-20 m road
constexpr float MAST_HEIGHT = 6.5f;
constexpr float CUT_MARGIN = 0.85f; // another station must be this much nearer to cut
constexpr float FRAMED_HALF_SIZE = 5.0f;
constexpr float MIN_FOV = 14, MAX_FOV = 60;
constexpr float ROTATION_DAMPING = 3;
} // namespace

// Walks the waypoints and puts a station at the start of the segment on which the summed length
// reaches the spacing. The sum starts at half: with 20 m segments and a spacing of 110 it runs 75,
// 95, 115, so the first station stands at waypoint 2 and the next, counted from zero, at waypoint
// 8.
void ReplayCamera::placeStations(const Path& path, float spacing) {
    stations_.clear();
    const int n = path.count();
    if (n < 2) return;
    float since = spacing * 0.5f;
    int side = 1;
    for (int i = 0; i < n; ++i) {
        int next = path.getNextWaypoint(i);
        Vec3 a = path.position(i), b = path.position(next);
        float length = glm::length(b - a);
        since += length;
        if (since < spacing || length < 1e-3f) continue;
        since = 0;
        Vec3 along = (b - a) / length;
        // The tiny upward term keeps the normalised vector from being zero on a vertical segment.
        // Its height is dropped below.
        Vec3 across = glm::normalize(glm::cross(Vec3(0, 1, 0), along) + Vec3(0, 1e-6f, 0));
        stations_.push_back(a + Vec3(across.x, 0, across.z) * (SIDE_OFFSET * static_cast<float>(side)) +
                            Vec3(0, MAST_HEIGHT, 0));
        side = -side;
    }
}

int ReplayCamera::nearestStation(const Vec3& position, int current) const {
    if (stations_.empty()) return -1;
    int best = 0;
    float bestDistance = glm::length(stations_[0] - position);
    for (int i = 1; i < static_cast<int>(stations_.size()); ++i) {
        float d = glm::length(stations_[static_cast<size_t>(i)] - position);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Holding on to the current station stops the view flickering between two that are about
    // equally far. With the current one 60 m away, another must be within 51 m.
    if (current >= 0 && current < static_cast<int>(stations_.size()) && current != best) {
        float held = glm::length(stations_[static_cast<size_t>(current)] - position);
        if (bestDistance > held * CUT_MARGIN) return current;
    }
    return best;
}

void ReplayCamera::setMode(Mode m) {
    mode = m;
    station_ = -1;
    snap_ = true;
}

void ReplayCamera::lateUpdate() {
    if (!target) return;
    if (mode == Mode::TRACKSIDE && !stations_.empty())
        trackside();
    else
        chase(Time::deltaTime());
    snap_ = false;
}

void ReplayCamera::onDisable() {
    if (camera) camera->fieldOfView = baseFieldOfView;
}

void ReplayCamera::chase(float dt) {
    if (camera) camera->fieldOfView = baseFieldOfView;
    float wanted = target->eulerAngles().y;
    // The heading trails the car's yaw by a share of the gap, 0.05 in a frame of 1/60 s. Pitch and
    // roll never reach the camera's position.
    heading_ = snap_ ? wanted : math::lerpAngle(heading_, wanted, ROTATION_DAMPING * dt);
    Vec3 behind = math::angleAxis(heading_, Vec3(0, 1, 0)) * Vec3(0, 0, 1);
    Vec3 car = target->position();
    Vec3 pos = car - behind * chaseDistance;
    pos.y = car.y + chaseHeight;
    transform().setPosition(pos);
    transform().lookAt(car + Vec3(0, 0.8f, 0));
}

void ReplayCamera::trackside() {
    Vec3 car = target->position();
    station_ = nearestStation(car, snap_ ? -1 : station_);
    const Vec3& at = stations_[static_cast<size_t>(station_)];
    transform().setPosition(at);
    transform().lookAt(car + Vec3(0, 0.6f, 0));
    float distance = std::max(glm::length(car - at), 1.0f);
    // At 20 m the angle is 2·atan(5/20), about 28 degrees. Closer than about 8.7 m it stays at 60,
    // and beyond about 41 m at 14.
    if (camera)
        camera->fieldOfView =
            std::clamp(glm::degrees(2.0f * std::atan(FRAMED_HALF_SIZE / distance)), MIN_FOV, MAX_FOV);
}

} // namespace nc::content
