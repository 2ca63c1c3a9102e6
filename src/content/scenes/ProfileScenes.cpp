#include "content/scenes/ProfileScenes.h"

namespace nc::content {

void registerProfileScenes() {}

} // namespace nc::content
