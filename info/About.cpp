#include "info/About.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/Labels.h"
#include "platform/Screen.h"

#include <QIcon>
#include <QPixmap>

// The icon lives in the core library's resources, which a static library must register itself
// (outside any namespace, as Q_INIT_RESOURCE requires).
static void registerIconResource()
{
    Q_INIT_RESOURCE(quorva);
}

namespace info {

namespace {

QFont namedFont(const char *utf8Name, int size)
{
    return platform::fonts::makeFont(platform::fromQt(QString::fromUtf8(utf8Name)), size);
}

// The drawing at any size where Qt's SVG plugins are installed; where they are not (Debian 13
// packs them apart from the SVG library), the shipped 32-pixel picture, so the box never shows
// an empty place.
QPixmap programIcon(int side)
{
    const QPixmap drawn = QIcon(QStringLiteral(":/icons/quorva.svg")).pixmap(side, side);
    if (!drawn.isNull())
        return drawn;
    return QPixmap(QStringLiteral(":/icons/quorva.png"))
        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TAboutBox::TAboutBox(QWidget *owner)
    : InfoWindow(owner)
{
    registerIconResource();
    setupUi(this);
    setFont(namedFont(platform::fonts::kPGothic, -12));
    setFixedSize(281, 135);

    ProgramIcon->setPixmap(programIcon(33));

    QFont productFont = namedFont(platform::fonts::kTimes, -27);
    productFont.setBold(true);
    productFont.setItalic(true);
    ProductName->setFont(productFont);
    QPalette green = ProductName->palette();
    green.setColor(QPalette::WindowText, platform::colors::toQColor(platform::colors::clGreen));
    ProductName->setPalette(green);

    platform::growLabelsToText(*this);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    platform::centreOnScreen(*this);
}

} // namespace info
