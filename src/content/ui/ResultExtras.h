#pragma once

namespace nc {
class GameObject;
namespace content {
struct MenuArt;

// Below the result card of the won and lost screens: the records strip and
// the "NEW RECORD" badge on the card.
void addRecordStrip(GameObject* window, const MenuArt& art);
// Beside the records strip: REPLAY, which plays the race just run in the
// scene and comes back to this screen.
void addReplayButton(GameObject* window, const MenuArt& art);

} // namespace content
} // namespace nc
