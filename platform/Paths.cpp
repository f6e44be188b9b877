/*
 * Carries out file system work on native path bytes through stat, mkdir and unlink; a call on an
 * empty path returns false. minimizeName wraps the text version, decoding bytes for measuring and
 * for the result.
 */
#include "platform/Paths.h"

#include "platform/Cp932.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::paths {

QString minimizeName(const FilePath &path,
                     const std::function<int(const QString &)> &textWidth,
                     int width)
{
    // Each candidate text is decoded before it is measured, so widths are those of the characters
    // shown.
    const auto measure = [&textWidth](std::string_view bytes) {
        return textWidth(cp932::decodeLocal(bytes));
    };
    return cp932::decodeLocal(minimizeName(path.native(), measure, width, kNative));
}

bool fileExists(const FilePath &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(path.native().c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const FilePath &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(path.native().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool forceDirectories(const FilePath &path)
{
    std::string local = path.native();
    // A lone "/" is kept: "/a/b//" becomes "/a/b".
    while (local.size() > 1 && local.back() == '/')
        local.pop_back();
    if (local.empty())
        return false;
    struct stat st;
    // An existing path returns at once, true only when it is a folder.
    if (::stat(local.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Starting at 1 skips a bare "/"; "/a/b" creates "/a" then "/a/b", and EEXIST lets existing
    // parents pass.
    for (std::size_t i = 1; i <= local.size(); ++i) {
        if (i < local.size() && local[i] != '/')
            continue;
        const std::string part = local.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool deleteFile(const FilePath &path)
{
    return !path.isEmpty() && ::unlink(path.native().c_str()) == 0;
}

} // namespace platform::paths
