#pragma once

#include "platform/Paths.h"

#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file named by the program's arguments, as the start-up opens it.
namespace shell {

// Gives the long form of a path ending in a separator; the result ends in a separator too.
using LongPathFunction = std::function<std::string(std::string_view)>;

// The program's arguments after its own name, as CP932 texts.
std::vector<std::string> commandLineArguments(const QStringList &programArguments);

// The arguments joined by one blank, expanded to its long form and with its extension forced to
// ".java" (appended when there is none). Empty for no arguments. `expand` defaults to
// ExpandLongPath; `separators` to the native ones (the first of them is the one appended).
std::string commandLineFileName(const std::vector<std::string> &arguments,
                                const LongPathFunction &expand = {},
                                std::string_view separators = platform::paths::kNativeSeparators);

} // namespace shell
