#pragma once

#include "data/Profile.h"

namespace nc {

// Player preferences: volumes and steering sensitivity in percent (0..100),
// graphics quality (0 low, 1 medium, 2 high) and vibration on collisions.
// Setters write the entry at once; callers flush.
class Settings : public Profile {
public:
    inline static const std::string SOUND_TAG = "sound";
    inline static const std::string MUSIC_TAG = "music";
    inline static const std::string SENSITIVITY_TAG = "sensitivity";
    inline static const std::string VIBRATE_TAG = "vibrate";
    inline static const std::string GRAPHICS_TAG = "graphics";

    // Writes sound, music, sensitivity, graphics, vibrate in that order, then flushes.
    void saveDefaultValue() override;
    void load() override;

    float SoundVolume() const { return soundVolume; }
    void setSoundVolume(float value);
    float MusicVolume() const { return musicVolume; }
    void setMusicVolume(float value);
    float Sensitivity() const { return sensitivity; }
    void setSensitivity(float value);
    int GraphicsQualitiy() const { return graphicsQualitiy; }
    void setGraphicsQualitiy(int value);
    bool IsVibrate() const { return isVibrate; }
    void setIsVibrate(bool value);

private:
    float soundVolume = 100;
    float musicVolume = 100;
    float sensitivity = 100;
    int graphicsQualitiy = 1;
    bool isVibrate = true;
};

} // namespace nc
