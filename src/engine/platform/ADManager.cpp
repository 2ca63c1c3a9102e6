/*
 * Routes advertising, privacy and exit requests to handlers installed at run time, and falls back
 * to a log line, the failure callback or an engine quit when none is set. One shared instance
 * holds the handlers and the page-showing flag, which both refuses a new video and mutes screen
 * keys.
 */
#include "engine/platform/ADManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace nc {

ADManager& ADManager::instance() {
    static ADManager bridge;
    return bridge;
}

void ADManager::yeshowInsert() {
    ++interstitialRequests_;
    Log::debug("Interstitial requested (none on this platform)");
}

void ADManager::showVideo(std::function<void()> success, std::function<void()> failure) {
    // Instant mode is tested first, so it grants the reward even with no player installed or a
    // page on screen.
    if (videoMode_ == VideoMode::Instant) {
        Log::info("Rewarded video: granted at once (--ads instant)");
        if (success) success();
        return;
    }
    if (!videoPlayer_ || pageShowing_) {
        Log::warning(pageShowing_ ? "Rewarded video: the screen is covered by another page"
                                  : "Rewarded video: nothing to show it with");
        if (failure) failure();
        return;
    }
    videoPlayer_(std::move(success), std::move(failure));
}

void ADManager::exitGame() {
    // A set prompt takes over completely: no quit is requested here, so the prompt has to do that
    // itself once confirmed.
    if (exitPrompt) {
        exitPrompt();
        return;
    }
    if (Engine::exists()) Engine::instance().requestQuit();
}

bool ADManager::screenKeyUp(Key key) {
    return !instance().pageShowing_ && Input::getKeyUp(key);
}

void ADManager::yizc() {
    if (privacyPage_) {
        privacyPage_();
        return;
    }
    Log::info("Privacy policy: all progress is kept on this computer; nothing is sent anywhere.");
}

} // namespace nc
