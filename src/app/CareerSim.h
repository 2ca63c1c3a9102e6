#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nc {
class Engine;
class UserProfile;
} // namespace nc

namespace nc::app {

struct Options;

// The career simulator (--career-sim): plays the career headless with the
// autopilot at the wheel, the way a player does, from a fresh save.
//
// Which level: the lowest level without a star when it is unlocked; when the
// star rule keeps it locked, the lowest level below it short of three stars,
// to raise the star total. A level is tried at most TRIES_PER_LEVEL times in
// all, enough to save for a car on one level; when no level is left to try
// the career is stuck and the run ends.
//
// Spending, after every race: first, with the current car fully upgraded,
// buy the car worth buying (carWorthBuying) once the cash covers its price,
// and drive it from then on. Then buy upgrade levels for the current car,
// 1000 each, while the cash lasts: the lowest stat first, ties in the order
// speed, acceleration, nitro, handling. No boosts, and never the free coins
// of a rewarded video.
//
// With --car C the ladder is run instead: car C bought and fully upgraded,
// every level once in order, whether or not it is unlocked, no spending.
class CareerSim {
public:
    static constexpr int TRIES_PER_LEVEL = 100;
    static constexpr int RACE_LIMIT = 400;
    static constexpr int UPGRADE_PRICE = 1000;
    static constexpr int TOP_LEVEL = 5;

    // One level's line of the report (its last race, its best stars).
    struct Level {
        int level = 0;
        int tries = 0;
        std::string result = "-"; // WIN, LOSE or TIMEOUT of the last race
        int stars = 0;            // the best so far
        int position = 0;
        float raceTime = 0;   // seconds of the race clock at the decision
        float gap = 0;        // metres the car was ahead of the best opponent (negative: behind)
        float raceLength = 0; // metres: the laps, or what the car drove in a timed race
        int cash = 0;         // after the race and the spending
        std::string garage;   // the car raced next and its upgrade levels
    };
    struct Report {
        uint64_t seed = 0;
        std::optional<int> ladderCar;
        std::vector<Level> levels;
        int races = 0;
        double simSeconds = 0;
        double wallSeconds = 0;
        double racingWallSeconds = 0;        // of it, the race frames without the scene builds
        std::string stopped;                 // why the run ended before the career did, or empty
        std::vector<std::string> carsBought; // in order: the car, the race and the level after which
        int levelsFinished() const;
        // Share of the race length between the car and the best opponent at the decision.
        static float gapShare(const Level& level);
        std::string table() const;
    };

    // The level to race next from the stars and tries so far; -1 when every
    // level has a star or none is left to try.
    static int chooseLevel(const std::vector<int>& stars, const std::vector<int>& tries);
    // The cheapest car not yet bought that is faster as it leaves the
    // showroom than the current car with its speed upgrades, so that a new
    // car is never a step down; -1 when there is none.
    static int carWorthBuying(const UserProfile& user);
    // The spending policy on the profile; what it bought, one entry per purchase.
    static std::vector<std::string> spend(UserProfile& user);
    static std::string describeGarage(const UserProfile& user);
};

// The save the simulator plays on: the file given, which must be new, or a
// scratch save in a fresh folder only this user can enter (under $TMPDIR, else
// /tmp), removed with everything in it at the end. A player's own progress is
// never touched.
class SimSave {
public:
    explicit SimSave(const std::optional<std::string>& file);
    ~SimSave();
    SimSave(const SimSave&) = delete;
    SimSave& operator=(const SimSave&) = delete;
    // Why the run cannot start, or empty.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path scratchFolder_; // empty when the file was given
    std::string error_;
};

// --career-sim: the whole run (engine, scratch save, races, report); the exit status.
int runCareerSim(const Options& options);

} // namespace nc::app
