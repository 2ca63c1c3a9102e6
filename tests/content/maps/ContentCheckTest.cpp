#include "content/maps/ContentCheck.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace nc::maps {
namespace {

TEST(ContentCheck, EveryMapPasses) {
    Engine engine;
    std::ostringstream out;
    EXPECT_EQ(runContentCheck(out), 0) << out.str();
    std::cout << out.str();
}

} // namespace
} // namespace nc::maps
