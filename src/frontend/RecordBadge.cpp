/*
 * Reads the race's settings and stored records into the texts on enabling, then asks the scene's
 * RaceRecords whether to show the badge.
 */
#include "frontend/RecordBadge.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "frontend/RecordTexts.h"
#include "race/GameData.h"
#include "race/RaceRecords.h"

namespace nc {

void RecordBadge::onEnable() {
    const int map = GameData::selectedMap, mode = GameData::selectedMode;
    if (m_TextBest)
        m_TextBest->text = RecordTexts::best(map, mode, GameData::numberRaces, GameData::duration);
    if (m_TextBestLap) m_TextBestLap->text = RecordTexts::bestLap(map, mode);
    GameObject* manager = GameObject::find("GameManager");
    RaceRecords* records = manager ? manager->getComponent<RaceRecords>() : nullptr;
    // Without a manager or its RaceRecords the badge is switched off, not left as it was.
    if (newRecord) newRecord->setActive(records && records->result().isNewRecord());
}

} // namespace nc
