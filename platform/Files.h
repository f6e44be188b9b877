#pragma once

#include "platform/FilePath.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole files read and replaced with the system's own calls, so that a failure keeps the
// system's error number (errno) for systemErrorText(). Names reach the system as their bytes.
namespace platform::files {

struct Failure
{
    // Open and Read belong to reading; Create is making the new file, Write everything from
    // its first byte to the rename that puts it in place.
    enum class Step { Open, Read, Create, Write };
    Step step;
    int error; // errno
};

// The name that finally holds the data when `name` is a chain of symbolic links; a dangling
// link gives its missing target.
FilePath resolveLinks(const FilePath &name);
// The name with every link, "." and ".." resolved; empty when it names nothing.
FilePath canonical(const FilePath &name);

// A regular file (links followed) that this user may run.
bool isExecutableFile(const FilePath &name);
// The names in a folder, without "." and ".."; none when it cannot be read.
std::vector<std::string> folderEntries(const FilePath &folder);

// The whole content of a file.
std::optional<Failure> readContent(const FilePath &name, std::string &bytes);
// The last `limit` bytes of a regular file (all of a shorter one); empty when it cannot be read.
std::string readTail(const FilePath &name, std::size_t limit);

// Replaces the file's content so that it is either the old content or the new one, never a
// torn mix: the bytes go to a new file in the same folder, are flushed to the disk, and that
// file is renamed over the target. A symbolic link is written through. An existing file keeps
// its permissions; a new one gets the usual ones (0666 less the umask). On failure the old file
// is untouched and nothing is left behind.
std::optional<Failure> replaceContent(const FilePath &name, std::string_view bytes);

// Creates the folder with every missing parent; 0, or the errno of the step that failed.
int makeFolders(const FilePath &folder);

} // namespace platform::files
