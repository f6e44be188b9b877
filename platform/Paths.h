#pragma once

#include "platform/FilePath.h"
#include "platform/PathText.h"

#include <functional>

// The file system's side of paths, on top of the path texts (PathText.h).
namespace platform::paths {

// minimizeName for showing a file's name in a widget: the width is measured on the characters.
QString minimizeName(const FilePath &path,
                     const std::function<int(const QString &)> &textWidth,
                     int width);

bool fileExists(const FilePath &path); // a file (not a folder) exists at path
bool directoryExists(const FilePath &path);
bool forceDirectories(const FilePath &path); // creates path with every missing parent
bool deleteFile(const FilePath &path);

} // namespace platform::paths
