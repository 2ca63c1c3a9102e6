#include "data/CarProfile.h"

namespace nc {

void CarProfile::saveDefaultValue() {
    isBought = id == 0;
    color = id == 0 ? 9 : id;
    acceleration = 0;
    speed = 0;
    handling = 0;
    nitro = 0;
    setBool(idTag(BOUGHT_TAG, id), isBought);
    setInt(idTag(ACCELERATION_TAG, id), acceleration);
    setInt(idTag(SPEED_TAG, id), speed);
    setInt(idTag(HANDLING_TAG, id), handling);
    setInt(idTag(NITRO_TAG, id), nitro);
    setInt(idTag(COLOR_TAG, id), color);
}

void CarProfile::load() {
    isBought = getBool(idTag(BOUGHT_TAG, id));
    acceleration = getInt(idTag(ACCELERATION_TAG, id));
    speed = getInt(idTag(SPEED_TAG, id));
    handling = getInt(idTag(HANDLING_TAG, id));
    nitro = getInt(idTag(NITRO_TAG, id));
    color = getInt(idTag(COLOR_TAG, id));
}

void CarProfile::setIsBought(bool value) {
    isBought = value;
    setBool(idTag(BOUGHT_TAG, id), value);
}

void CarProfile::setAcceleration(int value) {
    acceleration = value;
    setInt(idTag(ACCELERATION_TAG, id), value);
}

void CarProfile::setSpeed(int value) {
    speed = value;
    setInt(idTag(SPEED_TAG, id), value);
}

void CarProfile::setHandling(int value) {
    handling = value;
    setInt(idTag(HANDLING_TAG, id), value);
}

void CarProfile::setNitro(int value) {
    nitro = value;
    setInt(idTag(NITRO_TAG, id), value);
}

void CarProfile::setColor(int value) {
    color = value;
    setInt(idTag(COLOR_TAG, id), value);
}

} // namespace nc
