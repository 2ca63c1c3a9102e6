/*
 * Turns the argument list into an Options value, or into one error text for the first problem met.
 * parseCommandLine walks the arguments from left to right; small lambdas inside it take the value
 * that follows an option, check it and store it, moving the shared index past it. A failure
 * returns at once, so checkCombinations runs on a line whose values were all good. An empty error
 * string means success. Text that comes from the user passes through echoed before it is quoted in
 * a message.
 */
#include "app/CommandLine.h"

#include "engine/core/NumberText.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace nc::app {

namespace {

// Reads the whole text as a decimal number from lo to hi, both included. from_chars skips no
// spaces and takes no plus sign, and it stops at the first character it cannot use, so "12x"
// leaves ptr short of the end and is refused. Empty text and numbers too big for long long come
// back as ec. out is written on success alone.
bool parseInt(std::string_view text, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseFloat(std::string_view text, double lo, double hi, double& out) {
    std::optional<double> v = NumberText::parseDouble(text);
    // NaN needs the isfinite test: both range comparisons are false for it, so it would otherwise
    // pass as in range.
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return false;
    out = *v;
    return true;
}

// A value that is itself an option is a value left out: "--prefs --headless"
// must not save progress into a file called "--headless".
bool looksLikeOption(std::string_view text) {
    // A single dash is not enough to count as an option: "-1" has to get through for --level, and
    // "-" for --report.
    return text.rfind("--", 0) == 0 || text == "-h";
}

// Pairs of options that cannot work together, refused before anything runs.
struct Conflict {
    // A plain function pointer, so the lambdas in the table must capture nothing and judge by the
    // Options alone.
    bool (*applies)(const Options&);
    const char* message;
};

// The order matters when several entries apply, since the first match supplies the message:
// --screenshot with --headless and no --frames is answered with the missing --frames. The
// optionals are tested for being set, not for their value, so --map 0 counts as given. The
// --checkpoints entry does look at the value: level -1, the quick race, is accepted with it and
// level 0 is not.
const Conflict CONFLICTS[] = {
    {[](const Options& o) {
         return o.replay &&
                (o.hasRaceSetup() || o.autopilot || o.untilResult || o.scene || o.saveReplay || o.report);
     },
     "--replay plays a recorded race: it takes no race set-up, --autopilot, --until-result, --scene, "
     "--save-replay or --report"},
    {[](const Options& o) {
         // The race options are listed one by one because hasRaceSetup() also includes the car,
         // which this run accepts. A new race option therefore has to be added here as well as
         // there.
         return o.careerSim && (o.map || o.mode || o.laps || o.duration || o.checkpoints || o.opponents ||
                                o.level || o.scene || o.frames || o.autopilot || o.untilResult ||
                                o.screenshot || o.replay || o.saveReplay);
     },
     "--career-sim plays the whole career by itself; only --seed, --prefs, --report and --car go with it"},
    // The HUD would show one number and the end rule ask for the level's own.
    {[](const Options& o) { return o.checkpoints && o.level && *o.level >= 0; },
     "--checkpoints is for quick races; a career level needs the checkpoints it sets"},
    {[](const Options& o) { return o.screenshot && !o.frames; }, "--screenshot needs --frames N"},
    {[](const Options& o) { return o.screenshot && o.headless; },
     "--screenshot cannot be used with --headless: a headless run draws no picture"},
    {[](const Options& o) { return o.screenshot && o.checkContent; },
     "--screenshot cannot be used with --check-content, which opens no window"},
    {[](const Options& o) { return o.report && o.checkContent; },
     "--report cannot be used with --check-content, which runs no race"},
    {[](const Options& o) { return o.untilResult && o.checkContent; },
     "--until-result cannot be used with --check-content, which runs no race"},
};

} // namespace

// Works on bytes and leaves a value of up to ECHO_LIMIT bytes at its full length.
std::string echoed(std::string_view value) {
    std::string out;
    const bool cut = value.size() > ECHO_LIMIT;
    if (cut) {
        value = value.substr(0, ECHO_LIMIT);
        // Do not end inside a UTF-8 sequence.
        while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80)
            value.remove_suffix(1);
        // The loop above stops at a lead byte or at ASCII. A lead byte has lost its tail by now
        // and must go too. With a three-byte character starting at offset 46, the cut at 48 keeps
        // two of its bytes; the loop drops one, this line the other, and 46 bytes remain.
        if (!value.empty() && static_cast<unsigned char>(value.back()) >= 0xC0) value.remove_suffix(1);
    }
    // The cast matters where char is signed: UTF-8 bytes would be negative there, fall below 0x20
    // and turn into question marks. One byte replaces one byte, so the length stays the same.
    for (char c : value)
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    // The dots come on top of the limit, so a cut value can take up to 51 bytes.
    return cut ? out + "..." : out;
}

// Tries the table from the top and returns the first message that applies. The empty string for no
// conflict is what ParseResult::ok() takes as success.
std::string checkCombinations(const Options& o) {
    for (const Conflict& c : CONFLICTS)
        if (c.applies(o)) return c.message;
    return {};
}

// Returns a string literal, so the caller must not free it. The ranges and names in it are written
// by hand: a limit changed in parseCommandLine has to be changed here too.
const char* usageText() {
    return "Usage: nitro-circuit [options]\n"
           "\n"
           "  --help                 show this list and exit\n"
           "  --headless             run without window, sound or renderer\n"
           "  --fullscreen           start in full screen (F11 toggles)\n"
           "  --prefs FILE           keep the saved progress in FILE\n"
           "  --lang zh|en           menu language\n"
           "  --seed N               seed of the random generator (same seed, same run)\n"
           "  --scene NAME           start in the named scene (e.g. MainMenu, SLevel_0)\n"
           "  --frames N             stop after N frames\n"
           "  --screenshot FILE      with --frames: save the last frame as PNG\n"
           "  --check-content        verify every race scene and exit\n"
           "  --quality NAME         draw at this quality level (Fastest, Fast, Simple, Good,\n"
           "                         Beautiful, Fantastic) whatever the settings say\n"
           "  --step S               every frame advances S seconds of game time (reproducible\n"
           "                         screenshots in a window)\n"
           "  --paint 0..10          paint colour of the player's car (in the showroom: the car on show)\n"
           "  --fps N                keep to N frames per second without sync (0: uncapped)\n"
           "  --ads break|instant    free coins after the 15 s sponsor break, or at once\n"
           "  --career-sim           play the whole career headless with the autopilot and print\n"
           "                         a table per level (with --seed, --report FILE|-, --prefs FILE\n"
           "                         for a new save file; --car C: every level once with car C\n"
           "                         fully upgraded)\n"
           "\n"
           "Race set-up (starts a race scene):\n"
           "  --map 0..5             Tokyo, Hanoi, New York, Nevada, China, Paris\n"
           "  --mode normal|timetrial|checkpoint\n"
           "  --laps N               laps of a normal race (1..50)\n"
           "  --duration S           seconds of a time trial or checkpoint race\n"
           "  --checkpoints N        checkpoints a quick checkpoint race needs (not with a --level)\n"
           "  --opponents 0..5       number of computer opponents\n"
           "  --level -1..35         career level (-1: quick race)\n"
           "  --car 0..9             the player's car\n"
           "  --autopilot            the computer drives the player's car\n"
           "  --until-result         run until the won or lost screen\n"
           "  --report FILE|-        write the race result as JSON (- for standard output)\n"
           "\n"
           "Replays:\n"
           "  --save-replay FILE     at exit, write the replay of the last race run\n"
           "  --replay FILE          play a saved replay instead of a race (headless: to its end)\n";
}

// Starts at 1 because argv[0] is the program's name. A repeated option overwrites the earlier
// value, and --help does not stop the walk, so a bad option after it is still an error. After an
// error, options holds what was read up to that point; check ok() before using it.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Looks at the next argument and steps onto it only if it can be a value. It changes the
        // loop's own i: for "--laps 3 --headless", i goes from 1 to 2 here and the loop then moves
        // on to 3. Call it once per option, or the following argument is swallowed too.
        auto value = [&](std::string_view& out) -> bool {
            if (i + 1 >= argc) {
                r.error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            std::string_view next = argv[i + 1];
            if (looksLikeOption(next)) {
                r.error = "option " + std::string(arg) + " needs a value, not the option \"" + echoed(next) +
                          "\" (a file name that starts with -- can be given as ./" + echoed(next) + ")";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Works for an optional of any integer type; the range passed in must fit that type.
        auto intOption = [&](long long lo, long long hi, auto& target) -> bool {
            std::string_view v;
            if (!value(v)) return false;
            long long n;
            if (!parseInt(v, lo, hi, n)) {
                r.error = "bad value for " + std::string(arg) + ": \"" + echoed(v) +
                          "\" (expected a whole number " + std::to_string(lo) + ".." + std::to_string(hi) +
                          ")";
                return false;
            }
            // The cast type is taken from what the optional holds. The range check comes first, so
            // narrowing from long long to int loses nothing with the limits used below.
            target = static_cast<std::remove_reference_t<decltype(*target)>>(n);
            return true;
        };
        // Copies the argument into the target after both checks, so a refused value leaves the
        // target as it was. A text of exactly TEXT_VALUE_LIMIT bytes is accepted.
        auto textOption = [&](std::optional<std::string>& target) -> bool {
            std::string_view v;
            if (!value(v)) return false;
            if (v.empty()) {
                r.error = "option " + std::string(arg) + " needs a non-empty value";
                return false;
            }
            if (v.size() > TEXT_VALUE_LIMIT) {
                // The quoted value is shortened, so the real byte count is printed beside it.
                r.error = "bad value for " + std::string(arg) + ": \"" + echoed(v) + "\" (" +
                          std::to_string(v.size()) + " bytes; at most " + std::to_string(TEXT_VALUE_LIMIT) +
                          ")";
                return false;
            }
            target = std::string(v);
            return true;
        };

        // A branch that sets good to false must also leave text in r.error, because the caller
        // sees only the error and would otherwise take the half-read line as good.
        bool good = true;
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--headless")
            o.headless = true;
        else if (arg == "--fullscreen")
            o.fullscreen = true;
        else if (arg == "--autopilot")
            o.autopilot = true;
        else if (arg == "--until-result")
            o.untilResult = true;
        else if (arg == "--check-content")
            o.checkContent = true;
        else if (arg == "--career-sim")
            o.careerSim = true;
        else if (arg == "--prefs")
            good = textOption(o.prefs);
        else if (arg == "--scene")
            good = textOption(o.scene);
        else if (arg == "--report")
            good = textOption(o.report);
        else if (arg == "--screenshot")
            good = textOption(o.screenshot);
        else if (arg == "--replay")
            good = textOption(o.replay);
        else if (arg == "--save-replay")
            good = textOption(o.saveReplay);
        else if (arg == "--lang") {
            good = textOption(o.lang);
            // good is tested first because o.lang may be empty when textOption failed. The text is
            // already stored at this point, so a refused language stays in the options beside the
            // error.
            if (good && *o.lang != "zh" && *o.lang != "en") {
                r.error = "bad value for --lang: \"" + echoed(*o.lang) + "\" (expected zh or en)";
                good = false;
            }
        } else if (arg == "--seed") {
            std::string_view v;
            good = value(v);
            // Parsed as unsigned instead of through parseInt, whose signed type would refuse the
            // upper half of the 64-bit range. 18446744073709551615 is accepted; "-1" is refused
            // because from_chars takes no minus sign for an unsigned type.
            unsigned long long n = 0;
            if (good) {
                auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || ptr != v.data() + v.size()) {
                    r.error = "bad value for --seed: \"" + echoed(v) + "\" (expected a whole number)";
                    good = false;
                } else {
                    o.seed = n;
                }
            }
        } else if (arg == "--ads") {
            std::string_view v;
            good = value(v);
            if (good && v != "break" && v != "instant") {
                r.error = "bad value for --ads: \"" + echoed(v) + "\" (expected break or instant)";
                good = false;
            } else if (good) {
                // Assigned either way rather than just set to true, so a later "--ads break"
                // undoes an earlier "--ads instant".
                o.instantAds = v == "instant";
            }
        } else if (arg == "--fps")
            good = intOption(0, 1000, o.fps);
        else if (arg == "--frames")
            good = intOption(1, 100000000, o.frames);
        else if (arg == "--map")
            good = intOption(0, 5, o.map);
        else if (arg == "--laps")
            good = intOption(1, 50, o.laps);
        else if (arg == "--checkpoints")
            good = intOption(0, 100, o.checkpoints);
        else if (arg == "--opponents")
            good = intOption(0, 5, o.opponents);
        else if (arg == "--level")
            good = intOption(-1, 35, o.level);
        else if (arg == "--car")
            good = intOption(0, 9, o.car);
        else if (arg == "--paint")
            good = intOption(0, 10, o.paint);
        else if (arg == "--quality") {
            good = textOption(o.quality);
            const auto& names = QualitySettings::names();
            // The comparison is exact, capitals included: "Fast" matches and "fast" does not. The
            // names in the message come from the same list, so the two cannot drift apart.
            if (good && std::find(names.begin(), names.end(), *o.quality) == names.end()) {
                r.error = "bad value for --quality: \"" + echoed(*o.quality) + "\" (expected one of";
                for (const auto& n : names)
                    r.error += " " + n;
                r.error += ")";
                good = false;
            }
        } else if (arg == "--step") {
            std::string_view v;
            good = value(v);
            double d;
            // If value() failed, neither branch runs and its error stands. d has no starting value
            // and is read only in the second branch, after parseFloat has filled it.
            if (good && !parseFloat(v, 0.001, 0.5, d)) {
                r.error = "bad value for --step: \"" + echoed(v) + "\" (expected seconds, 0.001..0.5)";
                good = false;
            } else if (good) {
                o.step = static_cast<float>(d);
            }
        } else if (arg == "--duration") {
            std::string_view v;
            good = value(v);
            double d;
            // Both ends are allowed: 1 and 36000 pass, 0.5 does not. The check is done in double,
            // before the value is narrowed to float.
            if (good && !parseFloat(v, 1, 36000, d)) {
                r.error = "bad value for --duration: \"" + echoed(v) + "\" (expected seconds, 1..36000)";
                good = false;
            } else if (good) {
                o.duration = static_cast<float>(d);
            }
        } else if (arg == "--mode") {
            std::string_view v;
            good = value(v);
            // The word is kept as a number. Normal is 0 but still a set optional, so "--mode
            // normal" counts as race set-up and is refused together with --replay.
            if (good) {
                if (v == "normal")
                    o.mode = 0;
                else if (v == "timetrial")
                    o.mode = 1;
                else if (v == "checkpoint")
                    o.mode = 2;
                else {
                    r.error = "bad value for --mode: \"" + echoed(v) +
                              "\" (expected normal, timetrial or checkpoint)";
                    good = false;
                }
            }
        } else {
            // Arguments are compared whole and there are no positional ones, so "--laps=3" and a
            // bare file name both end up here.
            r.error = "unknown option \"" + echoed(arg) + "\" (see --help)";
            good = false;
        }
        // Leaves at the first error, before a later argument can overwrite its message and before
        // the combinations are checked on incomplete options.
        if (!good) return r;
    }
    r.error = checkCombinations(o);
    return r;
}

} // namespace nc::app
