/*
 * Converts settings colour values to and from QColor and measures the contrast between two
 * colours.
 */
#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace platform::colors {

QColor toQColor(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // A set high bit marks a system colour: its low byte picks a palette role, and any index other
    // than 5, 8 and 15 falls back to the window colour.
    if (bits & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (bits & 0xFFu) {
        case 5: // clWindow
            return palette.color(QPalette::Base);
        case 8: // clWindowText
            return palette.color(QPalette::Text);
        case 15: // clBtnFace
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Red is the low byte: clNavy, 8388608 or 0x800000, gives red 0, green 0, blue 128.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

std::int32_t fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The high byte stays 0, so the result is never a system colour, and alpha is dropped.
    return std::int32_t(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8)
                        | (std::uint32_t(rgb.blue()) << 16));
}

namespace {

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
           + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offset keeps the ratio finite for black: white against black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace platform::colors
