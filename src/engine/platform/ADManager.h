#pragma once

#include <functional>
#include <string>

namespace nc {

// The bridge to the host platform's publisher services (advertising, the
// privacy page, the exit flow). The desktop build has no advertising layer:
// interstitials are not shown, a rewarded video counts as watched, exit quits.
class ADManager {
public:
    static ADManager& instance();

    // Requests an interstitial; nothing is returned or awaited.
    void yeshowInsert();
    // Shows a rewarded video; `success` runs once on the main thread after it
    // was watched to the end, `failure` when it was not.
    void showVideo(std::function<void()> success, std::function<void()> failure = nullptr);
    // The desktop's exit flow: the confirmation a screen has set up, when
    // one is set (so a stray Escape does not end the game), otherwise quit.
    void exitGame();
    std::function<void()> exitPrompt;
    // Shows the privacy-policy page.
    void yizc();

    int interstitialRequests() const { return interstitialRequests_; }

private:
    int interstitialRequests_ = 0;
};

} // namespace nc
