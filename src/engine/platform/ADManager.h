#pragma once

#include "engine/input/Key.h"

#include <functional>
#include <string>

namespace nc {

// The bridge to the host platform's publisher services (advertising, the
// privacy page, the exit flow). The desktop has no advertising layer: its
// rewarded video is a sponsor break the game draws itself, its privacy page
// a page of the game, both handed in by the game's content; interstitials
// are not shown at all.
class ADManager {
public:
    // How a rewarded video is shown: the break, or granted at once (tests,
    // --ads instant).
    enum class VideoMode { Break, Instant };
    // Shows a rewarded video: calls `watched` once if it was seen to the
    // end, `closed` (when given) if the player closed it before.
    using VideoPlayer = std::function<void(std::function<void()> watched, std::function<void()> closed)>;

    static ADManager& instance();

    // Requests an interstitial; nothing is returned or awaited.
    void yeshowInsert();
    // Shows a rewarded video; `success` runs once on the main thread after it
    // was watched to the end, `failure` when it was not (closed early, or no
    // video to show). A request while a break or the privacy page is on
    // screen is refused as not watched.
    void showVideo(std::function<void()> success, std::function<void()> failure = nullptr);
    // The desktop's exit flow: the confirmation a screen has set up, when
    // one is set (so a stray Escape does not end the game), otherwise quit.
    void exitGame();
    std::function<void()> exitPrompt;
    // Shows the privacy-policy page.
    void yizc();

    void setVideoPlayer(VideoPlayer player) { videoPlayer_ = std::move(player); }
    void setPrivacyPage(std::function<void()> page) { privacyPage_ = std::move(page); }
    void setVideoMode(VideoMode mode) { videoMode_ = mode; }
    VideoMode videoMode() const { return videoMode_; }
    // Kept by the break and the privacy page while one is on screen: the
    // screens under it leave their keys alone meanwhile, and no second
    // break starts.
    bool pageShowing() const { return pageShowing_; }
    void setPageShowing(bool showing) { pageShowing_ = showing; }
    // `key` released in this frame, as a screen's shortcut reads it: never
    // while the break or the privacy page is up, which takes the keys for
    // itself. The page counts as up to the end of the frame it closes in, so
    // the Escape that closed it does not also take the screen back.
    static bool screenKeyUp(Key key);

    int interstitialRequests() const { return interstitialRequests_; }

private:
    int interstitialRequests_ = 0;
    VideoMode videoMode_ = VideoMode::Break;
    VideoPlayer videoPlayer_;
    std::function<void()> privacyPage_;
    bool pageShowing_ = false;
};

} // namespace nc
