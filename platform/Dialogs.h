#pragma once

#include "platform/FilePath.h"
#include "platform/FontDialog.h"

#include <QStringList>

#include <optional>
#include <string>

class QWidget;
class QPrinter;

// Every message box and dialog of the system goes through one provider, so tests answer them
// from a script. Texts are CP932.
namespace platform {

enum class MsgButtons { OK, YesNo, YesNoCancel };
enum class MsgIcon { None, Warning, Information, Question, Error };
enum class MsgResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageRequest
{
    QWidget *owner = nullptr; // nullptr: no owner window (the desktop)
    std::string title;
    // The system's texts are CP932; a text that names a file carries the name as it is.
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
};

// The open and save dialogs. The filter is one "description|patterns|..." text (pairs joined by
// '|', patterns by ';'), turned into Qt's name filters; filterIndex is 1-based and is updated
// from the dialog when it closes.
struct FileDialogRequest
{
    QWidget *owner = nullptr;
    std::string title;
    std::string filter;
    int filterIndex = 1;
    FilePath fileName; // preset name in; chosen name out
    std::string defaultExt;
    bool overwritePrompt = false;
};

class DialogProvider
{
public:
    virtual ~DialogProvider() = default;

    virtual MsgResult messageBox(const MessageRequest &request) = 0;
    // True when the user confirmed a file; request.fileName and filterIndex then hold the choice.
    virtual bool openFile(FileDialogRequest &request) = 0;
    virtual bool saveFile(FileDialogRequest &request) = 0;
    // A real folder, or nothing when cancelled. The browser opens on `start` (when it names a
    // folder that is gone, on the nearest one still there), or where it likes when empty.
    virtual std::optional<FilePath> browseFolder(QWidget *owner,
                                                 const std::string &title,
                                                 const FilePath &start)
        = 0;
    // True on OK; request.font and request.color then hold the choice. A face left as it was
    // keeps the request's family name.
    virtual bool chooseFont(FontRequest &request) = 0;
    // The entered text on OK; `initial` on Cancel.
    virtual std::string inputBox(QWidget *owner,
                                 const std::string &title,
                                 const std::string &prompt,
                                 const std::string &initial)
        = 0;
    // Printer, paper and orientation, chosen for `printer`: the prints that follow go where it
    // says. True on OK.
    virtual bool printerSetup(QWidget *owner, QPrinter &printer) = 0;
    // The platform's error display for a failed event (a file, registry or printer error).
    virtual void showError(QWidget *owner, const std::string &text) = 0;
};

// The provider in force: Qt's own dialogs unless a test installed another.
DialogProvider &dialogs();
// Installs a provider (not owned); nullptr restores Qt's dialogs.
void setDialogProvider(DialogProvider *provider);

// A message box: the Windows MessageBox call's arguments; `text` is CP932.
MsgResult messageBox(QWidget *owner,
                     const std::string &text,
                     const std::string &title,
                     MsgButtons buttons,
                     MsgIcon icon);
// The same for a text that names a file, which may hold characters CP932 cannot.
MsgResult messageBox(QWidget *owner,
                     const QString &text,
                     const std::string &title,
                     MsgButtons buttons,
                     MsgIcon icon);

// Qt name filters ("caption (pat1 pat2)") for a "caption|pat1;pat2|..." filter, and the
// captions alone, as the file dialogs show them.
QStringList qtNameFilters(const std::string &filter);
QStringList filterCaptions(const std::string &filter);
// Which of `filter`'s entries, counted from 1, a file dialog's selectedNameFilter() names; 0 for
// none. Qt names it by its caption alone or by the whole name filter it was given, depending on
// its version, and either is recognised.
int chosenFilterIndex(const std::string &filter, const QString &selected);

} // namespace platform
