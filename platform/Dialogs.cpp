/*
 * Puts the program's dialogs on Qt: message boxes, file and folder choosers, and font, input and
 * printer-setup dialogs, behind the DialogProvider interface. dialogs() returns the provider given
 * to setDialogProvider, or else one QtDialogs made on first use. The free messageBox functions go
 * through it after writing escape code points as "\xNN". Titles and other texts arrive as CP932
 * bytes and pass through toQt/fromQt at this edge. Filters use the
 * "caption|patterns|caption|patterns" form: qtNameFilters turns them into Qt's name filters, and
 * chosenFilterIndex maps Qt's choice back to a 1-based index.
 */
#include "platform/Dialogs.h"

#include "platform/Cp932.h"
#include "platform/FontDialog.h"
#include "platform/ModalWindows.h"
#include "platform/PrintSetupDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <QWindow>

namespace platform {

namespace {

QStringList splitPatterns(const QString &patterns)
{
    // Runs of ';' and white space separate patterns: "*.java; *.txt" gives [*.java, *.txt].
    return patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

// A message box whose lines break only where its text breaks them. QMessageBox wraps a text
// wider than half the screen, and Japanese may be wrapped between any two characters, which
// splits words. Here the box grows to its longest line; only a line wider than the screen wraps.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // The base class handles the request first, so the size set afterwards is the one that
        // stays.
        const bool result = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            fitToLines();
        return result;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        fitToLines();
    }

private:
    void fitToLines()
    {
        // The text label is found by Qt's internal object name. Without it, the box keeps Qt's own
        // sizing. Before the box is shown, its frame and screen are not yet known.
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label || !isVisible() || !layout())
            return;
        // Without wrapping, the layout's minimum width is the width of the longest line.
        label->setWordWrap(false);
        layout()->activate();
        int width = layout()->totalMinimumSize().width();
        // The window frame's width is taken off the screen's, so the whole window, frame included,
        // fits the screen.
        const int frame = frameGeometry().width() - geometry().width();
        const int available = screen()->availableGeometry().width() - frame;
        if (width > available) {
            label->setWordWrap(true);
            width = available;
        }
        layout()->activate();
        // A wrapped label is taller at the narrower width, so the height is asked for that width.
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
        // The size is settled; Qt's own sizing must not run again on the requests made above.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

// A box belongs to a window, which the window manager keeps it above and minimises it with: to
// its owner (its parent) or, without one, to the window the user works in. A box that belongs
// to none can be minimised alone while the window it blocks waits for it.
void belongToWindowInUse(QWidget &box)
{
    QWidget *window = windowInUse();
    if (!window || window == &box || !window->windowHandle())
        return;
    // winId() makes the native window, so windowHandle() is not null on the next line.
    box.winId();
    box.windowHandle()->setTransientParent(window->windowHandle());
}

// The file dialog's size and date columns in the interface's locale: Qt's file model writes
// them in the system locale, which is English under LANG=C.
class LocalizedFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only shown text changes; other roles and other models pass through.
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            // Folders fall through to Qt's own text in the size column.
            if (files->isDir(source))
                break;
            return QLocale().formattedDataSize(files->size(source));
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own file dialog, in the interface's language and locale. Its size, type and date
// columns are sized for English texts; they follow the Japanese ones of the files shown.
void prepareFileDialog(QFileDialog &dialog)
{
    // Qt's own dialog is needed: the proxy model and the "treeView" lookup below work only on it.
    // The dialog owns the proxy.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocalizedFileColumns(&dialog));
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        for (int column = 1; column <= 3; ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// Qt's dialogs, each modal to its owner.
class QtDialogs : public DialogProvider
{
public:
    // With an owner the box blocks that window only. Without one it blocks the whole application
    // and is tied to the window in use.
    MsgResult messageBox(const MessageRequest &request) override
    {
        MessageBox box(request.owner);
        box.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
        if (!request.owner)
            belongToWindowInUse(box);
        box.setWindowTitle(toQt(request.title));
        // Plain text, so characters such as '<' are shown as they are.
        box.setTextFormat(Qt::PlainText);
        box.setText(request.text);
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
            // In the OK case, Escape also answers OK.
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
        // A box closed without a button has no clicked button, so the mapping gives NoButton and
        // the default branch.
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
            // YesNo gives No and YesNoCancel gives Cancel.
            return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
        }
    }

    bool openFile(FileDialogRequest &request) override { return fileDialog(request, false); }
    bool saveFile(FileDialogRequest &request) override { return fileDialog(request, true); }

    std::optional<FilePath> browseFolder(QWidget *owner,
                                         const std::string &title,
                                         const FilePath &start) override
    {
        QFileDialog dialog(owner, toQt(title));
        prepareFileDialog(dialog);
        if (!start.isEmpty()) {
            // The start folder is made absolute, and the loop climbs to its nearest folder that
            // exists, stopping at "/": "/home/u/gone/x" opens "/home/u" when "gone" is missing.
            QString folder = QDir::cleanPath(start.absolute().toQt());
            while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/"))
                folder = QFileInfo(folder).path();
            dialog.setDirectory(folder);
        }
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QFileInfo chosen(dialog.selectedFiles().constFirst());
        // The selected name is checked again, so a typed name that is not a folder counts as a
        // cancel.
        if (!chosen.isDir())
            return std::nullopt;
        return FilePath::fromQt(QDir::cleanPath(chosen.absoluteFilePath()));
    }

    bool chooseFont(FontRequest &request) override
    {
        FontDialog dialog(request);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The request changes only when the dialog is accepted.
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
        // A cancel gives back `initial`, so the caller sees the same result as an accept with no
        // edit. Characters CP932 cannot hold come back as "?".
        if (dialog.exec() != QDialog::Accepted)
            return initial;
        return fromQt(dialog.textValue());
    }

    bool printerSetup(QWidget *owner, QPrinter &printer) override
    {
        PrintSetupDialog dialog(printer, owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Settings reach the printer only when the dialog is accepted.
        dialog.apply();
        return true;
    }

    void showError(QWidget *owner, const std::string &text) override
    {
        // The title is the application's name, and OK is the only button.
        MessageBox box(QMessageBox::Critical,
                       QApplication::applicationName(),
                       toQt(text),
                       QMessageBox::Ok,
                       owner);
        if (!owner)
            belongToWindowInUse(box);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

private:
    static bool fileDialog(FileDialogRequest &request, bool save)
    {
        QFileDialog dialog(request.owner, toQt(request.title));
        prepareFileDialog(dialog);
        // The list shows each filter's caption alone; its patterns still filter the files.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save && !request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex is 1-based. Out of range, Qt's first filter stays selected.
            if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
                dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
        if (!request.defaultExt.empty())
            dialog.setDefaultSuffix(toQt(request.defaultExt));
        if (!request.fileName.isEmpty()) {
            const QFileInfo preset(request.fileName.toQt());
            // The folder is set only when the name has a folder part. A bare name keeps the
            // dialog's default folder.
            if (!request.fileName.folder().isEmpty())
                dialog.setDirectory(preset.absolutePath());
            dialog.selectFile(preset.fileName());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        request.fileName = FilePath::fromQt(dialog.selectedFiles().constFirst());
        // The index is updated only when the chosen filter is one of the request's; 0 means no
        // match.
        if (const int chosen = chosenFilterIndex(request.filter, dialog.selectedNameFilter()))
            request.filterIndex = chosen;
        return true;
    }
};

QtDialogs &qtDialogs()
{
    // Made on first call and shared by every caller of dialogs().
    static QtDialogs instance;
    return instance;
}

// Null means the Qt dialogs. The provider is not owned here.
DialogProvider *g_provider = nullptr;

} // namespace

QStringList qtNameFilters(const std::string &filter)
{
    const QStringList parts = toQt(filter).split(u'|');
    QStringList result;
    // Parts go in pairs, and an odd last part is ignored: "Java|*.java;*.jav|All|*.*" gives "Java
    // (*.java *.jav)" and "All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = splitPatterns(parts.at(i + 1));
        result << parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

QStringList filterCaptions(const std::string &filter)
{
    const QStringList parts = toQt(filter).split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts.at(i).simplified();
    return result;
}

int chosenFilterIndex(const std::string &filter, const QString &selected)
{
    // The full filter forms are tried before the captions alone. With duplicate captions, the
    // first wins.
    for (const QStringList &names : {qtNameFilters(filter), filterCaptions(filter)}) {
        if (const qsizetype i = names.indexOf(selected); i >= 0)
            return int(i) + 1;
    }
    return 0;
}

DialogProvider &dialogs()
{
    return g_provider ? *g_provider : qtDialogs();
}

void setDialogProvider(DialogProvider *provider)
{
    // Passing null brings back the Qt dialogs. The provider must outlive its use.
    g_provider = provider;
}

MsgResult messageBox(QWidget *owner,
                     const std::string &text,
                     const std::string &title,
                     MsgButtons buttons,
                     MsgIcon icon)
{
    return messageBox(owner, toQt(text), title, buttons, icon);
}

MsgResult messageBox(
    QWidget *owner, const QString &text, const std::string &title, MsgButtons buttons, MsgIcon icon)
{
    // Escape code points are shown as "\xNN". The title stays CP932 for the provider.
    return dialogs().messageBox({owner, title, cp932::showEscapes(text), buttons, icon});
}

} // namespace platform
