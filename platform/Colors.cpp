#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::colors {

QColor toQColor(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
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
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

std::int32_t fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return std::int32_t(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8)
                        | (std::uint32_t(rgb.blue()) << 16));
}

} // namespace platform::colors
