#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nc {

// Small files of the game's own beside the save (ghosts, the window's size)
// and replay files, read and written so that whatever else lies at their
// path cannot hang, flood or redirect the game:
//
// - Reading follows links but takes only a regular file: a FIFO, device,
//   socket or folder there is refused at once (it is opened without waiting
//   for a writer), and so is a file larger than the caller's cap, however
//   much it grows while it is read.
// - Writing goes to a fresh "<name>.tmp-XXXXXX" beside the file, created
//   exclusively and never through a link, locked while it is written,
//   synced, renamed over the file, and the folder synced: a crash leaves the
//   old file or the new one, whole, and a link planted beside it is never
//   written through.
// - Temporaries of that exact pattern left by a writer that died (regular
//   files nobody holds locked) are removed; nothing else is touched.
class SafeFile {
public:
    enum class Read { OK, MISSING, REFUSED };

    // The whole file into `out`. MISSING when nothing is there; REFUSED, with
    // the reason, when it is no regular file, cannot be read or is larger
    // than `maxBytes`.
    static Read read(const std::filesystem::path& file, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& reason);
    static Read read(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                     std::string& reason);

    // Replaces `file` with `size` bytes, whole or not at all; false, with the
    // reason, when the old file (if any) is still there unchanged. The folder
    // is created when missing. Stale temporaries of `file` go first.
    static bool write(const std::filesystem::path& file, const void* data, size_t size, std::string& error);

    // Removes the temporaries of `file` that dead writers left; how many.
    static int removeStaleTemporaries(const std::filesystem::path& file);
    // Removes the files in `folder` that `isTemporary` names and that no
    // live writer holds locked (regular files only, never through a link).
    static int removeDeadWritersFiles(const std::filesystem::path& folder,
                                      const std::function<bool(const std::filesystem::path&)>& isTemporary);
    // Removes `leftover` when it is a regular file of its own (not a link):
    // a fixed temporary name that older versions wrote through.
    static bool removeOldTemporary(const std::filesystem::path& leftover);
    // Whether `candidate` has the name of one of `file`'s temporaries.
    static bool isTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate);
};

} // namespace nc
