#include "engine/platform/ADManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace nc {

ADManager& ADManager::instance() {
    static ADManager bridge;
    return bridge;
}

void ADManager::yeshowInsert() {
    ++interstitialRequests_;
    Log::debug("Interstitial requested (none on this platform)");
}

void ADManager::showVideo(std::function<void()> success, std::function<void()> /*failure*/) {
    // No video to show here, so the reward is granted as if it was watched.
    Log::info("Rewarded video: granted (no video service on this platform)");
    if (success) success();
}

void ADManager::exitGame() {
    if (exitPrompt) {
        exitPrompt();
        return;
    }
    if (Engine::exists()) Engine::instance().requestQuit();
}

void ADManager::yizc() {
    Log::info("Privacy policy: all progress is kept on this computer; nothing is sent anywhere.");
}

} // namespace nc
