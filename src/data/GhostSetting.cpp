/*
 * Links the ghost toggle to the stored flag through a temporary RecordProfile; a null ghostsOn
 * does nothing.
 */
#include "data/GhostSetting.h"

#include "data/RecordProfile.h"
#include "engine/ui/Toggle.h"

namespace nc {

void GhostSetting::start() {
    if (ghostsOn) ghostsOn->setIsOn(RecordProfile().ghostsOn(), false);
}

void GhostSetting::SetGhostsOn() {
    if (ghostsOn) RecordProfile().setGhostsOn(ghostsOn->isOn());
}

} // namespace nc
