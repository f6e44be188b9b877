/*
 * Keeps the open files as tabs over one shared editor, with tab i always standing for list page i.
 * StorePage copies the editor's modified flag, caret and scroll position into the current Page,
 * and RestorePage shows that page's document and puts them back. SelectTab changes tabs silently,
 * so every switch made by code is wrapped in a store and a restore. Breakpoints of a page that
 * lets its file go are kept by the file's bytes and put back when a page loads that file again.
 */
#include "documents/Pages.h"

#include "documents/FileIO.h"
#include "editor/ChangeTracking.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/SourceRichEd.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include <sys/stat.h>

namespace documents {

// The tabs are cleared with signals blocked, leaving one uncaptioned tab for the main page, so the
// tab strip matches the list's single page.
Pages::Pages(platform::SourceRichEd &editor,
             QTabBar &tabs,
             editor::ChangeTracking &tracking,
             DocumentsHost &host)
    : m_editor(editor)
    , m_tabs(tabs)
    , m_tracking(tracking)
    , m_host(host)
{
    m_editor.showDocument(m_list.at(0).document.get());
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs.count() > 0)
        m_tabs.removeTab(0);
    m_tabs.addTab(QString());
}

Pages::~Pages()
{
    // The editor outlives the pages: it must not be left showing a document about to go.
    m_editor.setDocument(nullptr);
}

int Pages::current() const
{
    return m_tabs.currentIndex();
}

void Pages::SelectTab(int index)
{
    const QSignalBlocker blocker(m_tabs);
    m_tabs.setCurrentIndex(index);
}

void Pages::showPageDocument(int index)
{
    m_editor.showDocument(m_list.at(index).document.get());
}

// An identical path matches at once. Otherwise device and inode are compared, so a link or another
// path to the same file also matches.
int Pages::pageOfFile(const platform::FilePath &path, int except) const
{
    if (path.isEmpty())
        return -1;
    struct stat wanted
    {};
    // When the wanted file cannot be stat'ed, only byte-identical paths can match.
    const bool exists = ::stat(path.native().c_str(), &wanted) == 0;
    for (int i = 0; i < count(); ++i) {
        if (i == except)
            continue;
        const platform::FilePath &held = m_list.at(i).path;
        if (held.isEmpty())
            continue;
        if (held == path)
            return i;
        struct stat st
        {};
        if (exists && ::stat(held.native().c_str(), &st) == 0 && st.st_dev == wanted.st_dev
            && st.st_ino == wanted.st_ino)
            return i;
    }
    return -1;
}

namespace {

// A page's tab shows its file's name as it is: "&" is no mnemonic there.
QString tabCaption(const platform::FilePath &path)
{
    // For example, "A&B.java" becomes "A&&B.java", which the tab shows as "A&B.java".
    return path.fileName().toDisplay().replace(u'&', QStringLiteral("&&"));
}

} // namespace

void Pages::setTabCaption(int index, const platform::FilePath &path)
{
    m_tabs.setTabText(index, tabCaption(path));
}

bool Pages::CanAddPage()
{
    if (!m_list.isFull())
        return true;
    platform::messageBox(m_host.dialogOwner(),
                         "これ以上ページを開けません。     \nページは 32 までです。"
                         "使っていないページを閉じてから、もう一度実行してください。"_sj,
                         "Quorva",
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return false;
}

// The 64-bit column from caretLineColumn is narrowed to the page's 32-bit field.
void Pages::StorePage()
{
    Page &page = m_list.at(current());
    page.modified = m_editor.isModified();
    int line = 0;
    std::int64_t column = 0;
    m_editor.caretLineColumn(line, column);
    page.caretColumn = std::int32_t(column);
    page.caretLine = line;
    page.topLine = m_editor.firstVisibleLine();
}

void Pages::RestorePage()
{
    const Page &page = m_list.at(current());
    // Repaint stays suspended until the end, so the document swap, caret move and scroll are drawn
    // once.
    m_editor.suspendRepaint();
    QTextDocument *document = page.document.get();
    m_editor.showDocument(document);
    // A page's text always ends with a line break once it has been restored.
    if (!document->isEmpty() && !document->lastBlock().text().isEmpty()) {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertBlock();
    }
    m_editor.setModified(page.modified);
    // A stored line past the document's end gives a negative line start, and the caret then goes
    // to the end of the text.
    const std::int64_t lineStart = m_editor.lineIndex(page.caretLine);
    m_editor.setSelStart(lineStart < 0 ? m_editor.textLength() : lineStart + page.caretColumn);
    m_editor.lineScroll(page.topLine - m_editor.firstVisibleLine());
    m_host.setModifiedMark(m_editor.isModified());
    m_editor.resumeRepaint();
}

void Pages::TabControl1Changing()
{
    StorePage();
}

void Pages::TabControl1Change()
{
    m_host.showCaretPosition();
    {
        // Restoring happens under a Quiet on the tracker, so swapping documents and adding the
        // final break are not taken as edits.
        const editor::ChangeTracking::Quiet quiet(m_tracking);
        RestorePage();
    }
    m_host.processMessages();
}

void Pages::ViewMenuNextPageClick()
{
    SwitchPage(1);
}

void Pages::ViewMenuPrevPageClick()
{
    SwitchPage(-1);
}

// The index wraps around. With 3 pages, step 1 from page 2 gives (2+1+3)%3 = 0, and step -1 from
// page 0 gives (0-1+3)%3 = 2.
void Pages::SwitchPage(int step)
{
    const int n = count();
    if (n < 2)
        return;
    TabControl1Changing();
    SelectTab((current() + step + n) % n);
    TabControl1Change();
}

void Pages::MarkErrors(const std::vector<ErrorMark> &errors)
{
    for (int i = 0; i < count(); ++i)
        MarkErrors(i, errors);
}

void Pages::MarkErrors(int index, const std::vector<ErrorMark> &errors)
{
    const Page &page = m_list.at(index);
    std::vector<platform::SourceRichEd::LineMark> marks;
    for (const ErrorMark &error : errors) {
        if (error.line > 0 && platform::sameFileIgnoringCase(error.file, page.path))
            marks.push_back({error.line - 1, error.text});
    }
    m_editor.setErrorMarks(page.document.get(), marks);
}

void Pages::ClearErrorMarks()
{
    for (int i = 0; i < count(); ++i)
        m_editor.clearErrorMarks(m_list.at(i).document.get());
}

void Pages::SetCheckMarks(int index, const std::vector<platform::SourceRichEd::CheckMark> &marks)
{
    m_editor.setCheckMarks(m_list.at(index).document.get(), marks);
}

void Pages::ClearCheckMarks()
{
    for (int i = 0; i < count(); ++i)
        m_editor.setCheckMarks(m_list.at(i).document.get(), {});
}

bool Pages::AddPage(const platform::FilePath &path, bool load)
{
    if (!CanAddPage())
        return false;
    // The file is read before anything changes, so a file that cannot be read leaves no page.
    std::string bytes;
    if (load)
        bytes = fileio::readWholeFile(path);

    // The page's list index and its tab index are both count()-1 from here on.
    Page *page = m_list.append(path);
    platform::SourceRichEd::loadDocument(page->document.get(), bytes);
    // Kept breakpoints go on only after the text is loaded, so they land on existing lines.
    RestoreBreakpoints(m_list.count() - 1);
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs.addTab(tabCaption(path));
    }
    m_host.processMessages();
    SelectTab(m_list.count() - 1);
    // The new page is shown directly instead of through RestorePage, since it has no stored caret
    // or scroll position yet.
    m_editor.showDocument(page->document.get());
    m_editor.setModified(false);
    m_host.setModifiedMark(false);
    m_editor.setFocus();
    return true;
}

void Pages::ClosePage()
{
    if (m_tabs.count() < 2)
        return;
    // The closing page's breakpoints are kept before it goes, so reopening its file brings them
    // back.
    const int k = current();
    KeepBreakpoints(k);
    // Tab 0 is selected before tab k is removed, so the tab bar never picks a replacement on its
    // own. Then the page before the closed one becomes current: closing tab 3 shows tab 2.
    SelectTab(0);
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs.removeTab(k);
    }
    SelectTab(k - 1);
    m_editor.setFocus();
    // RestorePage reads list index k-1 while the closed page is still in the list. Removing it
    // last leaves tabs and list the same length again.
    RestorePage();
    // The pages after the closed one move up a place with their texts, names and positions.
    m_list.remove(k);
}

void Pages::ResetMainPage()
{
    // The main file's breakpoints are kept before its name is cleared, because they are keyed by
    // that name.
    KeepBreakpoints(0);
    m_tabs.setTabText(0, QString());
    m_editor.clearText();
    m_editor.setModified(false);
    Page &main = m_list.at(0);
    main.path = {};
    main.modified = false;
    main.caretColumn = main.caretLine = main.topLine = 0;
    m_host.setModifiedMark(false);
    m_host.setWindowCaption("Quorva");
    m_host.hideMessagePane();
}

// The editor's flag is cleared only while it shows the main page. Otherwise it holds another
// page's state.
void Pages::MarkMainPageSaved()
{
    m_list.at(0).modified = false;
    if (current() == 0)
        m_editor.setModified(false);
}

void Pages::ClearSelection()
{
    m_editor.setSelLength(0);
}

void Pages::SelectLine(int line)
{
    m_editor.setFocus();
    const int shown = std::clamp(line, 0, std::max(0, m_editor.lineCount() - 1));
    const std::int64_t start = m_editor.lineIndex(shown);
    m_editor.setSelStart(std::max<std::int64_t>(start, 0));
    m_editor.setSelLength(std::int64_t(m_editor.lineText(shown).size()));
}

// The path and its folder are also recorded as CurrentFile and CurrentDir. The main-page marker is
// added only while tab 0 is current.
void Pages::ShowFileCaption(const platform::FilePath &path)
{
    QString caption = "Quorva - " + path.toDisplay();
    m_currentFile = path;
    m_currentDir = path.folder();
    if (current() == 0)
        caption += QStringLiteral(" [ メイン ]");
    m_host.setWindowCaption(caption);
}

std::vector<std::pair<platform::FilePath, std::vector<int>>> Pages::Breakpoints() const
{
    std::vector<std::pair<platform::FilePath, std::vector<int>>> files;
    for (int i = 0; i < count(); ++i) {
        const Page &page = m_list.at(i);
        if (!page.path.isEmpty())
            files.emplace_back(page.path, platform::SourceRichEd::breakpoints(page.document.get()));
    }
    // Kept entries are skipped for files that some page holds, so a file appears once, with its
    // page's live marks.
    for (const auto &[file, lines] : m_keptBreakpoints) {
        const platform::FilePath path = platform::FilePath::fromNative(file);
        if (pageOfFile(path) < 0)
            files.emplace_back(path, lines);
    }
    return files;
}

// An open page takes the marks directly. Otherwise they are kept, and an empty list removes the
// entry so the map holds no empty lists.
void Pages::SetBreakpoints(const platform::FilePath &file, const std::vector<int> &lines)
{
    if (const int index = pageOfFile(file); index >= 0)
        m_editor.setBreakpoints(m_list.at(index).document.get(), lines);
    else if (lines.empty())
        m_keptBreakpoints.erase(file.native());
    else
        m_keptBreakpoints[file.native()] = lines;
}

void Pages::KeepBreakpoints(int index)
{
    const Page &page = m_list.at(index);
    // A page without a name has no key to keep its marks under.
    if (page.path.isEmpty())
        return;
    const std::vector<int> lines = platform::SourceRichEd::breakpoints(page.document.get());
    if (lines.empty())
        m_keptBreakpoints.erase(page.path.native());
    else
        m_keptBreakpoints[page.path.native()] = lines;
}

void Pages::RestoreBreakpoints(int index)
{
    const Page &page = m_list.at(index);
    // The lookup uses the exact bytes of the path, so a page opened under another path to the same
    // file does not get them.
    const auto kept = m_keptBreakpoints.find(page.path.native());
    if (kept != m_keptBreakpoints.end())
        m_editor.setBreakpoints(page.document.get(), kept->second);
}

} // namespace documents
