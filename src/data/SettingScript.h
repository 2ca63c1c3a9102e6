#pragma once

#include "engine/core/Component.h"

namespace nc {

class AudioSource;
namespace ui {
class Image;
class Slider;
class Text;
class Toggle;
} // namespace ui

// The settings screen. Its operations are bound to the widgets: each change
// goes straight into the settings profile (written, not flushed); leaving
// by the close button or the back key flushes. The graphics quality is
// stored only: the race applies it when it starts.
class SettingScript : public Component {
public:
    GameObject* LoadingWindow = nullptr;
    ui::Toggle* vibrateOn = nullptr;
    // Quality 0, 1, 2; the layout keeps them one group.
    ui::Toggle* lowQ = nullptr;
    ui::Toggle* mediumQ = nullptr;
    ui::Toggle* highQ = nullptr;
    // Range 0..100.
    ui::Slider* MusicSlider = nullptr;
    ui::Slider* SoundSlider = nullptr;
    ui::Slider* SensitivitySlider = nullptr;
    // Level indicators: fill = slider value / 100.
    ui::Image* MusicImg = nullptr;
    ui::Image* SoundImg = nullptr;
    ui::Image* SensitivityImg = nullptr;
    ui::Text* m_TxtCash = nullptr;
    AudioSource* audioSource = nullptr;
    // Optional: the stars beside the coins, and each slider's value in figures.
    ui::Text* m_TxtStar = nullptr;
    ui::Text* m_TxtMusic = nullptr;
    ui::Text* m_TxtSound = nullptr;
    ui::Text* m_TxtSensitivity = nullptr;
    // Optional: a short sound played at the new sound volume while it is set.
    AudioSource* soundSample = nullptr;

    void start() override;
    void update() override;

    void SetMusicVolume();
    void SetSoundVolume();
    void SetSensitivity();
    // 0 low, 1 medium, 2 high.
    void SetQuality(int value);
    void SetVibrateOn();
    // Flushes the store and goes to the main menu.
    void Close();
    // A rewarded video for 10000 coins.
    void Addcoin();

private:
    bool started_ = false;
};

} // namespace nc
