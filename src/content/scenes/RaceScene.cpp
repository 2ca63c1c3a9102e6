/*
 * Assembles a race scene in code: the city first, then the chase camera, the win close-up, the
 * sounds, the HUD and the race controller, and last the result windows and the replay parts. The
 * parts reach each other through pointers set here, so the order of creation matters: the
 * controller is given the camera, HUD and sounds, and the HUD and chase camera get their pointer
 * back to it afterwards. One shared options object can swap the race for a replay or add an
 * autopilot, and it is read at the moment a scene is built.
 */
#include "content/scenes/RaceScene.h"

#include "content/cars/CarPrefabs.h"
#include "content/hud/RaceHud.h"
#include "content/maps/CityBuilder.h"
#include "content/replay/ReplayWiring.h"
#include "content/sounds/GameSounds.h"
#include "content/ui/RaceWindows.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "hud/MenuRenderer.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "vehicles/Autopilot.h"
#include "vehicles/CameraController.h"
#include "vehicles/HitFlash.h"
#include "vehicles/SoundManager.h"
#include "vehicles/SpeedStreaks.h"

#include <utility>

namespace nc::content {

namespace {

constexpr float CHASE_DISTANCE = 7.5f;
constexpr float FLIGHT_SPEED = 28.0f;

// Gives each sound a child object of its own, so one parent can hold several sources that differ
// in clip and looping.
AudioSource* addSound(GameObject* parent, const char* name, std::shared_ptr<AudioClip> clip, bool loop) {
    AudioSource* s = GameObject::create(name, parent)->addComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
}

} // namespace

// One instance for the whole program, handed out by reference: a change affects scenes built after
// it, not one already standing.
RaceSceneOptions& raceSceneOptions() {
    static RaceSceneOptions options;
    return options;
}

void buildRaceScene(Scene& scene, int mapId) {
    maps::CityScene city = maps::buildCity(scene, mapId);
    // A failed build is only logged and the scene goes on with what the city holds, which is why
    // renderSettings is tested before use below.
    if (!city.ok) Log::error("City " + std::to_string(mapId) + " was not built whole: " + city.error);
    if (raceSceneOptions().replay) {
        // A replay file is shown in the city without a race; once only.
        buildReplayViewer(city, std::exchange(raceSceneOptions().replay, nullptr));
        return;
    }

    // The race camera: flies the camera path during the countdown, then chases.
    GameObject* camObject = GameObject::create("Main Camera");
    Camera* cam = camObject->addComponent<Camera>();
    cam->isMain = true;
    cam->fieldOfView = 60;
    if (city.renderSettings) cam->clearColor = city.renderSettings->skyHorizon;
    GlowEffect* glow = camObject->addComponent<GlowEffect>();
    glow->setEnabled(false);
    camObject->addComponent<MotionBlurEffect>()->setEnabled(false);
    CameraController* chase = camObject->addComponent<CameraController>();
    chase->path = city.cameraPath;
    chase->speed = FLIGHT_SPEED;
    chase->distance = CHASE_DISTANCE;
    // Speed shows in streaks streaming past and knocks in a flash round the
    // picture; neither moves the camera.
    HitFlash* flash = GameObject::create("HitFlash", camObject)->addComponent<HitFlash>();
    flash->cameraController = chase;
    flash->camera = cam;
    GameObject::create("SpeedStreaks")->addComponent<SpeedStreaks>()->cameraController = chase;

    // The win close-up: moved to the player's car and carried by it.
    GameObject* cube = GameObject::create("CameraCube");
    GameObject* closeUp = GameObject::create("CloseUpCamera", cube);
    // The offset is relative to the cube, about 7.1 units away on the ground (4.5 across, 5.5
    // along), so the view keeps its angle wherever the cube is carried.
    closeUp->transform().setLocalPosition(Vec3(-4.5f, 1.6f, 5.5f));
    closeUp->transform().lookAt(Vec3(0, 0.6f, 0));
    Camera* closeCam = closeUp->addComponent<Camera>();
    closeCam->depth = 1;
    closeCam->fieldOfView = 50;
    cube->setActive(false);

    GameObject* sounds = GameObject::create("Sounds");
    SoundManager* soundManager = sounds->addComponent<SoundManager>();
    // The source starts with the first of the takes listed in brakeTakes below. In the same way
    // contact and knockClip share one clip, so neither is synthesised twice.
    soundManager->brake = addSound(sounds, "Brake", brakeSqueal(), false);
    soundManager->countDown = addSound(sounds, "CountDown", countdownBeeps(), false);
    soundManager->engine = addSound(sounds, "Engine", engineHum(), true);
    soundManager->getItem = addSound(sounds, "GetItem", pickupChime(), false);
    soundManager->brakeTakes = brakeSqueals();
    soundManager->contact = addSound(sounds, "Contact", contactKnock(), false);
    soundManager->knockClip = contactKnock();
    soundManager->crashClip = crashHit();
    soundManager->nitro = addSound(sounds, "Nitro", nitroWhoosh(), false);

    GameObject* hud = GameObject::create("HUD");
    MenuRenderer* menuRenderer = hud->addComponent<MenuRenderer>();
    setUpRaceHud(*menuRenderer, city);

    GameObject* manager = GameObject::create("GameManager");
    Game* game = manager->addComponent<Game>();
    game->maincam = cam;
    game->camera_cube = cube;
    game->menuRenderer = menuRenderer;
    game->map = city.map;
    // The list is indexed by car number, so the paints must be added in ascending order.
    for (int car = 0; car < GameData::CAR_COUNT; ++car)
        game->colorMaterial.push_back(carPaintMaterial(car));
    game->soundManager = soundManager;
    game->backgroundMusic = addSound(manager, "Music", raceMusic(), true);
    game->leftTrail = city.leftTrail;
    game->rightTrail = city.rightTrail;
    // These links can only be made now, because the HUD and the chase camera were created before
    // the game. The windows and replays come after them, so they are handed a game whose fields
    // above are already filled.
    menuRenderer->game = game;
    chase->game = game;
    buildRaceWindows(*game, *menuRenderer);
    addReplays(*game, *cam, *chase, *menuRenderer, city);

    if (raceSceneOptions().autopilot) manager->addComponent<Autopilot>();
    (void)scene;
}

void registerRaceScenes() {
    SceneManager& scenes = Engine::instance().scenes();
    // The builder runs after this loop has ended, so it captures the map number by value; a
    // reference would dangle.
    for (int map = 0; map < GameData::MAP_COUNT; ++map)
        scenes.registerScene(GameData::raceSceneName(map), [map](Scene& s) { buildRaceScene(s, map); });
}

} // namespace nc::content
