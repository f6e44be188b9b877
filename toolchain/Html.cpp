/*
 * A modal dialog for choosing an HTML file that edits the caller's path in place through a
 * reference. At construction the path is saved in SavedHtmlPath and shown, shortened to fit
 * HtmlEdit. The browse button writes the chosen file straight into the caller's path. The OK
 * button accepts only when the edit box is filled and the path names an existing file. Cancel
 * writes the saved path back before rejecting, so the caller sees no change.
 */
#include "toolchain/Html.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Labels.h"
#include "platform/Paths.h"
#include "platform/Screen.h"

#include <QFontMetrics>

namespace toolchain {

THtmlForm::THtmlForm(platform::FilePath &htmlFile, QWidget *parent)
    : QDialog(parent)
    , SavedHtmlPath(htmlFile)
    , HtmlFile(htmlFile)
{
    setupUi(this);
    setFont(platform::fonts::makeFont("ＭＳ Ｐゴシック"_sj, -12));
    setFixedSize(410, 128);
    platform::growLabelsToText(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    platform::centreOnScreen(*this);
    connect(HtmlRefBtn, &QPushButton::clicked, this, &THtmlForm::HtmlRefBtnClick);
    connect(DoBtn, &QPushButton::clicked, this, &THtmlForm::DoBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &THtmlForm::CancelBtnClick);
    // An empty path leaves HtmlEdit empty, and DoBtnClick then stops at its first check.
    if (!HtmlFile.isEmpty())
        showHtmlFile(HtmlFile);
}

void THtmlForm::showHtmlFile(const platform::FilePath &path)
{
    // The width of each candidate text is measured in pixels with the dialog's own font, so
    // minimizeName can shorten the path until it fits HtmlEdit's current width.
    const QFontMetrics metrics(font());
    HtmlEdit->setText(platform::paths::minimizeName(
        path,
        [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
        HtmlEdit->width()));
}

void THtmlForm::HtmlRefBtnClick()
{
    platform::FileDialogRequest request;
    request.owner = this;
    request.filter = "html ファイル （*.html;*.htm）|*html;*.htm"_sj;
    request.filterIndex = 1;
    request.fileName = HtmlFile;
    if (!platform::dialogs().openFile(request))
        return;
    // This writes through the reference, so the caller's path changes before OK is pressed;
    // CancelBtnClick undoes it.
    HtmlFile = request.fileName;
    showHtmlFile(HtmlFile);
}

void THtmlForm::DoBtnClick()
{
    const auto warn = [this](const char *utf8Text) {
        platform::messageBox(this,
                             platform::fromQt(QString::fromUtf8(utf8Text)),
                             "ファイルエラー"_sj,
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
    };
    if (HtmlEdit->text().isEmpty()) {
        warn("htmlファイルが指定されていません。     \n入力してください。");
        return;
    }
    // The existence test uses HtmlFile itself, not the shortened text shown in HtmlEdit.
    if (platform::paths::fileExists(HtmlFile)) {
        accept();
        return;
    }
    warn("指定したhtmlファイルがありません。     \n確認してください。");
}

void THtmlForm::CancelBtnClick()
{
    HtmlFile = SavedHtmlPath;
    reject();
}

} // namespace toolchain
