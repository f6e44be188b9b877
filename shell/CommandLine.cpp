/*
 * Turns the process's arguments into the name of a Java source file to open: the arguments are
 * joined by blanks, expanded to their long path form and given the .java extension.
 */
#include "shell/CommandLine.h"

#include "shell/PathHelpers.h"

namespace shell {

std::vector<std::string> commandLineArguments(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::string commandLineFileName(const std::vector<std::string> &arguments,
                                const LongPathFunction &expand,
                                platform::paths::PathSyntax syntax)
{
    if (arguments.empty())
        return {};
    std::string name;
    for (const std::string &argument : arguments) {
        name += ' ';
        name += argument;
    }
    name.erase(0, 1);
    // The expand function takes a path ending in a separator, so one is appended and the last
    // character dropped afterwards: with '/' first, {"My", "Prog"} becomes "My Prog/", is
    // expanded, then gives "My Prog" and finally "My Prog.java".
    name += syntax.separators.front();
    name = expand(name);
    if (!name.empty())
        name.pop_back();
    return platform::paths::changeFileExt(name, ".java", syntax);
}

platform::FilePath commandLineFileName(const std::vector<std::string> &arguments)
{
    const LongPathFunction native = [](std::string_view path) {
        return ExpandLongPath(platform::FilePath::fromNative(path)).native();
    };
    return platform::FilePath::fromNative(
        commandLineFileName(arguments, native, platform::paths::kNative));
}

} // namespace shell
