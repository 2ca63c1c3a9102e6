#pragma once

#include <string>
#include <string_view>

namespace nc {

// Writes `bytes` to `path` in place (created, or truncated), so that devices,
// FIFOs and /dev/stdout work as well as regular files. Every write, the sync
// of a regular file and the close are checked: false, with `error` saying
// which step failed and why, when any byte may not have reached the file. The
// file is left where it is on failure; it may be one the player named.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace nc
