#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nc {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The debug log: lines go to stderr (at or above the threshold) and to every
// live LogCapture, whatever the threshold.
class Log {
public:
    static void write(LogLevel level, std::string_view message);
    static void debug(std::string_view message) { write(LogLevel::Debug, message); }
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }

    // Lines below this level are not printed (default Info; NC_LOG=debug lowers it).
    static void setThreshold(LogLevel level);
    static LogLevel threshold();
};

// Collects every log line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    void clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
};

} // namespace nc
