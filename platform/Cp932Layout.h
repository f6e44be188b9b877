#pragma once

#include <cstdint>

// How the CP932 tables are laid out, shared by the codec and the build-time tool that makes the
// tables from the C library's converter.
namespace platform::cp932::layout {

// Bytes that are not valid CP932 decode to U+F700 + byte (outside the user-defined area, which
// CP932 maps to U+E000..U+E757), and encode back to that byte.
inline constexpr char16_t kEscapeBase = 0xF700;
// Never a CP932 code: lead bytes end at 0xFC.
inline constexpr std::uint16_t kNoCode = 0xFFFF;
inline constexpr int kLeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);

constexpr bool isEscape(char16_t c)
{
    return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

constexpr bool isValidTrail(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Index of a lead byte's row in the pair table; -1 for a byte that starts no pair.
constexpr int leadIndex(unsigned char b)
{
    if (b >= 0x81 && b <= 0x9F)
        return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC)
        return (0x9F - 0x81 + 1) + (b - 0xE0);
    return -1;
}

} // namespace platform::cp932::layout
