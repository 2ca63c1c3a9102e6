#pragma once

namespace nc::content {

// Hands the publisher-services bridge the pages the desktop shows in the
// game itself: the sponsor break for a rewarded video, and the privacy page.
void installHostPages();

} // namespace nc::content
