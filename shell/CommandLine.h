#pragma once

#include "platform/Paths.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file named by the program's arguments, as the start-up opens it.
namespace shell {

// Gives the long form of a path ending in a separator; the result ends in a separator too.
using LongPathFunction = std::function<std::string(std::string_view)>;

// The program's arguments after its own name, as the file system's bytes (argv as the process
// got it, after Qt took its own options).
std::vector<std::string> commandLineArguments(int argc, const char *const *argv);

// The arguments joined by one blank, expanded to its long form by `expand` and with its
// extension forced to ".java" (appended when there is none). Empty for no arguments. The first
// of the syntax's separators is the one appended before expanding.
std::string commandLineFileName(const std::vector<std::string> &arguments,
                                const LongPathFunction &expand,
                                platform::paths::PathSyntax syntax);
// The same on the native file system: a relative name is taken against the current folder.
platform::FilePath commandLineFileName(const std::vector<std::string> &arguments);

} // namespace shell
