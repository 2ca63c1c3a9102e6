#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nc::app {

struct Options;

// The files a run writes at its end (--report, --save-replay, --screenshot).

// A closed standard stream would hand its number to the next file opened
// (the save's lock, or the save itself), and a report or a log line meant for
// the terminal would land in it. Call first: closed ones are pointed at
// /dev/null, and standard output is remembered as closed.
void plugClosedStandardStreams();

// What `output` is when it is one of the files the game keeps for the save
// `saveFile` (the save itself, its lock, its temporary and set-aside copies,
// the ghost laps, window.txt), under any name that leads to the same file:
// "the save file", "the save file's lock", ... Empty when it is none of them.
std::string keptBesideSave(const std::filesystem::path& output, const std::filesystem::path& saveFile);

// Why the outputs the options name cannot be written without hitting the save
// `saveFile`, or empty.
std::string outputsOverSave(const Options& options, const std::filesystem::path& saveFile);

// Writes `text` to the file `target`, or to standard output for "-". False,
// with `error` set, when any of it failed to get there.
bool writeOutput(const std::string& target, std::string_view text, std::string& error);

} // namespace nc::app
