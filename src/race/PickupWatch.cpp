/*
 * Passes the pickup's index to the shared report when the component is disabled, unless that
 * report is empty.
 */
#include "race/PickupWatch.h"

namespace nc {

void PickupWatch::onDisable() {
    if (report && *report) (*report)(index);
}

} // namespace nc
