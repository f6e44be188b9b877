#pragma once

#include <QColor>

#include <cstdint>

// Colour values as stored in the settings: 0x00BBGGRR, or a system colour index with the high bit set.
namespace platform::colors {

inline constexpr std::int32_t clBlack = 0;
inline constexpr std::int32_t clNavy = 8388608; // RGB 0, 0, 128
inline constexpr std::int32_t clYellow = 65535; // RGB 255, 255, 0
inline constexpr std::int32_t clGreen = 32768;  // RGB 0, 128, 0
inline constexpr std::int32_t clWindow = static_cast<std::int32_t>(
    0x80000005); // system window colour
inline constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0x80000008);

// System colours resolve through the application palette.
QColor toQColor(std::int32_t value);
// An RGB colour reference for `color`.
std::int32_t fromQColor(const QColor &color);

// How far apart two colours are for the eye, as WCAG measures it: from 1 (the same) to 21
// (black on white). Text needs 4.5 to be read comfortably.
double contrastRatio(const QColor &a, const QColor &b);
inline constexpr double kReadableContrast = 4.5;

} // namespace platform::colors
