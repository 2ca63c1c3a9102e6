#pragma once

#include <memory>
#include <string>

namespace nc {
class Replay;
class ReplayRecorder;
} // namespace nc

namespace nc::app {

// --replay: reads the file, or explains on standard error why it cannot.
bool loadReplay(const std::string& file, std::shared_ptr<Replay>& out);
// The race configuration the replay was raced with, so its scene is built as it was.
void setUpFromReplay(const Replay& replay);
// --save-replay: closes the recording still open and writes the last race
// run; false, explained on standard error, when there is none or it cannot
// be written.
bool saveReplay(const std::string& file, ReplayRecorder* recorder, const std::shared_ptr<Replay>& last);

} // namespace nc::app
