#include "shell/CommandLine.h"

#include "platform/Cp932.h"
#include "shell/PathHelpers.h"

namespace shell {

std::vector<std::string> commandLineArguments(const QStringList &programArguments)
{
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < programArguments.size(); ++i)
        arguments.push_back(platform::fromQt(programArguments[i]));
    return arguments;
}

std::string commandLineFileName(const std::vector<std::string> &arguments,
                                const LongPathFunction &expand,
                                std::string_view separators)
{
    if (arguments.empty())
        return {};
    std::string name;
    for (const std::string &argument : arguments) {
        name += ' ';
        name += argument;
    }
    name.erase(0, 1);
    name += separators.front();
    name = expand ? expand(name) : ExpandLongPath(name);
    if (!name.empty())
        name.pop_back();
    return platform::paths::changeFileExt(name, ".java", separators);
}

} // namespace shell
