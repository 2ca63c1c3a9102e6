#include "content/scenes/MenuScenes.h"

namespace nc::content {

void registerMenuScenes() {}

} // namespace nc::content
