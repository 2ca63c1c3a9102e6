#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nc {

class AudioSource;
class Material;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui

// The showroom: the player's cars one at a time on a slowly turning
// platform (the object this component sits on, with the car models below
// it). Buys cars and upgrade levels with coins, paints any car, and leaves
// for the career or the main menu with the car on show selected. All state
// lives in the profiles; the screen remembers only which car is on show.
class ShowRoom : public Component {
public:
    static constexpr int UPGRADE_PRICE = 1000;
    static constexpr int MAX_LEVEL = 5;
    static constexpr int FREE_COINS = 10000;
    static constexpr int DEFAULT_CAR_PRICE = 40000;
    // Seconds after the scene has loaded before the platform starts turning.
    static constexpr float TURN_DELAY = 0.5f;

    // Degrees the platform turns each rendered frame (not scaled by frame time).
    float rotateSpeed = 0.2f;
    // Filled images: a level of 5 fills the bar.
    ui::Image* SpeedBar = nullptr;
    ui::Image* HandBar = nullptr;
    ui::Image* AccBar = nullptr;
    ui::Image* NitroBar = nullptr;
    // The price and buy button, shown for cars not owned.
    GameObject* PriceBox = nullptr;
    // The play button, shown for owned cars.
    ui::Button* BtnStart = nullptr;
    GameObject* LoadingWindow = nullptr;
    GameObject* OutOfCashWindow = nullptr;
    GameObject* AlertWindow = nullptr;
    GameObject* FreeCashWindow = nullptr;
    // One model per car index; the screen shows only the one on show.
    std::vector<GameObject*> cars;
    // One selection marker per colour ID.
    std::vector<ui::Image*> colorTab;
    ui::Text* m_TxtName = nullptr;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    ui::Text* m_TxtCarPrice = nullptr;
    ui::Text* m_TxtUpgradePrice = nullptr;
    // The paint material of each car model, by car index.
    std::vector<std::shared_ptr<Material>> colorMaterial;
    // The palette by colour ID.
    std::vector<Color> colors;
    int carIndex = 0;
    AudioSource* audioSource = nullptr;
    ui::Text* AlertTitle = nullptr;
    ui::Text* AlertMessage = nullptr;

    // Optional extras of the layout: the lock shown over a car not owned,
    // the "OWNED" badge, the four upgrade buttons (greyed for a car not
    // owned) and a level figure per bar ("3/5"), in the order acceleration,
    // speed, handling, nitro.
    GameObject* lockBadge = nullptr;
    GameObject* ownedBadge = nullptr;
    std::vector<ui::Button*> upgradeButtons;
    std::vector<ui::Text*> levelTexts;
    // "4/10": which car of the list is on show.
    ui::Text* carNumber = nullptr;
    // Turns the texts the game holds in Chinese (car names, alerts) into the
    // player's language; null shows them as held.
    std::function<std::string(const std::string&)> localise;

    static int getCarPrice(int index);

    void start() override;
    void update() override;

    // "BUY", "ADD_ACCELERATION", "ADD_SPEED", "ADD_HANDLING", "ADD_NITRO",
    // "PLAY", "BACK", "FREE_COINS", "WATCH", "CLOSE"; anything else does nothing.
    void OnClick(const std::string& action);
    void NextCar();
    void PrevCar();
    // Paints the car on show (owned or not) and remembers the colour; flushes.
    void SetCarColor(int c);
    void ShowCarInfo();
    void SetActiveColorTab(int c);
    void openOutOfCash();
    void openFreecoin();
    void openAlert();
    void HandelFreeCashSuccess();
    void HandelFailed();
    void HandelSkiped();

private:
    enum class Stat { Acceleration, Speed, Handling, Nitro };
    int carCount() const;
    void showCar(int index);
    void buyCar();
    void upgrade(Stat stat);
    void leave(const std::string& scene);
    std::string shown(const std::string& text) const;

    float sinceStart_ = 0;
};

} // namespace nc
