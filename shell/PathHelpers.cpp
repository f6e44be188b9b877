/*
 * Rewrites a path component by component with the names a lookup reports, working from the deepest
 * component toward the root until a prefix is not found. The string overload works under any
 * separator set. The native one makes the path absolute and looks each prefix up with lstat, which
 * keeps each entry's own name.
 */
#include "shell/PathHelpers.h"

#include "platform/Folders.h"
#include "platform/Paths.h"

#include <sys/stat.h>

namespace shell {

namespace {

bool isSeparator(char c, std::string_view separators)
{
    // Any character of the set splits, so with both slashes in the set either one separates
    // components.
    return separators.find(c) != std::string_view::npos;
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string ExpandLongPath(std::string_view path,
                           const DirectoryLookup &lookup,
                           platform::paths::PathSyntax syntax)
{
    // An empty separator set falls back to the backslash; the first separator joins every
    // component and ends the result.
    if (syntax.separators.empty())
        syntax.separators = "\\";
    const std::string_view separators = syntax.separators;
    const char sep = separators.front();
    const auto lastDelimiter = [&](std::string_view chars, std::string_view text) {
        return platform::paths::lastOf(chars, text, syntax);
    };
    const auto firstDelimiter = [&](std::string_view chars, std::string_view text) {
        return platform::paths::firstOf(chars, text, syntax);
    };
    const bool drive = path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0]);
    // These come back as given, with no separator added: "", "C:", "C:\", "C:work" and
    // "\\server\share".
    if (path.empty() || (drive && (path.size() <= 3 || !isSeparator(path[2], separators)))
        || (path.size() >= 2 && isSeparator(path[0], separators)
            && isSeparator(path[1], separators)))
        return std::string(path);

    std::string prefix(path);
    // As used here, lastOf and firstOf count positions from 1, with 0 for none, so a trailing
    // separator is at the size and is dropped.
    if (lastDelimiter(separators, prefix) == prefix.size())
        prefix.pop_back();
    std::string tail;
    while (!prefix.empty()) {
        const std::optional<std::string> name = lookup(prefix);
        if (!name)
            break;
        tail.insert(0, sep + *name);
        const std::size_t cut = lastDelimiter(separators, prefix);
        // For the prefix "C:\a\b", the last separator is at 5, so the prefix becomes "C:\a". With
        // no separator left it empties and the loop ends.
        prefix.resize(cut == 0 ? 0 : cut - 1);
    }

    const std::string joined = prefix + tail;
    if (drive && !joined.empty() && joined.front() == sep) {
        // The drive prefix was found: its answer, the drive's current folder, stands first.
        const std::string_view rest = std::string_view(joined).substr(1);
        const std::size_t next = firstDelimiter(separators, rest);
        // The name found for "C:" is dropped: with a rest of "X\A", next is 2, giving "C:\A\".
        std::string result{path[0], ':', sep};
        if (next != 0) {
            result.append(rest.substr(next));
            result.push_back(sep);
        }
        return result;
    }
    return joined + sep;
}

platform::FilePath ExpandLongPath(const platform::FilePath &path)
{
    const DirectoryLookup native = [](std::string_view entry) -> std::optional<std::string> {
        struct stat st;
        // lstat does not follow a final symbolic link, so a link is found even when its target is
        // not.
        if (entry.empty() || ::lstat(std::string(entry).c_str(), &st) != 0)
            return std::nullopt;
        return platform::paths::extractFileName(entry);
    };
    return platform::FilePath::fromNative(
        ExpandLongPath(path.absolute().native(), native, platform::paths::kNative));
}

platform::FilePath GetTempFolder()
{
    return platform::folders::privateTempDir();
}

} // namespace shell
