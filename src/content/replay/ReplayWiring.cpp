/*
 * Connects the replay components to a scene that has already been built. addReplays() puts the
 * records, the recorder and the ghost on the game's own object and gives the director an object of
 * its own; buildReplayViewer() makes just a camera and a director, for playing a recording without
 * a race. The director tells the two apart by whether its game pointer is set. Both take the
 * pickups from city.pickups in the same order, since a recording names them by index.
 */
#include "content/replay/ReplayWiring.h"

#include "content/cars/CarPrefabs.h"
#include "content/maps/CityBuilder.h"
#include "content/replay/GhostCar.h"
#include "content/replay/ReplayCamera.h"
#include "content/replay/ReplayDirector.h"
#include "content/ui/Translation.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/SceneFlow.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/RaceRecords.h"
#include "race/ReplayRecorder.h"
#include "track/Map.h"
#include "vehicles/CameraController.h"

namespace nc::content {

namespace {

constexpr int CAR_MODELS = GameData::CAR_COUNT;

// Entry i has to describe city.pickups[i]. A pickup without a renderer therefore still gets an
// entry, with no mesh or material, as leaving it out would shift the indices after it.
std::vector<ReplayDirector::PickupLook> pickupLooks(const maps::CityScene& city) {
    std::vector<ReplayDirector::PickupLook> out;
    for (GameObject* o : city.pickups) {
        ReplayDirector::PickupLook look;
        look.name = o->name();
        look.position = o->transform().position();
        if (MeshRenderer* r = o->getComponentInChildren<MeshRenderer>(true)) {
            look.mesh = r->mesh;
            look.material = r->material;
        }
        look.live = o;
        out.push_back(std::move(look));
    }
    return out;
}

ReplayCamera* addReplayCamera(Camera& camera, const maps::CityScene& city) {
    ReplayCamera* rc = camera.gameObject()->addComponent<ReplayCamera>();
    rc->camera = &camera;
    rc->baseFieldOfView = camera.fieldOfView;
    if (city.mainPath) rc->placeStations(*city.mainPath);
    // Stays off until ReplayDirector::play() switches it on, so it does not compete with the
    // race's chase view.
    rc->setEnabled(false);
    return rc;
}

} // namespace

// Compares material pointers, not colours, so it works only while the car wears the shared paint
// of its model; a car with its own copy of the paint is not recognised. A null or unrecognised car
// gives a default Replay::Car.
Replay::Car describeCar(GameObject* car) {
    Replay::Car out;
    if (!car) return out;
    // The body wears its model's paint; that tells the model and its colour.
    for (MeshRenderer* r : car->getComponentsInChildren<MeshRenderer>(true))
        for (int model = 0; model < CAR_MODELS; ++model)
            if (r->material && r->material == carPaintMaterial(model)) {
                out.model = static_cast<uint8_t>(model);
                out.setPaint(r->material->color());
                return out;
            }
    return out;
}

void addReplays(Game& game, Camera& camera, CameraController& chase, MenuRenderer& hud,
                const maps::CityScene& city) {
    GameObject* manager = game.gameObject();
    RaceRecords* records = manager->addComponent<RaceRecords>();
    records->game = &game;
    ReplayRecorder* recorder = manager->addComponent<ReplayRecorder>();
    recorder->game = &game;
    recorder->describeCar = describeCar;
    // Must be the same list that pickupLooks() reads below, so that the recorded indices fit the
    // director's pickups.
    recorder->watchPickups(city.pickups);

    GhostCar* ghost = manager->addComponent<GhostCar>();
    ghost->game = &game;
    ghost->recorder = recorder;
    ghost->records = records;
    ghost->hud = &hud;
    ghost->saveFile = PreferenceStore::instance().path();
    ghost->map = city.mapId;

    ReplayDirector* director = GameObject::create("ReplayDirector")->addComponent<ReplayDirector>();
    director->game = &game;
    director->recorder = recorder;
    director->chase = &chase;
    director->replayCamera = addReplayCamera(camera, city);
    director->pickups = pickupLooks(city);
    // Reopens the window that hideRace() closed. The callback holds a reference to game, so it
    // must not run once the Game is gone.
    director->onBack = [&game] {
        GameObject* window = Game::GameState() == Game::WIN ? game.CompleteWindow : game.FailedWindow;
        if (window) window->setActive(true);
    };
}

// game, recorder and chase stay null on this director, and the null game is what makes it treat
// the replay as the whole scene.
void buildReplayViewer(const maps::CityScene& city, std::shared_ptr<const Replay> replay) {
    // The controls read in the player's language.
    processTranslator();
    GameObject* camObject = GameObject::create("Main Camera");
    Camera* cam = camObject->addComponent<Camera>();
    cam->isMain = true;
    cam->fieldOfView = 60;
    if (city.renderSettings) cam->clearColor = city.renderSettings->skyHorizon;
    ReplayDirector* director = GameObject::create("ReplayDirector")->addComponent<ReplayDirector>();
    director->replayCamera = addReplayCamera(*cam, city);
    director->pickups = pickupLooks(city);
    // Played from the director's start(), once the fields here are filled in. With a null replay
    // nothing plays and only the back button is drawn.
    director->playOnStart = std::move(replay);
    director->onBack = [] { SceneFlow::loadImmediately(SceneFlow::MAIN_MENU); };
}

} // namespace nc::content
