#include "content/Content.h"

namespace nc::content {

void registerAll() {}

} // namespace nc::content
