#pragma once

#include <functional>
#include <string>
#include <string_view>

// Path texts: names cut and changed in the text alone, touching no file. The functions take the
// path's syntax, so the Windows rules stay testable with Windows inputs.
namespace platform::paths {

// How a path text is written: its separators, and whether it is CP932 text (where the second
// byte of a double-byte character may equal a separator or a dot) or the file system's bytes
// (UTF-8, where "/" and "." never stand inside a character).
struct PathSyntax
{
    std::string_view separators;
    bool cp932 = false;
};

inline constexpr PathSyntax kNative{"/", false};
inline constexpr PathSyntax kWindows{"\\:", true};

// 1-based position of the last (first) byte of `path` that is one of `chars`, never the second
// byte of a character of a CP932 path; 0 when there is none.
std::size_t lastOf(std::string_view chars, std::string_view path, PathSyntax syntax);
std::size_t firstOf(std::string_view chars, std::string_view path, PathSyntax syntax);

// The text after the last separator.
std::string extractFileName(std::string_view path, PathSyntax syntax = kNative);
// Up to and including the last separator.
std::string extractFilePath(std::string_view path, PathSyntax syntax = kNative);
// From the last dot after the last separator; empty when there is none.
std::string extractFileExt(std::string_view path, PathSyntax syntax = kNative);
// Replaces extractFileExt(path) by ext, or appends ext.
std::string changeFileExt(std::string_view path, std::string_view ext, PathSyntax syntax = kNative);

// Shortens a path to fit `width` as measured by `textWidth`: folder names after the root give
// way to "..." from the left, then the root goes, then the file name stays alone.
std::string minimizeName(std::string_view path,
                         const std::function<int(std::string_view)> &textWidth,
                         int width,
                         PathSyntax syntax = kNative);

} // namespace platform::paths
