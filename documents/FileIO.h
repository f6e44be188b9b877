#pragma once

#include "platform/FilePath.h"

#include <cstddef>
#include <string>
#include <string_view>

// Whole-file reading and writing for documents. Failures throw platform::Error with the path and
// the system's reason.
namespace documents::fileio {

// The largest file opened into a page: several times the 10-20 MB sources the editor is made to
// handle well, far below what would exhaust the memory.
inline constexpr std::size_t kPageLimit = std::size_t(64) << 20;

// A regular file of at most `limit` bytes; a FIFO, a device or a larger file is refused with a
// message that says so (and the limit) without reading it.
std::string readWholeFile(const platform::FilePath &path, std::size_t limit = kPageLimit);

// Replaces the file's content with `bytes` so that it is either the old content or the new one,
// never a torn mix: the bytes go to a temporary file in the same folder, which is renamed over
// the target. An existing file keeps its permissions; a symbolic link is written through (its
// target gets the new content and the link stays a link). On failure the old file is untouched,
// except for a writable file in a folder where no new file can be made: that one is written in
// place, and a failure half way leaves it torn (platform::files::replaceContent).
void writeWholeFile(const platform::FilePath &path, std::string_view bytes);

} // namespace documents::fileio
