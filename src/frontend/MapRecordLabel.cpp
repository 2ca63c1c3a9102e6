/*
 * Rewrites the record text when the panel is enabled and whenever the selected mode differs from
 * the one last shown.
 */
#include "frontend/MapRecordLabel.h"

#include "engine/ui/Text.h"
#include "frontend/RecordTexts.h"
#include "race/CareerLevels.h"
#include "race/GameData.h"

namespace nc {

void MapRecordLabel::onEnable() {
    refresh();
}

void MapRecordLabel::update() {
    if (shownMode_ != GameData::selectedMode) refresh();
}

void MapRecordLabel::refresh() {
    // Stored before the null check, so a missing text does not cause a refresh on each update.
    shownMode_ = GameData::selectedMode;
    if (!m_TextBest) return;
    m_TextBest->text =
        RecordTexts::best(CareerLevels::panelMap(index), shownMode_, QUICK_LAPS, QUICK_DURATION);
}

} // namespace nc
