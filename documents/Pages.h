#pragma once

#include "documents/DocumentsHost.h"
#include "documents/PageList.h"
#include "platform/SourceRichEd.h"

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QTabBar;
class QWidget;

namespace editor {
class ChangeTracking;
}
namespace platform {
class SourceRichEd;
}

namespace documents {

// The open files as pages of the tab strip over the one shared editor: only the current page
// lives in the editor, the others in the page list. Every operation that changes the selected tab
// from program code stores the editor into the current page first and restores the new current
// page afterwards, since a tab selected from code raises no change event.
class Pages
{
public:
    Pages(platform::SourceRichEd &editor,
          QTabBar &tabs,
          editor::ChangeTracking &tracking,
          DocumentsHost &host);
    ~Pages();
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;

    void StorePage();
    void RestorePage();
    // Appends a page for `path`, makes it current and, with `load`, loads the file; false (and
    // nothing changed) when the page is refused or the file cannot be read.
    bool AddPage(const platform::FilePath &path, bool load);
    void ClosePage();
    void ResetMainPage();
    void ShowFileCaption(const platform::FilePath &path);
    // The tab strip's events: before a user's click moves the selection, and after.
    void TabControl1Changing();
    void TabControl1Change();
    // The next and the previous page from the keyboard, as a click on its tab would show it;
    // from the last page on to the first and the other way round.
    void ViewMenuNextPageClick();
    void ViewMenuPrevPageClick();
    // Refuses with a warning when a 33rd page would be created.
    bool CanAddPage();
    // Selects a tab from program code: like a Windows tab control, this raises no change event.
    void SelectTab(int index);

    int count() const { return m_list.count(); }
    int current() const;
    const Page &page(int index) const { return m_list.at(index); }
    std::vector<std::string> PageLines(int index) const { return m_list.lines(index); }
    bool PageHasText(int index) const { return m_list.hasText(index); }
    // The page at `index` in the editor without storing the current one (its document shown).
    void showPageDocument(int index);
    // The page that holds the file `path` under this name or another one (a link, another path
    // to it), other than the page `except`; -1 when none does or `path` is empty. A file is held
    // by one page at most: every way of giving a page a file asks this first.
    int pageOfFile(const platform::FilePath &path, int except = -1) const;
    // Sets the caption of a tab from its page's file name.
    void setTabCaption(int index, const platform::FilePath &path);

    // A compile error on a line (1-based) of a file, as a mark on the line of its page.
    struct ErrorMark
    {
        platform::FilePath file;
        int line = 0;
        std::string text; // CP932
    };
    // Marks the errors on every page whose file they name (letter case ignored), or on one page.
    void MarkErrors(const std::vector<ErrorMark> &errors);
    void MarkErrors(int index, const std::vector<ErrorMark> &errors);
    void ClearErrorMarks();
    // A check's marks on the page at `index`, in place of its last check's; on no page.
    void SetCheckMarks(int index, const std::vector<platform::SourceRichEd::CheckMark> &marks);
    void ClearCheckMarks();

    // Breakpoints (0-based lines) by file: those of the pages with a file, and those kept for the
    // files whose pages were closed or replaced while Quorva runs, which come back when the file
    // is opened again.
    std::vector<std::pair<platform::FilePath, std::vector<int>>> Breakpoints() const;
    // The breakpoints of `file`, on its page or kept for it.
    void SetBreakpoints(const platform::FilePath &file, const std::vector<int> &lines);

    // The main page, written to its file, is saved: neither it nor the editor showing it holds
    // changes any more.
    void MarkMainPageSaved();
    // The editor's caret stays where it is, without a selection.
    void ClearSelection();
    // Selects the line (0-based; past either end: the nearest) of the page in the editor, which
    // takes the focus.
    void SelectLine(int line);

    // The path of the page in the editor (the design's hidden label): its page's own.
    const platform::FilePath &currentPath() const { return m_list.at(current()).path; }
    void setCurrentPath(const platform::FilePath &path) { m_list.at(current()).path = path; }
    // The main page's file as the caption names it, and its folder.
    const platform::FilePath &CurrentFile() const { return m_currentFile; }
    const platform::FilePath &CurrentDir() const { return m_currentDir; }

    editor::ChangeTracking &tracking() { return m_tracking; }
    DocumentsHost &host() { return m_host; }

private:
    // The File commands and the journal of this room work on the editor and the pages
    // themselves; no one else is handed either.
    friend class FileCommands;
    friend class Journal;
    platform::SourceRichEd &editor() { return m_editor; }
    Page &pageAt(int index) { return m_list.at(index); }

    void SwitchPage(int step);
    // The breakpoints of the page at `index` are kept for its file, which it is about to let go;
    // and those kept for its file are put on it, just loaded.
    void KeepBreakpoints(int index);
    void RestoreBreakpoints(int index);

    platform::SourceRichEd &m_editor;
    QTabBar &m_tabs;
    editor::ChangeTracking &m_tracking;
    DocumentsHost &m_host;
    PageList m_list;
    platform::FilePath m_currentFile;
    platform::FilePath m_currentDir;
    std::map<std::string, std::vector<int>> m_keptBreakpoints; // by the file's bytes
};

} // namespace documents
