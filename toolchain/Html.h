#pragma once

#include "ui_Html.h"

#include <QDialog>

#include <string>

// Asks for the HTML page an applet runs in.
class THtmlForm : public QDialog, public Ui::THtmlForm
{
    Q_OBJECT

public:
    // `htmlFile` is the main window's HtmlFile; "参照..." changes it, キャンセル restores it.
    explicit THtmlForm(std::string &htmlFile, QWidget *parent = nullptr);

    // HtmlEdit shows `path` shortened to its width.
    void showHtmlFile(const std::string &path);

    void HtmlRefBtnClick();
    void DoBtnClick();
    void CancelBtnClick();

    std::string SavedHtmlPath;

private:
    std::string &HtmlFile;
};
