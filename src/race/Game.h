#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace nc {

class AudioSource;
class Camera;
class CarManager;
class GameObject;
class Map;
class Material;
class MenuRenderer;
class SoundManager;

// The race controller on the object "GameManager": countdown, race clock,
// pause, the win close-up and the loss, and banking the result.
class Game : public Component {
public:
    enum GAME_STATE { START = 0, RUNNING, PAUSE, WIN, LOSE };

    // Scene references, assigned by the race scene builder.
    GameObject* CompleteWindow = nullptr;
    GameObject* FailedWindow = nullptr;
    GameObject* PausedWindow = nullptr;
    Camera* maincam = nullptr;
    GameObject* playercar = nullptr;
    GameObject* camera_cube = nullptr;
    static int allCarNumber;
    static GAME_STATE gameState;
    MenuRenderer* menuRenderer = nullptr;
    Map* map = nullptr;
    std::unique_ptr<CarManager> carManager;
    std::vector<std::shared_ptr<Material>> colorMaterial;
    SoundManager* soundManager = nullptr;
    AudioSource* backgroundMusic = nullptr;
    // Skid marks the player's car leaves while braking.
    GameObject* leftTrail = nullptr;
    GameObject* rightTrail = nullptr;

    Game();
    ~Game() override;

    static GAME_STATE GameState() { return gameState; }
    float DeltaTime() const { return deltaTime; }
    int Reward() const { return reward; }
    void setReward(int value) { reward = value; }

    void pauseGame();
    void resumeGame();
    void winGame();
    void loseGame();
    void yepause();
    void mywin();
    void yeloseGame();
    void yewinGame();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    void decideRecords();
    void bankLoss();
    void bankWin();
    void applyGraphicsQuality();
    void paintPlayerCar();

    float deltaTime = 0;
    bool countdownBegun = false;
    int reward = 0;
};

} // namespace nc
