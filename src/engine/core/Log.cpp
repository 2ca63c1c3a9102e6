/*
 * Sends each message to the live captures first, then to stderr if its level reaches the
 * threshold. A capture joins a shared list of plain pointers when constructed and takes itself out
 * when destroyed, so the list holds live captures. List and threshold are function-local statics,
 * which makes logging usable during static initialisation.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nc {

namespace {

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

LogLevel initialThreshold() {
    // Read once, when the threshold is first needed. The match is case-sensitive, so "DEBUG" falls
    // through to Info.
    const char* env = std::getenv("NC_LOG");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& thresholdRef() {
    static LogLevel level = initialThreshold();
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void Log::write(LogLevel level, std::string_view message) {
    for (LogCapture* c : captures())
        c->entries_.push_back({level, std::string(message)});
    if (level >= thresholdRef()) {
        // A string_view need not end in a null character, so the precision bounds the print.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()),
                     message.data());
    }
}

void Log::setThreshold(LogLevel level) {
    thresholdRef() = level;
}
LogLevel Log::threshold() {
    return thresholdRef();
}

LogCapture::LogCapture() {
    captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    // Counts entries, not occurrences: a message containing the text twice adds one, and an empty
    // text matches every entry.
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

} // namespace nc
