#include "content/scenes/GarageScenes.h"

namespace nc::content {

void registerGarageScenes() {}

} // namespace nc::content
