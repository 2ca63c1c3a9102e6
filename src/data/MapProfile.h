#pragma once

#include "data/Profile.h"

namespace nc {

// The best result (stars, 0..3) of one career level, under "LastReward_<ID>".
class MapProfile : public Profile {
public:
    inline static const std::string LAST_REWARD_TAG = "LastReward";

    // Reads and writes nothing.
    explicit MapProfile(int id) : id(id) {}

    // Writes 0 unconditionally.
    void saveDefaultValue() override;
    void load() override;

    int ID() const { return id; }

    int LastReward() const { return lastReward; }
    // Keeps the best: a value not above the current one is ignored (nothing written).
    void setLastReward(int value);

private:
    int id;
    int lastReward = 0;
};

} // namespace nc
