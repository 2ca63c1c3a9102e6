#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "track/Waypoint.h"

#include <vector>

namespace nc {

// A closed loop of waypoints: after the last comes the first again. Race
// progress, laps and the countdown camera flight are measured along paths.
class Path : public Component {
public:
    bool isDebug = true;
    Color color{1, 1, 1, 1};
    float defaultRadius = 1.0f;
    std::vector<Waypoint> waypointList;

    int SelectedWaypoint();
    void setSelectedWaypoint(int index) { selectedWaypoint = index; }

    int count() const { return static_cast<int>(waypointList.size()); }
    bool isValidWaypointIndex(int index) const { return index >= 0 && index < count(); }
    float effectiveRadius(int index) const;
    bool isReachWaypoint(const Vec3& position, int waypointIndex) const;
    bool isReachWaypoint(const Vec3& position, int waypointIndex, float customRadius) const;
    int getNextWaypoint(int index) const;
    int getPreviousWaypoint(int index) const;
    float getPathLength() const;
    // Along-path distance from waypoint `start` forward to `destination`,
    // plus `numberRace` whole laps. Logs and gives 0 for an invalid index.
    float getDistance(int start, int destination, int numberRace) const;
    const Vec3& position(int index) const { return waypointList[index].waypointPos; }

    // Track-authoring edits on the selected waypoint.
    void insert();
    void deleteWaypoint();

private:
    float segment(int from) const;
    float pathLength() const;
    bool cacheCurrent() const;

    int selectedWaypoint = 0;

    // Along-path distances already summed, by destination then start: race
    // progress asks for the same few every frame. They hold while the
    // waypoints stay where they were when summed (checked on every call).
    mutable std::vector<Vec3> summedAt_;
    mutable float length_ = 0;
    mutable std::vector<std::vector<float>> distances_;
};

} // namespace nc
