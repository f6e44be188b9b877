#pragma once

#include "platform/FilePath.h"

#include <string>
#include <string_view>

// Whole-file reading and writing for documents. Failures throw platform::Error with the path and
// the system's reason.
namespace documents::fileio {

std::string readWholeFile(const platform::FilePath &path);

// Replaces the file's content with `bytes` so that it is either the old content or the new one,
// never a torn mix: the bytes go to a temporary file in the same folder, which is renamed over
// the target. An existing file keeps its permissions; a symbolic link is written through (its
// target gets the new content and the link stays a link). On failure the old file is untouched.
void writeWholeFile(const platform::FilePath &path, std::string_view bytes);

} // namespace documents::fileio
