#include "platform/Dialogs.h"

#include "platform/Cp932.h"
#include "platform/FontDialog.h"
#include "platform/PrintSetupDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace platform {

namespace {

QStringList splitPatterns(const QString &patterns)
{
    return patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

// Qt's dialogs, each modal to its owner.
class QtDialogs : public DialogProvider
{
public:
    MsgResult messageBox(const MessageRequest &request) override
    {
        QMessageBox box(request.owner);
        box.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
        box.setWindowTitle(toQt(request.title));
        box.setTextFormat(Qt::PlainText);
        box.setText(toQt(request.text));
        switch (request.icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        switch (request.buttons) {
        case MsgButtons::OK:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        }
        box.exec();
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Ok:
            return MsgResult::OK;
        default:
            // Closed by the window manager: the answer that commits to nothing.
            if (request.buttons == MsgButtons::OK)
                return MsgResult::OK;
            return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
        }
    }

    bool openFile(FileDialogRequest &request) override { return fileDialog(request, false); }
    bool saveFile(FileDialogRequest &request) override { return fileDialog(request, true); }

    std::optional<std::string> browseFolder(QWidget *owner, const std::string &title) override
    {
        QFileDialog dialog(owner, toQt(title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QFileInfo chosen(dialog.selectedFiles().constFirst());
        if (!chosen.isDir())
            return std::nullopt;
        return fromQt(QDir::cleanPath(chosen.absoluteFilePath()));
    }

    bool chooseFont(FontRequest &request) override
    {
        FontDialog dialog(request);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.font = dialog.selectedFont();
        request.color = dialog.selectedColor();
        return true;
    }

    std::string inputBox(QWidget *owner,
                         const std::string &title,
                         const std::string &prompt,
                         const std::string &initial) override
    {
        QInputDialog dialog(owner);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setWindowTitle(toQt(title));
        dialog.setLabelText(toQt(prompt));
        dialog.setTextValue(toQt(initial));
        if (dialog.exec() != QDialog::Accepted)
            return initial;
        return fromQt(dialog.textValue());
    }

    bool printerSetup(QWidget *owner, QPrinter &printer) override
    {
        PrintSetupDialog dialog(printer, owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.apply();
        return true;
    }

    void showError(QWidget *owner, const std::string &text) override
    {
        QMessageBox box(QMessageBox::Critical,
                        QApplication::applicationName(),
                        toQt(text),
                        QMessageBox::Ok,
                        owner);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

private:
    static bool fileDialog(FileDialogRequest &request, bool save)
    {
        QFileDialog dialog(request.owner, toQt(request.title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save && !request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
                dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
        if (!request.defaultExt.empty())
            dialog.setDefaultSuffix(toQt(request.defaultExt));
        if (!request.fileName.empty()) {
            const QFileInfo preset(toQt(request.fileName));
            if (request.fileName.find('/') != std::string::npos)
                dialog.setDirectory(preset.absolutePath());
            dialog.selectFile(preset.fileName());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        request.fileName = fromQt(dialog.selectedFiles().constFirst());
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            request.filterIndex = int(chosen) + 1;
        return true;
    }
};

QtDialogs &qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

DialogProvider *g_provider = nullptr;

} // namespace

QStringList qtNameFilters(const std::string &filter)
{
    const QStringList parts = toQt(filter).split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QStringList patterns = splitPatterns(parts.at(i + 1));
        // A description that already lists exactly these patterns is shown as it is.
        static const QRegularExpression trailingList(QStringLiteral("\\(([^()]*)\\)\\s*$"));
        const auto match = trailingList.match(description);
        if (match.hasMatch() && splitPatterns(match.captured(1)) == patterns)
            result << description;
        else
            result << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

DialogProvider &dialogs()
{
    return g_provider ? *g_provider : qtDialogs();
}

void setDialogProvider(DialogProvider *provider)
{
    g_provider = provider;
}

MsgResult messageBox(QWidget *owner,
                     const std::string &text,
                     const std::string &title,
                     MsgButtons buttons,
                     MsgIcon icon)
{
    return dialogs().messageBox({owner, title, text, buttons, icon});
}

} // namespace platform
