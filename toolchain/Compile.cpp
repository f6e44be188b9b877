#include "toolchain/Compile.h"

#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/Labels.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "toolchain/CompileRules.h"

#include <QFontMetrics>

namespace toolchain {

TCompileForm::TCompileForm(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    setFont(platform::fonts::makeFont("ＭＳ Ｐゴシック"_sj, -12));
    QFont bold = RetLabel->font();
    bold.setBold(true);
    RetLabel->setFont(bold);
    setFixedSize(362, 185);
    platform::growLabelsToText(*this);
    connect(OKBtn, &QPushButton::clicked, this, &TCompileForm::OKBtnClick);
    FormCreate();
}

void TCompileForm::FormCreate()
{
    // A title and a close button only; OK is the way out, and closing only hides.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    platform::centreOnScreen(*this);
}

QString TCompileForm::shortenedPath(const platform::FilePath &path) const
{
    const QFontMetrics metrics(FileLabel->font());
    return platform::paths::minimizeName(
        path,
        [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
        FileLabel->width());
}

void TCompileForm::start(const QString &shortenedPath)
{
    OKBtn->setEnabled(false);
    FileLabel->setText(shortenedPath);
    QFont normal = RetLabel->font();
    normal.setBold(false);
    RetLabel->setFont(normal);
    RetLabel->setText(platform::toQt(toolchain::CompileWaitText()));
    platform::growLabelsToText(*this);
}

void TCompileForm::finish(const std::string &text)
{
    QFont bold = RetLabel->font();
    bold.setBold(true);
    RetLabel->setFont(bold);
    RetLabel->setText(platform::toQt(text));
    platform::growLabelsToText(*this);
    OKBtn->setEnabled(true);
    OKBtn->setFocus();
    // The window comes to the front with the focus on OK, so that Return after a compile
    // presses OK and never reaches the editor.
    raise();
    activateWindow();
}

void TCompileForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown, it is the active window, so that keys typed during a compile come here.
    activateWindow();
}

void TCompileForm::OKBtnClick()
{
    hide();
}

} // namespace toolchain
