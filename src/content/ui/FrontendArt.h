#pragma once

#include <array>
#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

struct CityFrame;

// The pictures of the front-end screens, drawn by code at twice the canvas
// resolution the first time they are asked for and shared from then on.
struct FrontendArt {
    static constexpr float THUMB_W = 232, THUMB_H = 120; // map pictures, canvas units
    static constexpr float ICON = 40;                    // square icons, canvas units

    std::shared_ptr<ui::Sprite> lock;
    // Race modes: a chequered flag, a stopwatch, a checkpoint arch.
    std::shared_ptr<ui::Sprite> modeNormal, modeTimeTrial, modeCheckPoint;
    std::shared_ptr<ui::Sprite> arrowLeft, arrowRight;
    std::shared_ptr<ui::Sprite> play, gear, trophy, car, power;
    // A full-canvas night-city backdrop behind every front-end screen.
    std::shared_ptr<ui::Sprite> background;
    // The splash's emblem: a wheel with a speed swoosh.
    std::shared_ptr<ui::Sprite> emblem;

    static const FrontendArt& get();
    // The picture of a city, by map number (TOKYO 0 .. PARIS 5; HANOI
    // outside), drawn when a screen first needs it.
    static std::shared_ptr<ui::Sprite> mapPicture(int map);
    // How the carousels frame a city: a rounded THUMB_W x THUMB_H card.
    static CityFrame mapFrame();
    // A city's display name in English capitals, "TOKYO" .. "PARIS"; "HANOI" outside.
    static const char* cityName(int map);
};

} // namespace nc::content
