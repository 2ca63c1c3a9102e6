/*
 * Plays the whole career without a window and reports how each level went. runCareerSim prepares
 * the save, the engine and the profile, then repeats one cycle: chooseLevel picks a level from the
 * stars and tries so far, race plays it frame by frame, spend turns the cash into cars and
 * upgrades, and the level's report row is refreshed. The profile is the state that links the
 * cycles, since spend changes the car selected there before the next race. With a ladder car the
 * levels simply run in order and spend is skipped. Report::table formats the rows and totals once
 * the loop ends.
 */
#include "app/CareerSim.h"

#include "app/CommandLine.h"
#include "app/OutputFiles.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/scenes/RaceScene.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/PreferenceStore.h"
#include "frontend/MapCM.h"
#include "garage/ShowRoom.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/RaceTimeLimit.h"
#include "track/Map.h"
#include "track/Path.h"
#include "vehicles/Autopilot.h"
#include "vehicles/CarData.h"
#include "vehicles/EnemyCarController.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <unistd.h>

namespace nc::app {

namespace {

// The step handed to each runFrame call, sixty to a simulated second, however long the frame takes
// on the wall clock.
constexpr float FRAME = 1.0f / 60.0f;
constexpr int LEVELS = CareerLevels::COUNT;
constexpr int CARS = UserProfile::CAR_COUNT;
// Stats are numbered 0 speed, 1 acceleration, 2 nitro, 3 handling. statLevel, raiseStat and
// STAT_NAMES must agree on this order, which also settles ties in spend.
constexpr int STATS = 4;

const char* const CAR_SHORT_NAMES[CARS] = {"DB9",    "R8", "V8", "458", "LP560",
                                           "Veneno", "B2", "GT", "SLS", "911"};
const char* const MODE_NAMES[3] = {"normal", "time", "checkpt"};

// The stat levels of a car in the policy's order of preference on ties.
int statLevel(const CarProfile& car, int stat) {
    switch (stat) {
    case 0:
        return car.Speed();
    case 1:
        return car.Acceleration();
    case 2:
        return car.Nitro();
    default:
        return car.Handling();
    }
}

// Adds one level and checks no ceiling itself; both callers first make sure that the stat is below
// TOP_LEVEL.
void raiseStat(CarProfile& car, int stat) {
    switch (stat) {
    case 0:
        car.setSpeed(car.Speed() + 1);
        break;
    case 1:
        car.setAcceleration(car.Acceleration() + 1);
        break;
    case 2:
        car.setNitro(car.Nitro() + 1);
        break;
    default:
        car.setHandling(car.Handling() + 1);
        break;
    }
}

// These go into the list that spend returns. None may begin with "car ", the prefix by which
// runCareerSim tells a bought car from an upgrade.
const char* const STAT_NAMES[STATS] = {"speed", "acceleration", "nitro", "handling"};

bool fullyUpgraded(const CarProfile& car) {
    for (int s = 0; s < STATS; ++s)
        if (statLevel(car, s) < CareerSim::TOP_LEVEL) return false;
    return true;
}

// What a race gave.
struct RaceOutcome {
    // Stays as it is when the scene does not load, the race objects are missing or the time limit
    // passes; only a WIN or LOSE state replaces it.
    std::string result = "TIMEOUT";
    int position = 0;
    int stars = 0;
    float raceTime = 0;
    float gap = 0;
    float raceLength = 0;
    double simSeconds = 0;
    double racingWallSeconds = 0; // the frames of the race, without building its scene
    int respawns = 0;
    // Each opponent's top speed and acceleration as the race drew them
    // ("121/7"): a lone opponent that drew a low acceleration loses far more
    // out of every bend than the others, which explains a wide gap at once.
    std::string opponents;
};

// The opponents' draws once they have started, or empty before.
std::string describeOpponents(const CarManager& cars) {
    std::string text;
    // Index 0 is the player's car, so the opponents start at 1.
    for (size_t id = 1; id < cars.enemyCarController.size(); ++id) {
        const EnemyCarController* enemy = cars.enemyCarController[id];
        if (!enemy || !enemy->agent) continue;
        // One opponent without a top speed yet discards the text built so far; race sees the empty
        // result and asks again on the next frame.
        if (enemy->topSpeed <= 0) return {};
        char draw[32];
        std::snprintf(draw, sizeof(draw), "%s%.0f/%.0f", text.empty() ? "" : " ", enemy->topSpeed,
                      enemy->agent->acceleration());
        text += draw;
    }
    return text;
}

// Runs one career race with the autopilot to its result.
RaceOutcome race(Engine& engine, int level) {
    RaceOutcome out;
    GameData::resetItem(); // the pre-race shop clears the boosts; the simulator buys none
    // Applied before the load, because the scene's name is built from the selected map.
    CareerLevels::apply(level);
    const double start = Time::time();
    // A failed load returns the default outcome, no stars and TIMEOUT, and the caller still counts
    // it as a race and a try.
    if (!engine.scenes().loadScene("SLevel_" + std::to_string(GameData::getMapID(GameData::selectedMap))))
        return out;
    const auto racingStart = std::chrono::steady_clock::now();
    // Negative means not known yet: the limit is computed from the Game object, which is looked up
    // after the first frame has run.
    double limit = -1;
    float startRemaining = -1;
    bool decided = false;
    while (true) {
        engine.runFrame(FRAME);
        Game* game = engine.scenes().activeScene()->findComponent<Game>();
        if (!game || !game->carManager) break;
        if (limit < 0) limit = raceTimeLimit(*game);
        CarManager& cars = *game->carManager;
        const CarInfo& player = *cars.carInfo[0];
        // Taken on the first running frame whose race clock has moved; it is the baseline for the
        // distance driven in the modes without a lap-based length.
        if (startRemaining < 0 && Game::GameState() == Game::RUNNING && game->DeltaTime() > 0)
            startRemaining = player.remainingDistance;
        if (out.opponents.empty() && Game::GameState() == Game::RUNNING)
            out.opponents = describeOpponents(cars);
        // Position, time and gap are frozen once, at the decision, while the loop runs on until
        // the game reports WIN or LOSE. Testing LOSE as well records a race lost before the car
        // manager calls it decided.
        if (!decided && (cars.isDecided() || Game::GameState() == Game::LOSE)) {
            decided = true;
            out.position = cars.getOrder(0);
            out.raceTime = game->DeltaTime();
            float best = 1e30f;
            for (size_t id = 1; id < cars.carInfo.size(); ++id)
                best = std::min(best, cars.carInfo[id]->remainingDistance);
            // The opponent with the least distance left is the one to compare with. If it has 350
            // m to go and the player 200 m, the gap is +150; the other way round it is -150.
            // Without opponents it is 0.
            out.gap = cars.carInfo.size() > 1 ? best - player.remainingDistance : 0;
            const Path* main = game->map && !game->map->pathList.empty() ? game->map->pathList[0] : nullptr;
            // Three laps of a 2000 m main path give 6000 m. Otherwise the length is what the
            // player covered since the clock started, held to at least 1 m so that gapShare
            // divides by a positive number.
            if (GameData::selectedMode == GameData::NORMAL && main)
                out.raceLength = GameData::numberRaces * main->getPathLength();
            else
                out.raceLength = std::max(1.0f, startRemaining - player.remainingDistance);
        }
        // Copied every frame, so the last count seen is kept when the loop ends.
        if (Autopilot* pilot = engine.scenes().activeScene()->findComponent<Autopilot>())
            out.respawns = pilot->respawns();
        if (Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE) {
            out.result = Game::GameState() == Game::WIN ? "WIN" : "LOSE";
            break;
        }
        // Checked after the result, so a race that ends in the very frame that passes the limit
        // still counts as won or lost.
        if (Time::time() - start > limit) break;
    }
    // First place earns 3 stars, second 2 and third 1; a loss or a timeout keeps 0.
    if (out.result == "WIN") out.stars = 4 - out.position;
    out.simSeconds = Time::time() - start;
    out.racingWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - racingStart).count();
    return out;
}

std::string fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.*f", decimals, value);
    return buf;
}

// Prints the reason for a failure itself, so the caller only has to turn false into an exit
// status.
bool writeText(const std::string& target, const std::string& text) {
    std::string error;
    if (!writeOutput(target, text, error)) {
        std::fprintf(stderr, "nitro-circuit: the report was not written: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

// Failures are left in error_ rather than thrown, so the caller must check error() before using
// the path.
SimSave::SimSave(const std::optional<std::string>& file) {
    if (file) {
        path_ = *file;
        std::error_code ec;
        // An existing but empty file is accepted. A size that cannot be read is refused, because
        // file_size then returns its largest value.
        if (std::filesystem::exists(path_, ec) && std::filesystem::file_size(path_, ec) > 0)
            error_ = "--career-sim starts from a fresh save and will not overwrite " + *file +
                     "; give a file that does not exist yet";
        // scratchFolder_ stays empty here, which is how the destructor knows to leave a given file
        // in place.
        return;
    }
    // A fixed name in a shared folder could be a link planted there in advance.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/nitro-circuit-career-sim-XXXXXX";
    // mkdtemp replaces the six X characters inside pattern itself, so afterwards pattern holds the
    // real folder name.
    if (!::mkdtemp(pattern.data())) {
        error_ = "cannot make a folder for the simulator's scratch save (" + pattern +
                 "): " + std::strerror(errno);
        return;
    }
    scratchFolder_ = pattern;
    path_ = scratchFolder_ / "prefs.json";
}

SimSave::~SimSave() {
    if (scratchFolder_.empty()) return;
    // The store is closed before its folder is deleted, so that it has finished with the file by
    // then.
    PreferenceStore::close();
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder_, ec);
}

int CareerSim::Report::levelsFinished() const {
    return static_cast<int>(
        std::count_if(levels.begin(), levels.end(), [](const Level& l) { return l.stars > 0; }));
}

// The sign is dropped, so a runaway win and a heavy defeat both count as wide: -150 m over 6000 m
// gives 0.025, printed as 2.5%. A race that was never decided has length 0 and gives 0.
float CareerSim::Report::gapShare(const Level& level) {
    return level.raceLength > 0 ? std::fabs(level.gap) / level.raceLength : 0.0f;
}

std::string CareerSim::Report::table() const {
    std::ostringstream t;
    t << "Career simulation, seed " << seed;
    if (ladderCar) t << ", every level once with a fully upgraded car " << *ladderCar;
    t << "\n";
    char line[256];
    // These column widths match the row format below; change both together. snprintf cuts a line
    // that outgrows the buffer instead of writing past it.
    std::snprintf(line, sizeof(line), "%5s %-8s %-7s %5s %-7s %5s %4s %8s %9s %6s %7s  %s\n", "level", "map",
                  "mode", "tries", "result", "stars", "pos", "time s", "gap m", "gap %", "cash", "garage");
    t << line;
    for (const Level& l : levels) {
        const CareerLevel& row = CareerLevels::level(l.level);
        static const char* const MAP_NAMES[6] = {"Tokyo", "Hanoi", "NewYork", "Nevada", "China", "Paris"};
        std::snprintf(line, sizeof(line), "%5d %-8s %-7s %5d %-7s %5d %4d %8.1f %+9.0f %5.1f%% %7d  %s\n",
                      l.level, MAP_NAMES[row.map], MODE_NAMES[row.mode], l.tries, l.result.c_str(), l.stars,
                      l.position, l.raceTime, l.gap, 100.0f * gapShare(l), l.cash, l.garage.c_str());
        t << line;
    }
    int firstTry = 0, worstLevel = -1;
    float worstShare = 0;
    for (const Level& l : levels) {
        if (l.tries == 1 && l.stars > 0) ++firstTry;
        // Levels never raced are passed over, and the strict comparison keeps the lowest level on
        // a tie. With no gap at all worstLevel stays -1.
        if (l.tries > 0 && gapShare(l) > worstShare) {
            worstShare = gapShare(l);
            worstLevel = l.level;
        }
    }
    t << "levels finished: " << levelsFinished() << " of " << LEVELS << "\n";
    t << "won on the first try: " << firstTry << "\n";
    t << "races played: " << races << "\n";
    if (!ladderCar) {
        t << "cars bought:";
        // Comparing addresses finds the first element whatever its text, so the separator is right
        // even if two entries read the same.
        for (const std::string& car : carsBought)
            t << (&car == &carsBought.front() ? " " : ", ") << car;
        t << (carsBought.empty() ? " none\n" : "\n");
    }
    t << "widest gap: " << fixed(100.0 * worstShare, 1) << " % of the race (level " << worstLevel << ")\n";
    t << "simulated time: " << fixed(simSeconds, 0) << " s in " << fixed(wallSeconds, 1)
      << " s of wall time (" << fixed(wallSeconds > 0 ? simSeconds / wallSeconds : 0, 0)
      << " simulated s per wall s)\n";
    t << "racing alone: " << fixed(racingWallSeconds, 1) << " s of wall time ("
      << fixed(racingWallSeconds > 0 ? simSeconds / racingWallSeconds : 0, 0)
      << " simulated s per wall s; the rest builds the race scenes)\n";
    if (!stopped.empty()) t << "stopped: " << stopped << "\n";
    return t.str();
}

// Works only from the two vectors, both indexed by level and LEVELS long. With stars 3, 1, 0 and
// level 2 locked by the total, it returns level 1, the lowest that can still add stars.
int CareerSim::chooseLevel(const std::vector<int>& stars, const std::vector<int>& tries) {
    const int total = std::accumulate(stars.begin(), stars.end(), 0);
    int open = -1;
    for (int l = 0; l < LEVELS; ++l)
        if (stars[l] <= 0) {
            open = l;
            break;
        }
    if (open < 0) return -1;
    // An unlocked level that has used up its tries ends the career; earlier levels are not
    // replayed for it, since more stars would not open anything needed.
    if (!MapCM::unlockRule(open, total, stars).locked) return tries[open] < TRIES_PER_LEVEL ? open : -1;
    // Locked by the star total: go back for three stars where they are missing.
    for (int l = 0; l < open; ++l)
        if (stars[l] < 3 && tries[l] < TRIES_PER_LEVEL) return l;
    return -1;
}

// Each speed upgrade counts as 2 on top of the base speed: a base of 100 with 5 upgrades makes
// 110, so a rival needs a base above 110. The first match in index order is returned without
// comparing prices.
int CareerSim::carWorthBuying(const UserProfile& user) {
    const auto& cars = user.CarProfile();
    // Clamped so that a stored selection outside the list cannot index past the cars.
    const int current = std::clamp(user.SelectedCar(), 0, CARS - 1);
    const int topSpeed = CarData::baseStats(current).topSpeedBase + 2 * cars[current].Speed();
    for (int c = 0; c < CARS; ++c)
        if (!cars[c].IsBought() && CarData::baseStats(c).topSpeedBase > topSpeed) return c;
    return -1;
}

std::vector<std::string> CareerSim::spend(UserProfile& user) {
    std::vector<std::string> bought;
    auto& cars = user.CarProfile();
    int current = std::clamp(user.SelectedCar(), 0, CARS - 1);
    // At most one car is bought per call. The cash left over then goes into the new car's upgrades
    // below.
    if (fullyUpgraded(cars[current])) {
        int next = carWorthBuying(user);
        if (next >= 0 && user.Cash() >= ShowRoom::getCarPrice(next)) {
            user.setCash(user.Cash() - ShowRoom::getCarPrice(next));
            cars[next].setIsBought(true);
            user.setSelectedCar(next);
            current = next;
            bought.push_back(std::string("car ") + CAR_SHORT_NAMES[next]);
        }
    }
    CarProfile& car = cars[current];
    // The lowest stat is looked up again after each purchase. With levels 2, 1, 1, 3 and 3000 cash
    // it buys acceleration, nitro, then speed, ending at 3, 2, 2, 3.
    while (user.Cash() >= UPGRADE_PRICE) {
        int lowest = -1;
        for (int s = 0; s < STATS; ++s)
            if (statLevel(car, s) < TOP_LEVEL && (lowest < 0 || statLevel(car, s) < statLevel(car, lowest)))
                lowest = s;
        // Everything is at the top level, so the remaining cash is kept towards the next car.
        if (lowest < 0) break;
        raiseStat(car, lowest);
        user.setCash(user.Cash() - UPGRADE_PRICE);
        bought.push_back(STAT_NAMES[lowest]);
    }
    if (!bought.empty()) PreferenceStore::instance().flush();
    return bought;
}

std::string CareerSim::describeGarage(const UserProfile& user) {
    int car = std::clamp(user.SelectedCar(), 0, CARS - 1);
    const CarProfile& p = user.CarProfile()[car];
    return std::string(CAR_SHORT_NAMES[car]) + " s" + std::to_string(p.Speed()) + " a" +
           std::to_string(p.Acceleration()) + " n" + std::to_string(p.Nitro()) + " h" +
           std::to_string(p.Handling());
}

int runCareerSim(const Options& o) {
    // Declared before the engine and the systems so that it is destroyed after them, and the
    // scratch folder goes last.
    SimSave save(o.prefs);
    if (!save.error().empty()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", save.error().c_str());
        return 2;
    }
    CareerSim::Report report;
    report.seed = o.seed ? *o.seed : 1;
    report.ladderCar = o.car;
    // Seeded before the engine and the scenes exist, so their random draws start from the report's
    // seed; without a given seed that is 1.
    Random::seed(report.seed);
    Engine engine;
    engine.setHeadless(true);
    // Opened before ProfileManager::init, so that the profile works on this save.
    PreferenceStore::open(save.path());
    Options headless = o;
    headless.headless = true;
    Systems systems(engine, headless, true);
    content::registerAll();
    content::raceSceneOptions().autopilot = true;
    ProfileManager::init();
    UserProfile& user = *ProfileManager::userProfile;

    if (report.ladderCar) {
        CarProfile& car = user.CarProfile()[*report.ladderCar];
        car.setIsBought(true);
        // Raises each stat one level at a time until it reaches TOP_LEVEL.
        for (int s = 0; s < STATS; ++s)
            while (statLevel(car, s) < CareerSim::TOP_LEVEL)
                raiseStat(car, s);
        user.setSelectedCar(*report.ladderCar);
        PreferenceStore::instance().flush();
    }

    std::vector<int> stars(LEVELS, 0), tries(LEVELS, 0);
    // Every level gets a row up front, so one that was never raced still appears in the table,
    // with 0 tries and "-" as its result.
    report.levels.resize(LEVELS);
    for (int l = 0; l < LEVELS; ++l)
        report.levels[l].level = l;
    auto wallStart = std::chrono::steady_clock::now();
    int ladderNext = 0;
    while (report.races < CareerSim::RACE_LIMIT) {
        int level;
        if (report.ladderCar)
            level = ladderNext < LEVELS ? ladderNext++ : -1;
        else
            level = CareerSim::chooseLevel(stars, tries);
        if (level < 0) break;
        RaceOutcome r = race(engine, level);
        ++report.races;
        ++tries[level];
        report.simSeconds += r.simSeconds;
        report.racingWallSeconds += r.racingWallSeconds;
        // Keeps the best result, so a worse replay cannot take stars away from the total that
        // unlocks levels.
        stars[level] = std::max(stars[level], r.stars);
        // Spending comes before the row is filled, so its cash and garage show what the next race
        // starts with. Only entries with the "car " prefix are listed: "car R8" becomes "R8 after
        // race 12 (level 4)".
        if (!report.ladderCar)
            for (const std::string& item : CareerSim::spend(user))
                if (item.rfind("car ", 0) == 0)
                    report.carsBought.push_back(item.substr(4) + " after race " +
                                                std::to_string(report.races) + " (level " +
                                                std::to_string(level) + ")");
        CareerSim::Level& row = report.levels[level];
        row.tries = tries[level];
        row.result = r.result;
        row.stars = stars[level];
        row.position = r.position;
        row.raceTime = r.raceTime;
        row.gap = r.gap;
        row.raceLength = r.raceLength;
        row.cash = user.Cash();
        row.garage = CareerSim::describeGarage(user);
        std::fprintf(stderr,
                     "career-sim: race %d, level %d try %d: %s, place %d, %d stars, %.1f s, gap %+.0f m "
                     "(%.1f %%), %d respawns, opponents' top speed/acceleration %s, cash %d, %s\n",
                     report.races, level, row.tries, r.result.c_str(), r.position, r.stars, r.raceTime, r.gap,
                     100.0f * CareerSim::Report::gapShare(row), r.respawns,
                     r.opponents.empty() ? "-" : r.opponents.c_str(), row.cash, row.garage.c_str());
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A reason is given only for an unfinished career. The race limit is tested first; otherwise
    // the loop ended because chooseLevel returned -1.
    if (!report.ladderCar && report.levelsFinished() < LEVELS)
        report.stopped = report.races >= CareerSim::RACE_LIMIT
                             ? "the race limit of " + std::to_string(CareerSim::RACE_LIMIT) + " was reached"
                             : "no unlocked level left to try (" +
                                   std::to_string(CareerSim::TRIES_PER_LEVEL) + " tries each)";
    // The last race scene is unloaded while the systems and the engine still exist.
    engine.scenes().unloadActive();
    content::raceSceneOptions().autopilot = false;
    // The exit status reflects only whether the report was written; a career that got stuck still
    // returns 0.
    if (!writeText(o.report ? *o.report : "-", report.table())) return 1;
    return 0;
}

} // namespace nc::app
