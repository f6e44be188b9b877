/*
 * The file menu's commands over the editor's pages: new, open, save, save as, save all, close,
 * close all, exit and the reopen history. Each command works through Pages (the tabs, what each
 * stores and the one editor they share) and through its DocumentsHost for dialogs, captions and
 * the status panel. Most commands start with StorePage, so the editor's text is kept in the
 * current page before any tab switches. AskSaveChanges guards every discard of text and throws
 * platform::Abort on Cancel, which ends the calling command at that point. The work folder and
 * untitled path that New and Save rely on are set by startWork.
 */
#include "documents/FileCommands.h"

#include "documents/FileIO.h"
#include "documents/Pages.h"
#include "documents/SaveRules.h"
#include "documents/SubFileHistory.h"
#include "documents/Templates.h"
#include "editor/ChangeTracking.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/SourceRichEd.h"

#include <QScrollBar>

#include <sys/stat.h>

namespace documents {

FileCommands::FileCommands(Pages &pages, QMenu &reopenMenu)
    : m_pages(pages)
    , m_reopenMenu(reopenMenu)
{}

FileCommands::~FileCommands() = default;

void FileCommands::startWork(const platform::FilePath &home)
{
    // The work folder is created when missing; the main page then shows untitled.java inside it as
    // its caption and current path.
    m_workDir = home / "work/";
    if (!platform::paths::directoryExists(m_workDir))
        platform::paths::forceDirectories(m_workDir);
    m_untitledPath = m_workDir / "untitled.java";
    m_htmlFile = {};
    m_pages.setTabCaption(0, m_untitledPath);
    m_pages.host().processMessages();
    m_pages.ShowFileCaption(m_untitledPath);
    m_pages.setCurrentPath(m_untitledPath);
}

void FileCommands::startHistory(const platform::FilePath &home)
{
    // A history entry picked from the reopen menu goes through OpenFileIntoPage, so a file already
    // on a page is only brought forward and a file that is gone is dropped from the history.
    m_history = std::make_unique<TSubFileHistory>(9,
                                                  home / "History",
                                                  &m_reopenMenu,
                                                  [this](const platform::FilePath &path) {
                                                      platform::guarded(
                                                          [&] { OpenFileIntoPage(path); });
                                                  });
}

void FileCommands::endHistory()
{
    m_history.reset();
}

// Nothing is asked when the editor is unmodified. Yes saves, which on an unnamed page first goes
// through Save As, whose Cancel also throws Abort. No goes on unsaved. Any other answer, such as
// closing the box, throws Abort. The return value is true whenever the method returns.
bool FileCommands::AskSaveChanges()
{
    if (!m_pages.editor().isModified())
        return true;
    const platform::MsgResult answer
        = platform::messageBox(m_pages.host().dialogOwner(),
                               saverules::saveChangesQuestion(m_pages.page(m_pages.current()).path),
                               saverules::messageTitle(),
                               platform::MsgButtons::YesNoCancel,
                               platform::MsgIcon::Warning);
    if (answer == platform::MsgResult::Yes)
        FileMenuSaveClick();
    else if (answer != platform::MsgResult::No)
        throw platform::Abort();
    return true;
}

void FileCommands::FileMenuNewClick()
{
    platform::SourceRichEd &editor = m_pages.editor();
    DocumentsHost &host = m_pages.host();
    m_pages.StorePage();
    // With text on the main page, New adds a page and asks nothing; when no page can be added it
    // does nothing.
    if (m_pages.PageHasText(0)) {
        if (!m_pages.CanAddPage())
            return;
        // A name no page holds (a restored page may hold any) and no file has: Save writes a
        // new page's name without asking.
        platform::FilePath unit;
        struct stat st
        {};
        // The counter keeps rising across calls. For example, with the counter at 2 and unit3.java
        // already on disk, the next try is unit4.java; lstat also counts a dangling link as taken.
        do {
            m_unitCounter += 1;
            unit = m_workDir / ("unit" + std::to_string(m_unitCounter) + ".java");
        } while (m_pages.pageOfFile(unit) >= 0 || ::lstat(unit.native().c_str(), &st) == 0);
        m_pages.AddPage(unit, false);
        return;
    }

    // Only an empty main page reaches this point; after any question about its changes it becomes
    // the untitled page again.
    AskSaveChanges();
    m_pages.SelectTab(0);
    m_pages.showPageDocument(0);
    host.hideMessagePane();

    m_pages.ShowFileCaption(m_untitledPath);
    m_pages.setCurrentPath(m_untitledPath);
    m_pages.setTabCaption(0, m_untitledPath);
    host.processMessages();

    editor.suspendRepaint();
    editor.clearText();
    host.processMessages();
    // Program type 0 is an applet: it gets the applet template plus untitled.html written beside
    // it and remembered as the HTML file. Any other type gets the application template.
    if (host.programType() != 0) {
        editor.setText(templates::withCrLf(templates::applicationLines()));
    } else {
        editor.setText(templates::withCrLf(templates::appletLines()));
        const platform::FilePath page = m_untitledPath.withExtension(".html");
        fileio::writeWholeFile(page, templates::withCrLf(templates::appletPageLines()));
        m_htmlFile = page;
    }
    editor.verticalScrollBar()->setValue(0);
    editor.resumeRepaint();
    host.processMessages();

    // The template counts as unchanged text, so closing straight away asks nothing.
    editor.setModified(false);
    host.setModifiedMark(false);
}

void FileCommands::FileMenuOpenClick()
{
    m_pages.StorePage();
    // Open asks only when the main page is empty, because only then is the main page replaced; a
    // main page with text makes Open add a page instead.
    if (!m_pages.PageHasText(0))
        AskSaveChanges();
    platform::FileDialogRequest request;
    request.owner = m_pages.host().dialogOwner();
    request.filter = saverules::openFilter();
    request.filterIndex = m_openFilterIndex;
    const bool chosen = platform::dialogs().openFile(request);
    // The chosen filter is kept for the next Open dialog, even when it is cancelled.
    m_openFilterIndex = request.filterIndex;
    if (!chosen)
        return;
    OpenFileIntoPage(request.fileName);
}

void FileCommands::OpenFileIntoPage(const platform::FilePath &path)
{
    platform::SourceRichEd &editor = m_pages.editor();
    DocumentsHost &host = m_pages.host();
    m_pages.StorePage();
    // A file that is already on a page is not read again: its tab is selected and the history is
    // left as it is.
    if (const int open = m_pages.pageOfFile(path); open >= 0) {
        m_pages.SelectTab(open);
        m_pages.RestorePage();
        return;
    }

    if (!platform::paths::fileExists(path)) {
        platform::messageBox(nullptr,
                             saverules::fileNotFoundText(path),
                             saverules::messageTitle(),
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
        if (m_history)
            m_history->RemoveFile(path);
        return;
    }

    // Files go onto the main page while it is empty; once it has text they go onto a new page.
    const bool intoNewPage = m_pages.PageHasText(0);
    if (intoNewPage && !m_pages.CanAddPage())
        return;
    if (m_history)
        m_history->AddFile(path);
    const editor::ChangeTracking::Quiet quiet(m_pages.tracking());

    if (intoNewPage) {
        m_pages.AddPage(path, true);
        return;
    }
    // Read first: a file that cannot be read leaves every page as it was.
    const std::string bytes = fileio::readWholeFile(path);
    m_pages.SelectTab(0);
    m_pages.showPageDocument(0);
    editor.setText(bytes);
    m_pages.ShowFileCaption(path);
    m_pages.setCurrentPath(path);
    m_pages.RestoreBreakpoints(0);
    host.setStatus(saverules::openedStatus(path));
    editor.setFocus();
    editor.setModified(false);
    host.setModifiedMark(false);
    m_pages.setTabCaption(0, path);
    host.processMessages();
    host.hideMessagePane();
}

void FileCommands::FileMenuSaveClick()
{
    // A page without a name (the main page after Close) can only be saved under a new one.
    if (m_untitledPath == m_pages.CurrentFile() || m_pages.currentPath().isEmpty())
        FileMenuSaveAsClick();
    m_pages.StorePage();
    Page &page = m_pages.pageAt(m_pages.current());
    const platform::FilePath name = page.path;
    fileio::writeWholeFile(name, m_pages.editor().text());
    m_pages.host().setStatus(saverules::savedStatus(name));
    m_pages.editor().setModified(false);
    page.modified = false;
    m_pages.host().setModifiedMark(false);
    if (m_history)
        m_history->AddFile(name);
}

void FileCommands::FileMenuSaveAsClick()
{
    m_pages.StorePage();
    const int c = m_pages.current();
    Page &page = m_pages.pageAt(c);
    platform::FileDialogRequest request;
    request.owner = m_pages.host().dialogOwner();
    request.filter = saverules::saveFilter();
    request.defaultExt = saverules::kSaveDefaultExt;
    request.overwritePrompt = true;
    request.fileName = page.path;
    // The dialog opens on a filter picked from the page's name and the filter used last.
    request.filterIndex = saverules::presetFilterIndex(page.path, m_saveFilterIndex);
    const bool confirmed = platform::dialogs().saveFile(request);
    m_saveFilterIndex = request.filterIndex;
    if (!confirmed)
        throw platform::Abort();
    const platform::FilePath chosen = saverules::saveAsName(request.filterIndex, request.fileName);
    // Two pages holding one file would each save over the other's text.
    if (m_pages.pageOfFile(chosen, c) >= 0) {
        platform::messageBox(m_pages.host().dialogOwner(),
                             QStringLiteral("ファイル \"") + chosen.toQt()
                                 + QStringLiteral("\" は別のページで開いています。     \n"
                                                  "別の名前を選ぶか、そのページを閉じてから"
                                                  "保存してください。"),
                             saverules::messageTitle(),
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
        throw platform::Abort();
    }

    // Written before anything names the new file, so a failed write changes nothing.
    fileio::writeWholeFile(chosen, m_pages.editor().text());
    // Only the main page's name appears in the window caption.
    if (c == 0)
        m_pages.ShowFileCaption(chosen);
    m_pages.setTabCaption(c, chosen);
    m_pages.host().setStatus(saverules::savedStatus(chosen));
    m_pages.editor().setModified(false);
    page.modified = false;
    m_pages.setCurrentPath(chosen);
    m_pages.host().setModifiedMark(false);
    if (m_history)
        m_history->AddFile(chosen);
}

void FileCommands::SaveOrCloseAll(bool keepPages)
{
    m_pages.StorePage();
    const int selected = m_pages.current();
    bool switched = false;
    // Pages are visited from the last to the first, so closing page i never shifts a page still to
    // be visited. For example, with three pages, pages 2 and 1 are closed and page 0 is reset,
    // because the main page is never closed. An Abort from AskSaveChanges stops the walk with the
    // visited tab selected.
    for (int i = m_pages.count() - 1; i >= 0; --i) {
        // A page that is kept and has no changes has nothing to ask: it is not brought into the
        // editor, so that Save All and closing the window do not page through every tab.
        if (keepPages && !m_pages.page(i).modified)
            continue;
        m_pages.SelectTab(i);
        m_pages.RestorePage();
        switched = true;
        AskSaveChanges();
        if (!keepPages) {
            if (m_pages.current() != 0)
                m_pages.ClosePage();
            else
                m_pages.ResetMainPage();
        }
    }
    // The tab selected at the start is brought back only when Save All switched away from it.
    if (keepPages && switched) {
        m_pages.SelectTab(selected);
        m_pages.RestorePage();
        m_pages.host().processMessages();
    }
}

void FileCommands::FileMenuSaveAllClick()
{
    SaveOrCloseAll(true);
}

void FileCommands::FileMenuCloseAllClick()
{
    SaveOrCloseAll(false);
}

void FileCommands::FileMenuCloseClick()
{
    m_pages.StorePage();
    AskSaveChanges();
    // The main page is reset rather than closed, so there is always a page 0.
    if (m_pages.current() != 0)
        m_pages.ClosePage();
    else
        m_pages.ResetMainPage();
}

void FileCommands::FileMenuExitClick()
{
    m_pages.host().closeWindow();
}

void FileCommands::ViewMenuClearHisClick()
{
    if (m_history)
        m_history->ClearAll();
}

} // namespace documents
