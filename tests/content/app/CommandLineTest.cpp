/*
 * Runs whole command lines through the parser and checks either the options that come out or the
 * text of the error. One long good line covers most options at once, and a table of bad lines pins
 * the message for each kind of mistake. The later tests cover replays, which exclude options that
 * would set up or record another race, and the frame rate and ad options. Errors are matched by a
 * fragment, so the rest of the wording may change freely.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nc::app;

namespace {
// The parser expects the program's name in the first slot, as main receives it, so one is put in
// front. The list is taken by value, which leaves the caller's own list unchanged.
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
                           "en",
                           "--quality",
                           "Beautiful",
                           "--step",
                           "0.05",
                           "--paint",
                           "10"});
    // Stops the test here on failure, since the checks below dereference optionals that a refused
    // line may leave empty.
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.autopilot && o.untilResult);
    EXPECT_EQ(*o.scene, "SLevel_2");
    EXPECT_EQ(*o.frames, 600);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.map, 5);
    // The mode is given by name but stored as a number; checkpoint is 2.
    EXPECT_EQ(*o.mode, 2);
    EXPECT_EQ(*o.laps, 3);
    EXPECT_FLOAT_EQ(*o.duration, 90.5f);
    EXPECT_EQ(*o.opponents, 0);
    // The leading dash does not make this an option: -1 is an accepted level.
    EXPECT_EQ(*o.level, -1);
    EXPECT_EQ(*o.car, 9);
    EXPECT_EQ(*o.report, "-");
    EXPECT_EQ(*o.quality, "Beautiful");
    EXPECT_FLOAT_EQ(*o.step, 0.05f);
    EXPECT_EQ(*o.paint, 10);
    // The line above sets a map, mode, laps and more, which counts as setting up a race; running
    // headless alone does not.
    EXPECT_TRUE(o.hasRaceSetup());
    EXPECT_FALSE(parse({"--headless"}).options.hasRaceSetup());
    EXPECT_TRUE(parse({"--help"}).options.help);
}

// Several rows sit just past a limit that the good line touches: map 5 passes and 6 fails, car 9
// passes and 10 fails, paint 10 passes and 11 fails. Others show that a number must be used up
// entirely, so 12x is refused rather than read as 12, and that nan is no duration. The last row is
// well formed option by option and fails only as a combination.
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
        {{"--quality", "Ultra"}, "bad value for --quality: \"Ultra\" (expected one of Fastest"},
        {{"--step", "0"}, "bad value for --step"},
        {{"--paint", "11"}, "bad value for --paint"},
        {{"--scene", ""}, "non-empty"},
        {{"--turbo"}, "unknown option \"--turbo\""},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // The error is included in the failure output so that a changed message can be read
        // directly.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, ReplayOptions) {
    ParseResult saved = parse({"--headless", "--autopilot", "--until-result", "--save-replay", "race.ncr"});
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(*saved.options.saveReplay, "race.ncr");
    ParseResult played = parse({"--replay", "race.ncr", "--frames", "600", "--lang", "zh"});
    // The frame limit and the language stay allowed beside a replay.
    ASSERT_TRUE(played.ok()) << played.error;
    EXPECT_EQ(*played.options.replay, "race.ncr");
    // A replay is a recorded race: nothing may set up another one.
    for (std::vector<const char*> extra : std::vector<std::vector<const char*>>{{"--map", "2"},
                                                                                {"--autopilot"},
                                                                                {"--until-result"},
                                                                                {"--scene", "SLevel_1"},
                                                                                {"--save-replay", "b.ncr"},
                                                                                {"--report", "-"}}) {
        // Each extra is added to the same replay line, so the refusal must come from the
        // combination; the shared message shows that it is not a complaint about the extra's own
        // value.
        std::vector<const char*> args = {"--replay", "race.ncr"};
        args.insert(args.end(), extra.begin(), extra.end());
        ParseResult r = parse(args);
        EXPECT_FALSE(r.ok()) << extra[0];
        EXPECT_NE(r.error.find("--replay plays a recorded race"), std::string::npos) << r.error;
    }
    // A missing file name and an empty one are both errors.
    EXPECT_FALSE(parse({"--replay"}).ok());
    EXPECT_FALSE(parse({"--save-replay", ""}).ok());
}

TEST(CommandLineTest, FrameRateAndSponsorBreak) {
    Options plain = parse({}).options;
    EXPECT_FALSE(plain.fps);        // the display's sync
    EXPECT_FALSE(plain.instantAds); // the break plays
    ParseResult r = parse({"--fps", "0", "--ads", "instant"});
    ASSERT_TRUE(r.ok()) << r.error;
    // Zero is a value that was given, unlike the empty optional of the plain line above, so the
    // two must stay distinguishable.
    EXPECT_EQ(*r.options.fps, 0);
    EXPECT_TRUE(r.options.instantAds);
    EXPECT_FALSE(parse({"--ads", "break"}).options.instantAds);
    // The first entry spells out its type so that the loop can deduce it; the bare braces after it
    // convert to the same type.
    for (auto args : {std::vector<const char*>{"--fps", "-1"}, {"--fps", "fast"}, {"--ads", "never"}}) {
        ParseResult bad = parse(args);
        EXPECT_FALSE(bad.ok());
        EXPECT_NE(bad.error.find(std::string("bad value for ") + args[0]), std::string::npos) << bad.error;
    }
}
