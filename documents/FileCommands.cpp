// The File menu's commands on the main window: New, Open, Save, Save As, Save All, Close,
// Close All, and the save-changes question.

#include "shell/Main.h"

#include "documents/FileIO.h"
#include "documents/SaveRules.h"
#include "documents/SubFileHistory.h"
#include "documents/Templates.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "shell/CommandLine.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>

using namespace documents;

namespace {

// Keeps the modified mark quiet while the program rewrites the editor, also when the rewrite
// fails half way.
class QuietEditor
{
public:
    explicit QuietEditor(bool &trackChanges)
        : m_trackChanges(trackChanges)
    {
        m_trackChanges = false;
    }
    ~QuietEditor() { m_trackChanges = true; }

private:
    bool &m_trackChanges;
};

} // namespace

bool TMainForm::AskSaveChanges()
{
    if (!SourceRichEd->isModified())
        return true;
    const int c = TabControl1->currentIndex();
    const platform::MsgResult answer = platform::messageBox(this,
                                                            saverules::saveChangesQuestion(
                                                                PageFile[c]),
                                                            saverules::messageTitle(),
                                                            platform::MsgButtons::YesNoCancel,
                                                            platform::MsgIcon::Warning);
    if (answer == platform::MsgResult::Yes)
        FileMenuSaveClick();
    else if (answer != platform::MsgResult::No)
        throw platform::Abort();
    return true;
}

void TMainForm::FileMenuNewClick()
{
    StorePage();
    if (PageHasText(0)) {
        if (!CanAddPage())
            return;
        UnitCounter += 1;
        AddPage(WorkDir + "unit" + std::to_string(UnitCounter) + ".java", false);
        return;
    }

    AskSaveChanges();
    SelectTab(0);
    SourceRichEd->showDocument(PageDocument[0]);
    CompileListBox->hide();

    ShowFileCaption(UntitledPath);
    setFileLabel(UntitledPath);
    TabControl1->setTabText(0, "untitled.java");
    ProcessMessages();

    SourceRichEd->suspendRepaint();
    SourceRichEd->clearText();
    ProcessMessages();
    if (ProgramType() != 0) {
        SourceRichEd->setText(templates::withCrLf(templates::applicationLines()));
    } else {
        SourceRichEd->setText(templates::withCrLf(templates::appletLines()));
        const std::string page = platform::paths::changeFileExt(UntitledPath, ".html");
        fileio::writeWholeFile(page, templates::withCrLf(templates::appletPageLines()));
        HtmlFile = page;
    }
    SourceRichEd->verticalScrollBar()->setValue(0);
    SourceRichEd->resumeRepaint();
    ProcessMessages();

    SourceRichEd->setModified(false);
    setPanelText(1, std::string());
}

void TMainForm::FileMenuOpenClick()
{
    StorePage();
    if (!PageHasText(0))
        AskSaveChanges();
    platform::FileDialogRequest request;
    request.owner = this;
    request.filter = saverules::openFilter();
    request.filterIndex = OpenDialogFilterIndex;
    const bool chosen = platform::dialogs().openFile(request);
    OpenDialogFilterIndex = request.filterIndex;
    if (!chosen)
        return;
    OpenFileIntoPage(request.fileName);
}

void TMainForm::OpenFileIntoPage(const std::string &path)
{
    StorePage();
    for (int i = 0; i < TabControl1->count(); ++i) {
        if (PageFile[i] == path) {
            SelectTab(i);
            RestorePage();
            return;
        }
    }

    if (!platform::paths::fileExists(path)) {
        platform::messageBox(nullptr,
                             saverules::fileNotFoundText(path),
                             saverules::messageTitle(),
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
        History->RemoveFile(path);
        return;
    }

    const bool intoNewPage = PageHasText(0);
    if (intoNewPage && !CanAddPage())
        return;
    History->AddFile(path);
    const QuietEditor quiet(TrackChanges);

    if (intoNewPage) {
        AddPage(path, true);
        return;
    }
    // Read first: a file that cannot be read leaves every page as it was.
    const std::string bytes = fileio::readWholeFile(path);
    SelectTab(0);
    SourceRichEd->showDocument(PageDocument[0]);
    SourceRichEd->setText(bytes);
    ShowFileCaption(path);
    setFileLabel(path);
    setPanelText(3, saverules::openedStatus(path));
    SourceRichEd->setFocus();
    SourceRichEd->setModified(false);
    setPanelText(1, std::string());
    TabControl1->setTabText(0, platform::toQt(platform::paths::extractFileName(path)));
    ProcessMessages();
    CompileListBox->hide();
}

void TMainForm::FileMenuSaveClick()
{
    if (UntitledPath == CurrentFile)
        FileMenuSaveAsClick();
    StorePage();
    const int c = TabControl1->currentIndex();
    const std::string name = PageFile[c];
    fileio::writeWholeFile(name, SourceRichEd->text());
    setPanelText(3, saverules::savedStatus(name));
    SourceRichEd->setModified(false);
    PageModified[c] = false;
    setPanelText(1, std::string());
    History->AddFile(name);
}

void TMainForm::FileMenuSaveAsClick()
{
    StorePage();
    const int c = TabControl1->currentIndex();
    platform::FileDialogRequest request;
    request.owner = this;
    request.filter = saverules::saveFilter();
    request.defaultExt = saverules::kSaveDefaultExt;
    request.overwritePrompt = true;
    request.fileName = PageFile[c];
    request.filterIndex = saverules::presetFilterIndex(PageFile[c], SaveDialogFilterIndex);
    const bool confirmed = platform::dialogs().saveFile(request);
    SaveDialogFilterIndex = request.filterIndex;
    if (!confirmed)
        throw platform::Abort();
    const std::string chosen = saverules::saveAsName(request.filterIndex, request.fileName);

    // Written before anything names the new file, so a failed write changes nothing.
    fileio::writeWholeFile(chosen, SourceRichEd->text());
    if (c == 0)
        ShowFileCaption(chosen);
    TabControl1->setTabText(c, platform::toQt(platform::paths::extractFileName(chosen)));
    setPanelText(3, saverules::savedStatus(chosen));
    SourceRichEd->setModified(false);
    PageModified[c] = false;
    setFileLabel(chosen);
    setPanelText(1, std::string());
    History->AddFile(chosen);
}

void TMainForm::SaveOrCloseAll(bool keepPages, bool windowClosing)
{
    StorePage();
    const int selected = TabControl1->currentIndex();
    bool restored = false;
    for (int i = TabControl1->count() - 1; i >= 0; --i) {
        // A closing window shows only the pages it asks about: bringing a page into the editor
        // lays its text out, which for a long line takes long.
        if (windowClosing && !PageModified[i])
            continue;
        SelectTab(i);
        RestorePage();
        restored = true;
        AskSaveChanges();
        if (!keepPages) {
            if (TabControl1->currentIndex() != 0)
                ClosePage();
            else
                ResetMainPage();
        }
    }
    if (keepPages && restored) {
        SelectTab(selected);
        RestorePage();
        ProcessMessages();
    }
}

void TMainForm::FileMenuSaveAllClick()
{
    SaveOrCloseAll(true);
}

void TMainForm::FileMenuCloseAllClick()
{
    SaveOrCloseAll(false);
}

void TMainForm::FileMenuCloseClick()
{
    StorePage();
    AskSaveChanges();
    if (TabControl1->currentIndex() != 0)
        ClosePage();
    else
        ResetMainPage();
}

void TMainForm::ViewMenuClearHisClick()
{
    History->ClearAll();
}

void TMainForm::OpenCommandLineFile(const std::vector<std::string> &arguments)
{
    ResetMainPage();
    OpenFileIntoPage(shell::commandLineFileName(arguments));
}
