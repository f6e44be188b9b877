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

} // namespace shell
