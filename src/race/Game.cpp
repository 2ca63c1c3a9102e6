/*
 * Steps a race through its states: update() runs the countdown, then the race clock and the car
 * manager, and advances neither in PAUSE, WIN or LOSE. One field, deltaTime, serves first as the
 * countdown and then as the race clock. Delayed endings go through named steps: pauseGame()
 * schedules yepause, winGame() schedules mywin, and both results end in yeloseGame, which stops
 * time. Money is banked and flushed before the records are decided and the result window opens.
 * start() has to come before update(), because it builds the car manager that the countdown's end
 * uses.
 */
#include "race/Game.h"

#include "data/ProfileManager.h"
#include "data/Saturating.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "hud/MenuRenderer.h"
#include "race/CarManager.h"
#include "race/GameData.h"
#include "race/RaceRecords.h"
#include "vehicles/PlayerCarController.h"
#include "vehicles/SoundManager.h"

#include <algorithm>
#include <string>

namespace nc {

int Game::allCarNumber = 10;
Game::GAME_STATE Game::gameState = Game::START;

namespace {

constexpr float COUNTDOWN_SPEED = 1.0f / 2.5f; // 3 countdown units take 7.5 s
// The countdown's first frame follows the building of the scene, and its
// frame time is that wait: nobody saw or heard it, so it counts as one
// ordinary frame and the digits, the countdown sound and the start agree.
constexpr float FIRST_COUNTDOWN_FRAME = 1.0f / 60.0f;
constexpr float FREEZE_DELAY = 0.6f;  // the world runs on under a new window this long
// At a time scale of 0.2 these 1.5 game seconds last 1.5 / 0.2 = 7.5 real seconds.
constexpr float CLOSE_UP_TIME = 1.5f; // game seconds of the slowed win close-up
constexpr float CLOSE_UP_TIME_SCALE = 0.2f;

void flushStore() {
    PreferenceStore::instance().flush();
}

} // namespace

// The names here must match the strings given to invoke() and cancelInvoke() elsewhere in this
// file, since a delayed step is found by its name alone.
Game::Game() {
    bindStep("yepause", [this] { yepause(); });
    bindStep("mywin", [this] { mywin(); });
    bindStep("yeloseGame", [this] { yeloseGame(); });
}

// Defaulted here and not in the header: destroying the unique_ptr needs the complete CarManager,
// which the header only declares.
Game::~Game() = default;

// The state is shared by the whole program; a new race scene must not show
// the last race's result before its first frame.
void Game::awake() {
    gameState = START;
}

// The profiles are set up first because the volume, quality and paint steps below all read them.
// The countdown fields are reset before the first update() so that its shortened first frame
// applies to this scene.
void Game::start() {
    ProfileManager::init();
    if (backgroundMusic) {
        // The setting is a percentage, scaled so that full volume plays at 0.8; a setting of 50
        // gives 0.4.
        backgroundMusic->volume = ProfileManager::setttings->MusicVolume() / 100.0f * 0.8f;
        backgroundMusic->play();
    }
    gameState = START;
    deltaTime = 0;
    countdownBegun = false;
    reward = 0;
    carManager = std::make_unique<CarManager>(this);
    if (menuRenderer) menuRenderer->initMiniMap();
    applyGraphicsQuality();
    paintPlayerCar();
}

// Turns the saved quality number into a name and applies every engine level of that name, so with
// several matches the last one stays in force. With no match the level is left as it was. The glow
// depends on the number alone: only 2 switches it on.
void Game::applyGraphicsQuality() {
    int quality = ProfileManager::setttings->GraphicsQualitiy();
    std::string wanted = ProfileManager::qualityNameFor(quality);
    for (int level : ProfileManager::qualityLevelsNamed(QualitySettings::names(), wanted)) {
        QualitySettings::setQualityLevel(level, true);
        QualitySettings::setAntiAliasing(wanted == "Simple" ? 2 : 0);
    }
    GlowEffect* glow = maincam ? maincam->gameObject()->getComponent<GlowEffect>() : nullptr;
    if (!glow) return;
    if (quality == 2) {
        glow->setEnabled(true);
        glow->blurIterations = 3;
    } else {
        glow->setEnabled(false);
    }
}

// The colour goes into the material shared through colorMaterial, whose index is the car number. A
// car number outside that list, or an empty slot, leaves the paint alone.
void Game::paintPlayerCar() {
    int car = ProfileManager::userProfile->SelectedCar();
    if (car < 0 || car >= static_cast<int>(colorMaterial.size()) || !colorMaterial[car]) return;
    int color = ProfileManager::userProfile->CarProfile()[car].Color();
    colorMaterial[car]->setColor("_Color", GameData::GetCarColor(color));
}

void Game::update() {
    switch (gameState) {
    case START:
        // Scaled by 0.4, so one countdown unit lasts 2.5 s. A first frame of 2 s spent loading
        // adds only 1/60 * 0.4, about 0.007, instead of 0.8.
        deltaTime +=
            (countdownBegun ? Time::deltaTime() : std::min(Time::deltaTime(), FIRST_COUNTDOWN_FRAME)) *
            COUNTDOWN_SPEED;
        countdownBegun = true;
        // Asked for on every countdown frame once the clock is above 0, not just on the first.
        if (deltaTime > 0 && soundManager) soundManager->playCountDown();
        if (deltaTime > 3) {
            gameState = RUNNING;
            carManager->setTarget();
            carManager->startCar();
            // From here the same field counts race seconds, so the countdown's 3 units must not
            // carry over into the race time.
            deltaTime = 0;
            if (soundManager) soundManager->playEngine();
        }
        break;
    case RUNNING:
        // The clock moves before the cars do, so the car manager's rules see this frame's time.
        deltaTime += Time::deltaTime();
        carManager->update();
        break;
    default:
        break;
    }
}

// Only a running race can be paused; during the countdown or after a result this does nothing. The
// window opens at once, while time stops only when yepause runs.
void Game::pauseGame() {
    if (gameState != RUNNING) return;
    gameState = PAUSE;
    ADManager::instance().yeshowInsert();
    invoke("yepause", FREEZE_DELAY);
    if (PausedWindow) PausedWindow->setActive(true);
}

void Game::yepause() {
    // A resume within the delay cancels this step, so time is only ever
    // frozen under the pause window.
    if (gameState != PAUSE) return;
    Time::setTimeScale(0);
    if (soundManager) soundManager->stopEngine();
}

// Cancelling comes first: a yepause still waiting from this pause could otherwise fire during a
// second pause soon after and freeze it early.
void Game::resumeGame() {
    cancelInvoke("yepause");
    gameState = RUNNING;
    Time::setTimeScale(1);
    if (soundManager) soundManager->playEngine();
    if (PausedWindow) PausedWindow->setActive(false);
}

// The state becomes LOSE before the records are decided, and the window opens last so that it
// finds them in place. The world runs on for FREEZE_DELAY before yeloseGame stops it.
void Game::loseGame() {
    if (soundManager) soundManager->stopEngine();
    bankLoss();
    flushStore();
    ADManager::instance().yeshowInsert();
    invoke("yeloseGame", FREEZE_DELAY);
    gameState = LOSE;
    decideRecords();
    if (FailedWindow) FailedWindow->setActive(true);
}

void Game::yeloseGame() {
    Time::setTimeScale(0);
}

void Game::yewinGame() {
    Time::setTimeScale(CLOSE_UP_TIME_SCALE);
}

// Starts the close-up only: gameState is left alone until mywin sets WIN. The close-up object is
// put at the player's car and then made its child, so it travels with the car while the main
// camera is off.
void Game::winGame() {
    playercar = BaseCarManager::playerscar;
    Time::setTimeScale(CLOSE_UP_TIME_SCALE);
    if (camera_cube && playercar) camera_cube->transform().setPosition(playercar->transform().position());
    if (maincam) maincam->setEnabled(false);
    if (camera_cube && playercar) camera_cube->transform().setParent(&playercar->transform(), true);
    if (camera_cube) camera_cube->setActive(true);
    invoke("mywin", CLOSE_UP_TIME);
}

// Time returns to full speed before the freeze is scheduled, so the delay under the won window is
// not stretched by the slow motion.
void Game::mywin() {
    Time::setTimeScale(1);
    if (camera_cube) camera_cube->setActive(false);
    if (maincam) maincam->setEnabled(true);
    if (soundManager) soundManager->stopEngine();
    ADManager::instance().yeshowInsert();
    invoke("yeloseGame", FREEZE_DELAY);
    gameState = WIN;
    bankWin();
    flushStore();
    if (PausedWindow) PausedWindow->setActive(false);
    decideRecords();
    if (CompleteWindow) CompleteWindow->setActive(true);
}

void Game::decideRecords() {
    // The result windows show the records, so this race's must be in first.
    RaceRecords* records = gameObject() ? gameObject()->getComponent<RaceRecords>() : nullptr;
    // Does nothing when the records were already decided, so a race is not offered twice.
    if (records) records->decideNow();
}

void Game::bankLoss() {
    PlayerCarController* player = carManager ? carManager->playerCarController : nullptr;
    int dollar = player ? player->dollar : 0;
    ProfileManager::userProfile->addCash(dollar);
}

// The money collected on the track is always added; what happens to the reward depends on the kind
// of race. Level -1 is a quick race, which pays the whole reward, counts the win and returns
// before the career steps.
void Game::bankWin() {
    UserProfile* user = ProfileManager::userProfile;
    PlayerCarController* player = carManager ? carManager->playerCarController : nullptr;
    user->addCash(player ? player->dollar : 0);
    // Doubled in the field itself, so Reward() reports the doubled sum from here on. Calling this
    // twice for one race would double it again.
    if (GameData::isDoubleReward) reward = 2 * reward;
    if (GameData::level == -1) {
        user->addCash(reward);
        AchievementProfile* ach = ProfileManager::achievementProfile;
        ach->setNumberQuickRaceWon(saturatingAdd(ach->NumberQuickRaceWon(), 1));
        return;
    }
    if (GameData::level >= 0 && GameData::level < static_cast<int>(user->MapProfile().size()) &&
        user->MapProfile()[GameData::level].LastReward() > 0) {
        // A career level that already has a LastReward above 0 pays 40 percent, cut to a whole
        // number: a reward of 1500, doubled to 3000, adds 1200.
        float paid = static_cast<float>(reward) * 0.4f;
        user->addCash(static_cast<int>(paid));
    }
    if (player && !player->isNitroUsed) ProfileManager::achievementProfile->setIsNitroUsed(false);
    user->calculateStar();
}

// The flag is ignored: either value asks for a pause, and the state check in pauseGame() drops the
// call unless the race is running.
void Game::onApplicationPause(bool) {
    pauseGame();
}

void Game::onDestroy() {
    // Leaving the race scene never leaves the next scene frozen or slowed.
    if (Time::timeScale() != 1) Time::setTimeScale(1);
}

} // namespace nc
