#pragma once

#include "engine/core/Component.h"

namespace nc {

// The common base of objects that travel along paths on their own.
class PathfindingAgent : public Component {};

} // namespace nc
