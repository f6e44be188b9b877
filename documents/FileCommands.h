#pragma once

#include "platform/FilePath.h"

#include <memory>
#include <string>

class QMenu;

namespace documents {

class Pages;
class TSubFileHistory;

// The File menu's commands: New with its templates, Open, Save, Save As, Save All, Close,
// Close All, Exit, the save-changes question, opening a file by its path, and the recent-files
// list. A cancelled question or Save As unwinds the whole command (platform::Abort).
class FileCommands
{
public:
    FileCommands(Pages &pages, QMenu &reopenMenu);
    ~FileCommands();
    FileCommands(const FileCommands &) = delete;
    FileCommands &operator=(const FileCommands &) = delete;

    // Start-up: the work folder in the Quorva home, and the untitled main page named.
    void startWork(const platform::FilePath &home);
    // Start-up: the recent-files list from the home's History file, into the reopen menu.
    void startHistory(const platform::FilePath &home);
    // Close: the recent-files list is written back to its file.
    void endHistory();

    void FileMenuNewClick();
    void FileMenuOpenClick();
    void FileMenuSaveClick();
    void FileMenuSaveAsClick();
    void FileMenuSaveAllClick();
    void FileMenuCloseClick();
    void FileMenuCloseAllClick();
    void FileMenuExitClick();
    bool AskSaveChanges();
    void SaveOrCloseAll(bool keepPages);
    void OpenFileIntoPage(const platform::FilePath &path);
    void ViewMenuClearHisClick();

    const platform::FilePath &WorkDir() const { return m_workDir; }
    const platform::FilePath &UntitledPath() const { return m_untitledPath; }
    int UnitCounter() const { return m_unitCounter; }
    // The HTML page an applet runs in: New writes one for the applet template; the run's page
    // chooser changes it.
    platform::FilePath &HtmlFile() { return m_htmlFile; }
    // The recent-files list; none before start-up has read it.
    TSubFileHistory *History() { return m_history.get(); }

private:
    Pages &m_pages;
    QMenu &m_reopenMenu;
    platform::FilePath m_workDir;
    platform::FilePath m_untitledPath;
    platform::FilePath m_htmlFile;
    int m_unitCounter = 0;
    // The open and save dialogs keep their filter index from one use to the next.
    int m_openFilterIndex = 1;
    int m_saveFilterIndex = 1;
    std::unique_ptr<TSubFileHistory> m_history;
};

} // namespace documents
