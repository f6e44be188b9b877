/*
 * Splits and rewrites path texts by byte position alone. lastOf and firstOf give the position just
 * after a matching byte and hand CP932 paths to the cp932 helpers, so a trail byte is never taken
 * for a separator; the extract and change functions cut the text there. minimizeName shortens the
 * folder part step by step through cutFirstDirectory, rebuilding and remeasuring the text until it
 * fits or only the name is left.
 */
#include "platform/PathText.h"

#include "platform/Cp932.h"

namespace platform::paths {

std::size_t lastOf(std::string_view chars, std::string_view path, PathSyntax syntax)
{
    if (syntax.cp932)
        return cp932::lastDelimiter(chars, path);
    const std::size_t i = path.find_last_of(chars);
    // A found index i becomes i + 1 and none becomes 0, so "a/b" gives 2 and substr(2) is "b"; 0
    // also means "from the start".
    return i == std::string_view::npos ? 0 : i + 1;
}

std::size_t firstOf(std::string_view chars, std::string_view path, PathSyntax syntax)
{
    if (syntax.cp932)
        return cp932::firstDelimiter(chars, path);
    const std::size_t i = path.find_first_of(chars);
    return i == std::string_view::npos ? 0 : i + 1;
}

namespace {

std::string withDot(PathSyntax syntax)
{
    // With the dot among the separators, lastOf finds whichever comes last, so a dot counts only
    // after the final separator: "a.b/c" stops after "/" and has no extension.
    std::string chars(1, '.');
    chars.append(syntax.separators);
    return chars;
}

char separatorOf(PathSyntax syntax)
{
    // kWindows gives '\\'; '/' is the fallback when no separators are given.
    return syntax.separators.empty() ? '/' : syntax.separators.front();
}

bool hasDrive(std::string_view path, PathSyntax syntax)
{
    // A drive is only recognised where ':' is a separator: "C:\a\" has drive "C:".
    return syntax.separators.find(':') != std::string_view::npos && path.size() >= 2
           && path[1] == ':';
}

// Drops the first folder name of `dir`, leaving "..." in its place ("\a\b\" -> "\...\b\").
void cutFirstDirectory(std::string &dir, char sep, PathSyntax syntax)
{
    const bool rooted = !dir.empty() && dir.front() == sep;
    std::string rest = rooted ? dir.substr(1) : dir;
    const std::string ellipsis = std::string("...") + sep;
    // A folder already cut keeps one "...", so "\...\b\" becomes "\...\" and not "\......\".
    if (rest.starts_with(ellipsis))
        rest.erase(0, ellipsis.size());
    const std::size_t p = firstOf(syntax.separators, rest, syntax);
    // Trace "\a\b\": rest "a\b\", p = 2, rest "...\b\", dir "\...\b\"; with no separator left the
    // rest empties.
    rest = p == 0 ? std::string() : ellipsis + rest.substr(p);
    dir = rooted ? sep + rest : rest;
}

} // namespace

std::string extractFileName(std::string_view path, PathSyntax syntax)
{
    return std::string(path.substr(lastOf(syntax.separators, path, syntax)));
}

std::string extractFilePath(std::string_view path, PathSyntax syntax)
{
    return std::string(path.substr(0, lastOf(syntax.separators, path, syntax)));
}

std::string extractFileExt(std::string_view path, PathSyntax syntax)
{
    const std::size_t i = lastOf(withDot(syntax), path, syntax);
    // When the byte found is a separator rather than a dot, there is no extension.
    if (i == 0 || path[i - 1] != '.')
        return {};
    return std::string(path.substr(i - 1));
}

std::string changeFileExt(std::string_view path, std::string_view ext, PathSyntax syntax)
{
    const std::size_t i = lastOf(withDot(syntax), path, syntax);
    // Without an extension the whole path is kept and ext is appended.
    std::string result(i == 0 || path[i - 1] != '.' ? path : path.substr(0, i - 1));
    result.append(ext);
    return result;
}

std::string minimizeName(std::string_view path,
                         const std::function<int(std::string_view)> &textWidth,
                         int width,
                         PathSyntax syntax)
{
    const char sep = separatorOf(syntax);
    const std::string rootedEllipsis = std::string(1, sep) + "..." + sep;
    const std::string ellipsis = std::string("...") + sep;
    std::string dir = extractFilePath(path, syntax);
    const std::string name = extractFileName(path, syntax);
    std::string drive;
    if (hasDrive(dir, syntax)) {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    std::string result(path);
    // Each pass shortens dir or drive, so the loop ends once the text fits or only the name
    // remains.
    while ((!dir.empty() || !drive.empty()) && textWidth(result) > width) {
        // At "\...\" or "\" the drive goes first, then the root; at "...\" everything goes and the
        // name stands alone.
        if (dir == rootedEllipsis || dir == std::string(1, sep)) {
            if (!drive.empty())
                drive.clear();
            else
                dir.clear();
        } else if (dir == ellipsis || dir.empty()) {
            dir.clear();
            drive.clear();
        } else {
            cutFirstDirectory(dir, sep, syntax);
        }
        result = drive + dir + name;
    }
    return result;
}

} // namespace platform::paths
