#pragma once

#include "data/Profile.h"

namespace nc {

// Ownership, upgrade levels (0..5, capped by the showroom) and paint of one
// car, stored under "<tag>_<ID>". Setters write at once; callers flush.
class CarProfile : public Profile {
public:
    inline static const std::string BOUGHT_TAG = "isBought";
    inline static const std::string ACCELERATION_TAG = "acceleration";
    inline static const std::string SPEED_TAG = "speed";
    inline static const std::string HANDLING_TAG = "handling";
    inline static const std::string NITRO_TAG = "nitro";
    inline static const std::string COLOR_TAG = "color";
    // Upgrade levels run 0..MAX_UPGRADE_LEVEL; load() reads a stored level
    // outside that range as the nearest end, so the car physics never sees it.
    static constexpr int MAX_UPGRADE_LEVEL = 5;

    // Reads and writes nothing.
    explicit CarProfile(int id) : id(id) {}

    // Car 0 owned with colour 9, the others unowned in their own colour, no
    // upgrades; written as isBought, acceleration, speed, handling, nitro, color.
    void saveDefaultValue() override;
    void load() override;

    int ID() const { return id; }

    bool IsBought() const { return isBought; }
    void setIsBought(bool value);
    int Acceleration() const { return acceleration; }
    void setAcceleration(int value);
    int Speed() const { return speed; }
    void setSpeed(int value);
    int Handling() const { return handling; }
    void setHandling(int value);
    int Nitro() const { return nitro; }
    void setNitro(int value);
    int Color() const { return color; }
    void setColor(int value);

private:
    int defaultColor() const { return id == 0 ? 9 : id; }

    int id;
    bool isBought = false;
    int acceleration = 0;
    int speed = 0;
    int handling = 0;
    int nitro = 0;
    int color = 0;
};

} // namespace nc
