#include "Paths.h"

#include "Cp932.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::paths {

namespace {

std::string withDot(std::string_view separators)
{
    std::string chars(1, '.');
    chars.append(separators);
    return chars;
}

char separatorOf(std::string_view separators)
{
    return separators.empty() ? '/' : separators.front();
}

bool hasDrive(std::string_view path, std::string_view separators)
{
    return separators.find(':') != std::string_view::npos && path.size() >= 2 && path[1] == ':';
}

// Drops the first folder name of `dir`, leaving "..." in its place ("\a\b\" -> "\...\b\").
void cutFirstDirectory(std::string &dir, char sep, std::string_view separators)
{
    const bool rooted = !dir.empty() && dir.front() == sep;
    std::string rest = rooted ? dir.substr(1) : dir;
    const std::string ellipsis = std::string("...") + sep;
    if (rest.starts_with(ellipsis))
        rest.erase(0, ellipsis.size());
    const std::size_t p = cp932::firstDelimiter(separators, rest);
    rest = p == 0 ? std::string() : ellipsis + rest.substr(p);
    dir = rooted ? sep + rest : rest;
}

} // namespace

std::string extractFileName(std::string_view path, std::string_view separators)
{
    return std::string(path.substr(cp932::lastDelimiter(separators, path)));
}

std::string extractFilePath(std::string_view path, std::string_view separators)
{
    return std::string(path.substr(0, cp932::lastDelimiter(separators, path)));
}

std::string extractFileExt(std::string_view path, std::string_view separators)
{
    const std::size_t i = cp932::lastDelimiter(withDot(separators), path);
    if (i == 0 || path[i - 1] != '.')
        return {};
    return std::string(path.substr(i - 1));
}

std::string changeFileExt(std::string_view path, std::string_view ext, std::string_view separators)
{
    const std::size_t i = cp932::lastDelimiter(withDot(separators), path);
    std::string result(i == 0 || path[i - 1] != '.' ? path : path.substr(0, i - 1));
    result.append(ext);
    return result;
}

std::string minimizeName(std::string_view path,
                         const std::function<int(std::string_view)> &textWidth,
                         int width,
                         std::string_view separators)
{
    const char sep = separatorOf(separators);
    const std::string rootedEllipsis = std::string(1, sep) + "..." + sep;
    const std::string ellipsis = std::string("...") + sep;
    std::string dir = extractFilePath(path, separators);
    const std::string name = extractFileName(path, separators);
    std::string drive;
    if (hasDrive(dir, separators)) {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    std::string result(path);
    while ((!dir.empty() || !drive.empty()) && textWidth(result) > width) {
        if (dir == rootedEllipsis || dir == std::string(1, sep)) {
            if (!drive.empty())
                drive.clear();
            else
                dir.clear();
        } else if (dir == ellipsis || dir.empty()) {
            dir.clear();
            drive.clear();
        } else {
            cutFirstDirectory(dir, sep, separators);
        }
        result = drive + dir + name;
    }
    return result;
}

bool fileExists(std::string_view path)
{
    struct stat st;
    return ::stat(cp932::toLocal(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(std::string_view path)
{
    struct stat st;
    return ::stat(cp932::toLocal(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool forceDirectories(std::string_view path)
{
    std::string local = cp932::toLocal(path);
    while (local.size() > 1 && local.back() == '/')
        local.pop_back();
    if (local.empty())
        return false;
    struct stat st;
    if (::stat(local.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (std::size_t i = 1; i <= local.size(); ++i) {
        if (i < local.size() && local[i] != '/')
            continue;
        const std::string part = local.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool deleteFile(std::string_view path)
{
    return ::unlink(cp932::toLocal(path).c_str()) == 0;
}

} // namespace platform::paths
