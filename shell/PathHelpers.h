#pragma once

#include "platform/Paths.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Folder paths of the application shell: long names of a path, the temporary folder.

// Finds the one entry a path names; gives the entry's own (long) name, or nothing.
using DirectoryLookup = std::function<std::optional<std::string>(std::string_view path)>;

// The path with every component replaced by the name the lookup reports for it, deepest first,
// stopping at the first prefix that cannot be found; the result ends with the first of
// the syntax's separators. A drive prefix ("C:") that the lookup resolves to the drive's current folder
// does not change the result. A drive root alone ("C:\") and a network path ("\\server\...")
// come back unchanged, and so does a drive-relative one ("C:work\"). A path without its final
// separator is taken as if it had one.
std::string ExpandLongPath(std::string_view path,
                           const DirectoryLookup &lookup,
                           platform::paths::PathSyntax syntax);
// The same on the native file system, where every entry's name is already its long name. A
// relative path is first made absolute against the current folder.
platform::FilePath ExpandLongPath(const platform::FilePath &path);

// The user's private temporary folder, ending with "/".
platform::FilePath GetTempFolder();

} // namespace shell
