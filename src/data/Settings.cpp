/*
 * Keeps the preferences in fields and mirrors them into stored entries through the accessors
 * inherited from Profile. Getters answer from the fields alone; load() refreshes these from the
 * store, and each setter changes field and entry together so that the two agree.
 */
#include "data/Settings.h"

#include "engine/prefs/PreferenceStore.h"

namespace nc {

void Settings::saveDefaultValue() {
    musicVolume = 100;
    soundVolume = 100;
    sensitivity = 100;
    graphicsQualitiy = 1;
    isVibrate = true;
    setFloat(SOUND_TAG, soundVolume);
    setFloat(MUSIC_TAG, musicVolume);
    setFloat(SENSITIVITY_TAG, sensitivity);
    setInt(GRAPHICS_TAG, graphicsQualitiy);
    setBool(VIBRATE_TAG, isVibrate);
    PreferenceStore::instance().flush();
}

// Replaces all five fields, so the in-class defaults of 100, 1 and true no longer count once this
// has run.
void Settings::load() {
    soundVolume = getFloat(SOUND_TAG);
    musicVolume = getFloat(MUSIC_TAG);
    sensitivity = getFloat(SENSITIVITY_TAG);
    graphicsQualitiy = getInt(GRAPHICS_TAG);
    isVibrate = getBool(VIBRATE_TAG);
}

void Settings::setSoundVolume(float value) {
    soundVolume = value;
    setFloat(SOUND_TAG, value);
}

void Settings::setMusicVolume(float value) {
    musicVolume = value;
    setFloat(MUSIC_TAG, value);
}

void Settings::setSensitivity(float value) {
    sensitivity = value;
    setFloat(SENSITIVITY_TAG, value);
}

void Settings::setGraphicsQualitiy(int value) {
    graphicsQualitiy = value;
    setInt(GRAPHICS_TAG, value);
}

void Settings::setIsVibrate(bool value) {
    isVibrate = value;
    setBool(VIBRATE_TAG, value);
}

} // namespace nc
