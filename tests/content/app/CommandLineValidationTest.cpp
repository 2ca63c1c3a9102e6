/*
 * Runs argument lists through the command line parser and checks which it accepts and how it words
 * a refusal. Every test goes through parseLine, which adds the program name, and then reads the
 * result's ok(), error and options. Refusals are matched on part of the message, so the rest of
 * the wording may change. The later tests bound what a message may repeat of the user's input, and
 * the last one checks echoed() directly at its limit.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nc::app;

namespace {

// Takes its own copy of the list, so the program name can go in front as argv[0]. The strings are
// only pointed to and must live until the call returns.
ParseResult parseLine(std::vector<const char*> args) {
    args.insert(args.begin(), "nitro-circuit");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineValidation, AValueThatIsItselfAnOptionIsRefused) {
    // In each line the first word is an option that takes a value and the second is the option
    // standing in its place. Even a bare "--" and the short "-h" count as options here.
    const std::vector<std::vector<const char*>> lines = {
        {"--prefs", "--headless"}, {"--report", "--frames", "10"},
        {"--scene", "--help"},     {"--frames", "--seed", "3"},
        {"--lang", "--"},          {"--screenshot", "-h"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(std::string(line[0]) + " " + line[1]);
        ParseResult r = parseLine(line);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(std::string("option ") + line[0] + " needs a value, not the option"),
                  std::string::npos)
            << r.error;
    }
    // Values that only look alike stay good.
    ParseResult r = parseLine({"--level", "-1", "--report", "-", "--prefs", "./--odd-name.json"});
    // A negative number, a lone dash and a path with dashes after "./" all pass as values. The
    // assertion comes first because the optionals below may only be read if they were set.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.options.level, -1);
    EXPECT_EQ(*r.options.report, "-");
    EXPECT_EQ(*r.options.prefs, "./--odd-name.json");
}

TEST(CommandLineValidation, CombinationsThatCannotWorkAreRefusedBeforeTheRun) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        {{"--headless", "--frames", "5", "--screenshot", "a.png"},
         "--screenshot cannot be used with --headless"},
        {{"--check-content", "--frames", "5", "--screenshot", "a.png"}, "--screenshot cannot be used with"},
        {{"--check-content", "--report", "-"}, "--report cannot be used with --check-content"},
        {{"--check-content", "--until-result"}, "--until-result cannot be used with --check-content"},
    };
    // The message in the third case stops before the conflicting option, so that case accepts
    // whichever option the parser names.
    for (const Case& c : cases) {
        ParseResult r = parseLine(c.args);
        EXPECT_FALSE(r.ok()) << c.message;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // The same options pass once the missing one is added or the conflicting one is gone.
    EXPECT_TRUE(parseLine({"--frames", "5", "--screenshot", "a.png"}).ok());
    EXPECT_TRUE(parseLine({"--headless", "--until-result", "--report", "-"}).ok());
}

TEST(CommandLineValidation, EchoedValuesAreCutToAReadableLength) {
    const std::string huge(131072, 'x');
    std::string escapes;
    // Whole 14-byte sequences, setting a terminal's title and clearing its screen, are added until
    // the text reaches 3000 bytes: 215 copies, 3010 bytes.
    while (escapes.size() < 3000)
        escapes += "\x1b]0;title\x07\x1b[2J";
    for (const char* option :
         {"--frames", "--mode", "--lang", "--duration", "--seed", "--step", "--paint", "--ads"}) {
        SCOPED_TRACE(option);
        ParseResult r = parseLine({option, huge.c_str()});
        ASSERT_FALSE(r.ok());
        // Together with the next check this bounds ECHO_LIMIT too: the cut value, its three dots
        // and the wording around them must fit in 199 bytes.
        EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 300);
        EXPECT_NE(r.error.find(std::string(ECHO_LIMIT, 'x') + "..."), std::string::npos);
        // Raw escape bytes would reach the player's terminal.
        ParseResult raw = parseLine({option, escapes.c_str()});
        ASSERT_FALSE(raw.ok());
        EXPECT_LT(raw.error.size(), 200u);
        // If this fails, the message is printed through echoed(), so the test's own output doesn't
        // send the escapes to the terminal.
        EXPECT_EQ(raw.error.find_first_of("\x1b\x07"), std::string::npos) << echoed(raw.error);
    }
    ParseResult unknown = parseLine({("--" + huge).c_str()});
    EXPECT_LT(unknown.error.size(), 200u);
    // Names and paths are not checked further, so their length is checked here.
    for (const char* option : {"--prefs", "--report", "--screenshot", "--scene"}) {
        SCOPED_TRACE(option);
        // "--frames 5" is there for --screenshot, which is refused without it; the length is then
        // the only thing wrong.
        ParseResult r = parseLine({"--frames", "5", option, huge.c_str()});
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find("131072 bytes; at most 4096"), std::string::npos) << r.error.substr(0, 300);
        EXPECT_LT(r.error.size(), 200u);
    }
    // A value of exactly the limit is still accepted. The temporary string lives to the end of the
    // full expression, so its pointer holds during the parse.
    EXPECT_TRUE(parseLine({"--prefs", std::string(TEXT_VALUE_LIMIT, 'p').c_str()}).ok());
}

TEST(CommandLineValidation, EchoKeepsShortTextAndHidesControlCharacters) {
    // A control character becomes one "?" and the printable rest of its sequence stays. Text of
    // exactly ECHO_LIMIT bytes is untouched, and one byte more brings the dots. In the last case
    // the limit falls between the two bytes of "é", so the cut moves back one byte and drops the
    // whole character.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"a\nb\x1b[31m", "a?b?[31m"},
        {std::string(ECHO_LIMIT, 'y'), std::string(ECHO_LIMIT, 'y')},
        {std::string(ECHO_LIMIT + 1, 'y'), std::string(ECHO_LIMIT, 'y') + "..."},
        // Never cut inside a UTF-8 character ("é" is two bytes).
        {std::string(ECHO_LIMIT - 1, 'y') + "\xc3\xa9zz", std::string(ECHO_LIMIT - 1, 'y') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(echoed(c.in), c.out) << c.in.substr(0, 60);
}

} // namespace
