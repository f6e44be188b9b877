#pragma once

#include <QFont>
#include <QStringList>

#include <string>

// The Windows font names of the forms stay the names stored and shown; Qt substitutes installed fonts.
namespace platform::fonts {

inline constexpr const char *kGothic = "ＭＳ ゴシック";    // the editor's font
inline constexpr const char *kPGothic = "ＭＳ Ｐゴシック"; // window and dialog font
inline constexpr const char *kUIGothic = "MS UI Gothic";   // the message pane
inline constexpr const char *kTimes = "Times New Roman";

// The names above, as the font dialog lists them beside the installed faces.
QStringList windowsNames();
// Maps those names to IPAGothic / IPAPGothic (monospace fallback for the editor).
void installSubstitutions();
// A font by its Windows name (CP932) and size in points, or pixel height when negative.
QFont makeFont(const std::string &name, int size);
// The same for one of the names above (a UTF-8 literal).
QFont makeFont(const char *windowsName, int size);

} // namespace platform::fonts
