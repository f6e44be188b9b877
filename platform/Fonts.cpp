/*
 * Lets the forms keep naming Windows fonts: installSubstitutions gives Qt, for each of the four
 * names, a list of installed families to try in order, and makeFont builds a QFont from a stored
 * name, which Qt resolves through those lists.
 */
#include "platform/Fonts.h"

#include "platform/Cp932.h"

#include <QStringList>

namespace platform::fonts {

QStringList windowsNames()
{
    QStringList names;
    for (const char *name : {kGothic, kPGothic, kUIGothic, kTimes})
        names << QString::fromUtf8(name);
    return names;
}

void installSubstitutions()
{
    QFont::insertSubstitutions(QString::fromUtf8(kGothic), {"IPAGothic", "monospace"});
    QFont::insertSubstitutions(QString::fromUtf8(kPGothic),
                               {"IPAPGothic", "IPAGothic", "sans-serif"});
    QFont::insertSubstitutions(QString::fromUtf8(kUIGothic), {"IPAPGothic", "sans-serif"});
    QFont::insertSubstitutions(QString::fromUtf8(kTimes),
                               {"Liberation Serif", "DejaVu Serif", "serif"});
}

QFont makeFont(const std::string &name, int size)
{
    const QString family = toQt(name);
    QFont font(family);
    // For example, 12 gives 12 points and -16 a 16-pixel height; 0 keeps the font's default size.
    if (size > 0)
        font.setPointSize(size);
    else if (size < 0)
        font.setPixelSize(-size);
    // The name is compared after conversion, so both overloads mark the editor font fixed pitch
    // and Qt prefers a monospace fallback.
    if (family == QString::fromUtf8(kGothic)) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

QFont makeFont(const char *windowsName, int size)
{
    // The literal goes through fromQt so that it takes the same path as a stored name.
    return makeFont(fromQt(QString::fromUtf8(windowsName)), size);
}

} // namespace platform::fonts
