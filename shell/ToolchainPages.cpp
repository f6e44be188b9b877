#include "shell/ToolchainPages.h"

#include "documents/FileCommands.h"
#include "documents/FileIO.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "platform/Cp932.h"

namespace shell {

ToolchainPages::ToolchainPages(documents::Pages &pages, documents::FileCommands &files)
    : m_pages(pages)
    , m_files(files)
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
    std::string source;
    for (const std::string &line : m_pages.PageLines(0))
        source += line + "\r\n";
    documents::fileio::writeWholeFile(m_pages.CurrentFile(), source);
    m_pages.MarkMainPageSaved();
}

platform::FilePath &ToolchainPages::appletPage()
{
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
    if (index < 0)
        m_pages.MarkErrors(marks);
    else
        m_pages.MarkErrors(index, marks);
}

void ToolchainPages::clearErrorMarks()
{
    m_pages.ClearErrorMarks();
}

int ToolchainPages::pageOf(const void *key) const
{
    for (int i = 0; i < m_pages.count(); ++i) {
        if (m_pages.page(i).document.get() == key)
            return i;
    }
    return -1;
}

std::optional<toolchain::TypingCheckHost::Page> ToolchainPages::shownPage() const
{
    if (m_pages.count() == 0)
        return std::nullopt;
    const documents::Page &page = m_pages.page(m_pages.current());
    const QTextDocument *document = page.document.get();
    return Page{document,
                page.path,
                platform::SourceRichEd::changeCount(document),
                document->characterCount()};
}

std::string ToolchainPages::pageText(const void *key) const
{
    const int index = pageOf(key);
    std::string text;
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
    return platform::SourceRichEd::changeCount(m_pages.page(index).document.get());
}

void ToolchainPages::markCheck(const void *key, const std::vector<Mark> &marks)
{
    const int index = pageOf(key);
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
    if (onCheckMarks)
        onCheckMarks();
}

} // namespace shell
