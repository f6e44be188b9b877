/*
 * Adapts the editor's page list, file commands and source editor to the two host interfaces the
 * Java toolchain and the check while typing call. Most methods forward to `documents::Pages`,
 * changing only numbering: callers count lines from 1 and the pages from 0, so lines are shifted
 * by one each way. Toolchain callers refer to pages by index or file, while the typing check
 * refers to them by the address of their `QTextDocument`, which `pageOf` turns back into an index.
 * Check marks go through `m_pages`, and `onCheckMarks` is called afterwards so a listener can
 * refresh.
 */
#include "shell/ToolchainPages.h"

#include "documents/FileCommands.h"
#include "documents/FileIO.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

#include <algorithm>

namespace shell {

ToolchainPages::ToolchainPages(documents::Pages &pages,
                               documents::FileCommands &files,
                               platform::SourceRichEd &editor)
    : m_pages(pages)
    , m_files(files)
    , m_editor(editor)
{}

void ToolchainPages::storePage()
{
    m_pages.StorePage();
}

bool ToolchainPages::mainPageHasText() const
{
    return m_pages.PageHasText(0);
}

std::vector<std::string> ToolchainPages::mainPageLines() const
{
    return m_pages.PageLines(0);
}

platform::FilePath ToolchainPages::mainFile() const
{
    return m_pages.CurrentFile();
}

platform::FilePath ToolchainPages::mainFolder() const
{
    return m_pages.CurrentDir();
}

void ToolchainPages::saveMainPage()
{
    // Every line, the last included, ends in CRLF, so {"a", "b"} is written as "a\r\nb\r\n".
    std::string source;
    for (const std::string &line : m_pages.PageLines(0))
        source += line + "\r\n";
    documents::fileio::writeWholeFile(m_pages.CurrentFile(), source);
    // Runs only after the write returns, so a write that throws leaves the page marked unsaved.
    m_pages.MarkMainPageSaved();
}

platform::FilePath &ToolchainPages::appletPage()
{
    // A reference into the file commands, so a caller that assigns to it changes the HTML page
    // they hold.
    return m_files.HtmlFile();
}

void ToolchainPages::clearSelection()
{
    m_pages.ClearSelection();
}

int ToolchainPages::pageCount() const
{
    return m_pages.count();
}

platform::FilePath ToolchainPages::pageFile(int index) const
{
    return m_pages.page(index).path;
}

void ToolchainPages::showPage(int index)
{
    m_pages.SelectTab(index);
    m_pages.RestorePage();
}

bool ToolchainPages::openPage(const platform::FilePath &file)
{
    // A full page list is refused before the history is touched; past this check the file joins
    // the history even if `AddPage` then fails.
    if (!m_pages.CanAddPage())
        return false;
    if (documents::TSubFileHistory *history = m_files.History())
        history->AddFile(file);
    return m_pages.AddPage(file, true);
}

int ToolchainPages::currentPage() const
{
    return m_pages.current();
}

void ToolchainPages::selectLine(int line)
{
    m_pages.SelectLine(line - 1);
}

void ToolchainPages::markErrors(const std::vector<toolchain::Message> &errors, int index)
{
    // A mark's text is CP932, as the editor's tool tips are.
    std::vector<documents::Pages::ErrorMark> marks;
    marks.reserve(errors.size());
    for (const toolchain::Message &error : errors) {
        marks.push_back(
            {error.file, error.line, platform::fromQt(platform::cp932::decodeLocal(error.summary))});
    }
    // A negative index, the header's default, hands all marks to the pages at once; otherwise they
    // go to that one page.
    if (index < 0)
        m_pages.MarkErrors(marks);
    else
        m_pages.MarkErrors(index, marks);
}

void ToolchainPages::clearErrorMarks()
{
    m_pages.ClearErrorMarks();
}

std::vector<toolchain::PagesHost::FileBreakpoints> ToolchainPages::breakpoints() const
{
    std::vector<FileBreakpoints> files;
    // Turns the pages' 0-based lines into 1-based ones; a file whose list is empty is left out of
    // the result.
    for (const auto &[file, lines] : m_pages.Breakpoints()) {
        FileBreakpoints breakpoints{file, {}};
        for (const int line : lines)
            breakpoints.lines.push_back(line + 1);
        if (!breakpoints.lines.empty())
            files.push_back(std::move(breakpoints));
    }
    return files;
}

void ToolchainPages::moveBreakpoint(const platform::FilePath &file, int line, int to)
{
    // Uses the first held file that is `file` itself or sits on the same open page as it. If none
    // matches, nothing changes.
    for (const auto &[held, lines] : m_pages.Breakpoints()) {
        const int page = m_pages.pageOfFile(file);
        if (!(held == file) && (page < 0 || page != m_pages.pageOfFile(held)))
            continue;
        std::vector<int> moved = lines;
        std::erase(moved, line - 1);
        if (std::find(moved.begin(), moved.end(), to - 1) == moved.end())
            moved.push_back(to - 1);
        m_pages.SetBreakpoints(held, moved);
        return;
    }
}

void ToolchainPages::showExecutionLine(const platform::FilePath &file, int line)
{
    // An empty file or a non-positive line takes the execution marker away.
    if (file.isEmpty() || line <= 0) {
        m_editor.setExecutionLine(nullptr, 0);
        return;
    }
    int index = m_pages.pageOfFile(file);
    if (index < 0) {
        // When the file isn't open it is opened. If that fails, the method returns without marking
        // anything, and the code takes the current page to be the one just opened.
        if (!openPage(file))
            return;
        index = m_pages.current();
    }
    if (index != m_pages.current())
        showPage(index);
    // The marker is tied to the page's document, not to a file, and placed on the 0-based line.
    m_editor.setExecutionLine(m_pages.page(index).document.get(), line - 1);
    // The caret at the line's start, the line in view.
    m_pages.SelectLine(line - 1);
    m_pages.ClearSelection();
    m_editor.centerCursor();
}

int ToolchainPages::pageOf(const void *key) const
{
    // A linear search by document address; the key is compared and never dereferenced.
    for (int i = 0; i < m_pages.count(); ++i) {
        if (m_pages.page(i).document.get() == key)
            return i;
    }
    return -1;
}

std::optional<toolchain::TypingCheckHost::Page> ToolchainPages::shownPage() const
{
    // With no pages there is nothing to check.
    if (m_pages.count() == 0)
        return std::nullopt;
    const documents::Page &page = m_pages.page(m_pages.current());
    const QTextDocument *document = page.document.get();
    // The revision is the editor's change count for the document, read with its character count at
    // the same moment.
    return Page{document,
                page.path,
                platform::SourceRichEd::changeCount(document),
                document->characterCount()};
}

std::string ToolchainPages::pageText(const void *key) const
{
    const int index = pageOf(key);
    std::string text;
    // An unknown key gives an empty string, the same as a page without lines.
    if (index < 0)
        return text;
    for (const std::string &line : m_pages.PageLines(index))
        text += line + "\r\n";
    return text;
}

std::optional<std::uint64_t> ToolchainPages::pageRevision(const void *key) const
{
    const int index = pageOf(key);
    if (index < 0)
        return std::nullopt;
    // None for an unknown key, so a caller can tell a closed page from an unchanged one.
    return platform::SourceRichEd::changeCount(m_pages.page(index).document.get());
}

void ToolchainPages::markCheck(const void *key, const std::vector<Mark> &marks)
{
    const int index = pageOf(key);
    // Marks for a page that has since closed are dropped, and the listener is not told.
    if (index < 0)
        return;
    std::vector<platform::SourceRichEd::CheckMark> lines;
    lines.reserve(marks.size());
    for (const Mark &mark : marks)
        lines.push_back({mark.line - 1, mark.column, mark.error, mark.text});
    m_pages.SetCheckMarks(index, lines);
    if (onCheckMarks)
        onCheckMarks();
}

void ToolchainPages::clearCheckMarks()
{
    m_pages.ClearCheckMarks();
    // The listener is told even when there were no marks to clear.
    if (onCheckMarks)
        onCheckMarks();
}

} // namespace shell
