#pragma once

#include "platform/FilePath.h"

#include "ui_Html.h"

#include <QDialog>

#include <string>

namespace toolchain {

// Asks for the HTML page an applet runs in.
class THtmlForm : public QDialog, public Ui::THtmlForm
{
    Q_OBJECT

public:
    // `htmlFile` is the main window's HtmlFile; "参照..." changes it, キャンセル restores it.
    explicit THtmlForm(platform::FilePath &htmlFile, QWidget *parent = nullptr);

    // HtmlEdit shows `path` shortened to its width.
    void showHtmlFile(const platform::FilePath &path);

    void HtmlRefBtnClick();
    void DoBtnClick();
    void CancelBtnClick();

    platform::FilePath SavedHtmlPath;

private:
    platform::FilePath &HtmlFile;
};

} // namespace toolchain
