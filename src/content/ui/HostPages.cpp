/*
 * Registers two callbacks and opens nothing itself; a video request moves its watched and closed
 * handlers on to the sponsor break.
 */
#include "content/ui/HostPages.h"

#include "content/ui/PrivacyPage.h"
#include "content/ui/SponsorBreak.h"
#include "engine/platform/ADManager.h"

namespace nc::content {

void installHostPages() {
    ADManager& bridge = ADManager::instance();
    bridge.setVideoPlayer([](std::function<void()> watched, std::function<void()> closed) {
        SponsorBreak::open(std::move(watched), std::move(closed));
    });
    bridge.setPrivacyPage([] { PrivacyPage::open(); });
}

} // namespace nc::content
