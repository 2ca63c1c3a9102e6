#include "app/App.h"

#include "engine/core/Core.h"

namespace nc::app {

int run(int, char**) {
    Engine engine;
    return 0;
}

} // namespace nc::app
