/*
 * Answers questions about a closed loop of waypoints: whether a point is reached, which comes
 * next, and how far it is along the loop. Distances are built from segment() sums and kept in a
 * cache that both getPathLength() and getDistance() check against the current waypoint positions
 * first. The editing methods change only the list and the selection; the next distance query
 * notices the change by itself.
 */
#include "track/Path.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace nc {

int Path::SelectedWaypoint() {
    if (!isValidWaypointIndex(selectedWaypoint)) selectedWaypoint = 0;
    return selectedWaypoint;
}

// Does not check the index; the caller must.
float Path::effectiveRadius(int index) const {
    const Waypoint& w = waypointList[index];
    return w.useDefault ? defaultRadius : w.radius;
}

bool Path::isReachWaypoint(const Vec3& position, int waypointIndex) const {
    if (!isValidWaypointIndex(waypointIndex)) return false;
    return isReachWaypoint(position, waypointIndex, effectiveRadius(waypointIndex));
}

bool Path::isReachWaypoint(const Vec3& position, int waypointIndex, float customRadius) const {
    if (!isValidWaypointIndex(waypointIndex)) return false;
    return math::distance(position, waypointList[waypointIndex].waypointPos) <= customRadius;
}

int Path::getNextWaypoint(int index) const {
    // The empty case avoids a modulo by zero.
    return count() == 0 ? 0 : (index + 1) % count();
}

int Path::getPreviousWaypoint(int index) const {
    // On an empty path index 0 gives -1, which isValidWaypointIndex() rejects.
    return index == 0 ? count() - 1 : index - 1;
}

// Length of the segment from waypoint `from` to the next one (wrapping).
float Path::segment(int from) const {
    return math::distance(waypointList[from].waypointPos, waypointList[getNextWaypoint(from)].waypointPos);
}

float Path::pathLength() const {
    float length = 0;
    for (int i = 0; i < count(); ++i)
        length += segment(i);
    return length;
}

// Whether the cached sums were made for the waypoints as they are now; if
// not, starts the cache afresh for them.
bool Path::cacheCurrent() const {
    // Only positions are compared, since radii play no part in the sums.
    bool same = summedAt_.size() == waypointList.size();
    for (size_t i = 0; same && i < waypointList.size(); ++i)
        same = math::sameBits(summedAt_[i], waypointList[i].waypointPos);
    if (same) return true;
    summedAt_.resize(waypointList.size());
    for (size_t i = 0; i < waypointList.size(); ++i)
        summedAt_[i] = waypointList[i].waypointPos;
    length_ = pathLength();
    // Emptied rather than recomputed: getDistance() fills in each distance when it is first asked
    // for.
    distances_.clear();
    return false;
}

float Path::getPathLength() const {
    cacheCurrent();
    return length_;
}

float Path::getDistance(int start, int destination, int numberRace) const {
    if (!isValidWaypointIndex(start) || !isValidWaypointIndex(destination)) {
        Log::debug("Invalid waypoint index");
        return 0;
    }
    cacheCurrent();
    if (distances_.empty()) distances_.resize(waypointList.size());
    std::vector<float>& row = distances_[static_cast<size_t>(destination)];
    // -1 marks a distance not summed yet; a real one is never negative.
    if (row.empty()) row.assign(waypointList.size(), -1.0f);
    float& d = row[static_cast<size_t>(start)];
    if (d < 0) {
        d = 0;
        // On a square of four waypoints with side 10, going from 1 to 3 sums two segments, 20.
        // From 3 to 1 passes the start: 0 to 1 gives 10 and the closing 3 to 0 another 10, again
        // 20. Equal indices give 0.
        if (start <= destination) {
            for (int i = start; i < destination; ++i)
                d += segment(i);
        } else {
            for (int i = 0; i < destination; ++i)
                d += segment(i);
            for (int i = start; i < count(); ++i)
                d += segment(i); // includes the closing n-1 -> 0
        }
    }
    // Laps are added outside the cache, so one entry serves every lap count.
    return d + length_ * static_cast<float>(numberRace);
}

void Path::insert() {
    // With an invalid selection, a path that has waypoints only gets its selection reset; an empty
    // one gets its first waypoint.
    if (!isValidWaypointIndex(selectedWaypoint)) {
        selectedWaypoint = 0;
        if (waypointList.empty()) {
            Waypoint w;
            if (gameObject()) w.waypointPos = transform().position();
            waypointList.push_back(w);
        }
        return;
    }
    Waypoint w;
    w.waypointPos = waypointList[selectedWaypoint].waypointPos - Vec3(1, 0, 1);
    // The new waypoint takes the selected index and so becomes the selection; the old one moves up
    // by one.
    waypointList.insert(waypointList.begin() + selectedWaypoint, w);
}

void Path::deleteWaypoint() {
    if (!isValidWaypointIndex(selectedWaypoint)) {
        selectedWaypoint = 0;
        return;
    }
    // The following waypoint slides into the selected index. After the last one is deleted the
    // selection is out of range until SelectedWaypoint() or another edit resets it to 0.
    waypointList.erase(waypointList.begin() + selectedWaypoint);
}

} // namespace nc
