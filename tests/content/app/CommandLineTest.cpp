#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nc::app;

namespace {
ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "nitro-circuit");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(CommandLineTest, GoodLines) {
    ParseResult r = parse({"--headless",
                           "--scene",
                           "SLevel_2",
                           "--frames",
                           "600",
                           "--seed",
                           "42",
                           "--map",
                           "5",
                           "--mode",
                           "checkpoint",
                           "--laps",
                           "3",
                           "--duration",
                           "90.5",
                           "--opponents",
                           "0",
                           "--level",
                           "-1",
                           "--car",
                           "9",
                           "--autopilot",
                           "--until-result",
                           "--report",
                           "-",
                           "--prefs",
                           "/tmp/p.json",
                           "--lang",
                           "en"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.autopilot && o.untilResult);
    EXPECT_EQ(*o.scene, "SLevel_2");
    EXPECT_EQ(*o.frames, 600);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.map, 5);
    EXPECT_EQ(*o.mode, 2);
    EXPECT_EQ(*o.laps, 3);
    EXPECT_FLOAT_EQ(*o.duration, 90.5f);
    EXPECT_EQ(*o.opponents, 0);
    EXPECT_EQ(*o.level, -1);
    EXPECT_EQ(*o.car, 9);
    EXPECT_EQ(*o.report, "-");
    EXPECT_TRUE(o.hasRaceSetup());
    EXPECT_FALSE(parse({"--headless"}).options.hasRaceSetup());
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--level", "-1", "--checkpoints", "9"}).ok()) << "a quick race sets its own";
    ParseResult sim =
        parse({"--career-sim", "--seed", "2", "--car", "9", "--report", "-", "--prefs", "/tmp/s.json"});
    ASSERT_TRUE(sim.ok()) << sim.error;
    EXPECT_TRUE(sim.options.careerSim);
}

TEST(CommandLineTest, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "bad value for --frames"},
        {{"--frames", "0"}, "bad value for --frames"},
        {{"--frames", "12x"}, "bad value for --frames"},
        {{"--map", "6"}, "bad value for --map"},
        {{"--level", "36"}, "bad value for --level"},
        {{"--car", "10"}, "bad value for --car"},
        {{"--opponents", "6"}, "bad value for --opponents"},
        {{"--mode", "drift"}, "bad value for --mode"},
        {{"--duration", "nan"}, "bad value for --duration"},
        {{"--duration", "-5"}, "bad value for --duration"},
        {{"--seed", "-1"}, "bad value for --seed"},
        {{"--lang", "fr"}, "bad value for --lang"},
        {{"--scene", ""}, "non-empty"},
        {{"--turbo"}, "unknown option \"--turbo\""},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        {{"--level", "2", "--checkpoints", "9"}, "--checkpoints is for quick races"},
        {{"--career-sim", "--level", "4"}, "--career-sim plays the whole career"},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}
