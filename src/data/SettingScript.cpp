/*
 * Connects the widgets of the settings screen to the stored settings and pays coins for a rewarded
 * video. start() fills the widgets from the profile without setting off their handlers; after that
 * each Set method copies its widget's value into the profile, and the slider ones refresh the bar
 * and figure as well. Close() flushes the store and goes back to the main menu. Widget pointers
 * may be null and are then skipped.
 */
#include "data/SettingScript.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frontend/SceneFlow.h"

#include <cmath>

namespace nc {

namespace {

constexpr int FREE_COINS = 10000;

// Levels run from 0 to 100 while the bar takes a fraction: 37.5 fills 0.375 of it and shows as
// "38". Without a slider both show 0.
void showLevel(ui::Slider* slider, ui::Image* indicator, ui::Text* figure) {
    float value = slider ? slider->value() : 0;
    if (indicator) indicator->fillAmount = value / 100.0f;
    if (figure) figure->text = std::to_string(static_cast<int>(std::lround(value)));
}

// Shows a stored value without telling the slider's binding.
void showStored(ui::Slider* slider, float stored, ui::Image* indicator, ui::Text* figure) {
    // The bar and figure are then drawn from the slider, not from the stored value.
    if (slider) slider->setValue(stored, false);
    showLevel(slider, indicator, figure);
}

} // namespace

void SettingScript::start() {
    // The profile pointers are null until this has run, so it comes before the first use of them;
    // the Set methods call it for the same reason.
    ProfileManager::init();
    Settings& s = *ProfileManager::setttings;
    if (audioSource) {
        // Volumes are stored as 0 to 100 and played as a fraction, so 80 becomes 0.8.
        audioSource->volume = s.MusicVolume() / 100.0f;
        audioSource->play();
    }
    // The widgets show the stored values; nothing is written while they do.
    int quality = s.GraphicsQualitiy();
    // At most one of the three lights up, and none does for a value outside 0..2.
    if (highQ) highQ->setIsOn(quality == 2, false);
    if (mediumQ) mediumQ->setIsOn(quality == 1, false);
    if (lowQ) lowQ->setIsOn(quality == 0, false);
    if (vibrateOn) vibrateOn->setIsOn(s.IsVibrate(), false);
    showStored(MusicSlider, s.MusicVolume(), MusicImg, m_TxtMusic);
    showStored(SoundSlider, s.SoundVolume(), SoundImg, m_TxtSound);
    showStored(SensitivitySlider, s.Sensitivity(), SensitivityImg, m_TxtSensitivity);
    UserProfile& user = *ProfileManager::userProfile;
    if (m_TxtCash) m_TxtCash->text = std::to_string(user.Cash());
    if (m_TxtStar) m_TxtStar->text = std::to_string(user.Star());
    // Set last: SetSoundVolume and SetVibrateOn play their sample and pulse only once this is
    // true, so filling the screen stays silent.
    started_ = true;
}

void SettingScript::update() {
    if (!ADManager::screenKeyUp(Key::Escape)) return;
    // A scene change under way is not undone or restarted by the key.
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    // The key leaves the same way as the button, so the settings are flushed here too.
    Close();
}

void SettingScript::SetMusicVolume() {
    if (!MusicSlider) return;
    ProfileManager::init();
    ProfileManager::setttings->setMusicVolume(MusicSlider->value());
    showLevel(MusicSlider, MusicImg, m_TxtMusic);
    // Takes the volume from the profile and not from the slider, so the music plays at the level
    // that was kept.
    if (audioSource) audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
}

void SettingScript::SetSoundVolume() {
    if (!SoundSlider) return;
    ProfileManager::init();
    ProfileManager::setttings->setSoundVolume(SoundSlider->value());
    showLevel(SoundSlider, SoundImg, m_TxtSound);
    if (soundSample && started_) {
        soundSample->volume = ProfileManager::setttings->SoundVolume() / 100.0f;
        // Dragging calls this many times; a sample already playing is left to finish at the new
        // volume and is not restarted.
        if (!soundSample->isPlaying()) soundSample->play();
    }
}

void SettingScript::SetSensitivity() {
    if (!SensitivitySlider) return;
    ProfileManager::init();
    ProfileManager::setttings->setSensitivity(SensitivitySlider->value());
    showLevel(SensitivitySlider, SensitivityImg, m_TxtSensitivity);
}

// The value is 0 for low, 1 for medium and 2 for high, matching the toggles in start().
void SettingScript::SetQuality(int value) {
    Log::debug(std::to_string(value));
    ProfileManager::init();
    ProfileManager::setttings->setGraphicsQualitiy(value);
}

void SettingScript::SetVibrateOn() {
    if (!vibrateOn) return;
    ProfileManager::init();
    ProfileManager::setttings->setIsVibrate(vibrateOn->isOn());
    // A short pulse shows what the player just switched on.
    if (vibrateOn->isOn() && started_) Input::vibrate(0.15f, 0.6f);
}

void SettingScript::Close() {
    // The handlers leave their changes unflushed, so this comes before the scene change.
    PreferenceStore::instance().flush();
    SceneFlow::changeScene(LoadingWindow, SceneFlow::MAIN_MENU);
}

void SettingScript::Addcoin() {
    // The coins are added only when the callback runs: 2500 becomes 12500. It uses this to update
    // the cash text, so the component has to exist until then.
    ADManager::instance().showVideo([this] {
        const int cash = ProfileManager::addCash(FREE_COINS);
        if (m_TxtCash) m_TxtCash->text = std::to_string(cash);
    });
}

} // namespace nc
