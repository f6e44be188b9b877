#pragma once

#include "platform/FilePath.h"

#include "ui_Compile.h"

#include <QDialog>

#include <string>

namespace toolchain {

// The small window that shows a compile in progress and its result.
class TCompileForm : public QDialog, public Ui::TCompileForm
{
    Q_OBJECT

public:
    explicit TCompileForm(QWidget *parent = nullptr);

    // `path` shortened to fit FileLabel.
    QString shortenedPath(const platform::FilePath &path) const;
    // The compile has begun: FileLabel shows the file, OK is disabled, RetLabel reads "wait".
    void start(const QString &shortenedPath);
    // The compile is done: RetLabel shows `text` (CP932) in bold, OK is enabled and focused.
    void finish(const std::string &text);

    void FormCreate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace toolchain
