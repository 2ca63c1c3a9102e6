#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace nc {
class Camera;
class Path;
class Transform;
} // namespace nc

namespace nc::content {

// The replay's camera, on the race camera's object while a replay plays:
// the chase view behind the player's car, or trackside cameras along the
// circuit, cutting to the nearest one as the car passes and zooming to keep
// it framed.
class ReplayCamera : public Component {
public:
    enum class Mode { CHASE, TRACKSIDE };

    Mode mode = Mode::CHASE;
    Transform* target = nullptr;
    Camera* camera = nullptr;
    float chaseDistance = 7.5f;
    float chaseHeight = 2.2f;
    float baseFieldOfView = 60;

    // Trackside stations about every `spacing` metres along the path,
    // beside the road on alternate sides.
    void placeStations(const Path& path, float spacing = 110.0f);
    const std::vector<Vec3>& stations() const { return stations_; }
    int station() const { return station_; }
    // The station a camera would cut to for a car at `position`, given the current one.
    int nearestStation(const Vec3& position, int current) const;

    void setMode(Mode m);
    // Jumps to the right place at once (a new replay, a new mode).
    void snap() { snap_ = true; }

    void lateUpdate() override;
    void onDisable() override;

private:
    void chase(float dt);
    void trackside();

    std::vector<Vec3> stations_;
    int station_ = -1;
    float heading_ = 0;
    bool snap_ = true;
};

} // namespace nc::content
