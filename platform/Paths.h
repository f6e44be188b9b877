#pragma once

#include <functional>
#include <string>
#include <string_view>

// Path texts (CP932) and the file system. Separators are a parameter so the Windows
// rules stay testable with Windows inputs; the native set is "/".
namespace platform::paths {

inline constexpr std::string_view kNativeSeparators = "/";
inline constexpr std::string_view kWindowsSeparators = "\\:";

// The text after the last separator.
std::string extractFileName(std::string_view path, std::string_view separators = kNativeSeparators);
// Up to and including the last separator.
std::string extractFilePath(std::string_view path, std::string_view separators = kNativeSeparators);
// From the last dot after the last separator; empty when there is none.
std::string extractFileExt(std::string_view path, std::string_view separators = kNativeSeparators);
// Replaces extractFileExt(path) by ext, or appends ext.
std::string changeFileExt(std::string_view path,
                          std::string_view ext,
                          std::string_view separators = kNativeSeparators);

// Shortens a path to fit `width` as measured by `textWidth`: folder names after the root give
// way to "..." from the left, then the root goes, then the file name stays alone.
std::string minimizeName(std::string_view path,
                         const std::function<int(std::string_view)> &textWidth,
                         int width,
                         std::string_view separators = kNativeSeparators);

bool fileExists(std::string_view path); // a file (not a folder) exists at path
bool directoryExists(std::string_view path);
bool forceDirectories(std::string_view path); // creates path with every missing parent
bool deleteFile(std::string_view path);

} // namespace platform::paths
