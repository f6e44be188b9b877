#pragma once

#include "toolchain/PagesHost.h"
#include "toolchain/TypingCheck.h"

#include <functional>

namespace documents {
class FileCommands;
class Pages;
} // namespace documents
namespace platform {
class SourceRichEd;
}

namespace shell {

// The open pages as the Java commands see them: the main page to read and save, the pages to
// move to a message's line in and to mark errors on, the recent files a page opened by moving
// joins; and, to the check while typing, the page in the editor and the marks of its checks.
class ToolchainPages : public toolchain::PagesHost, public toolchain::TypingCheckHost
{
public:
    // `editor`: where the line a debugged program stands at is marked.
    ToolchainPages(documents::Pages &pages,
                   documents::FileCommands &files,
                   platform::SourceRichEd &editor);

    void storePage() override;
    bool mainPageHasText() const override;
    std::vector<std::string> mainPageLines() const override;
    platform::FilePath mainFile() const override;
    platform::FilePath mainFolder() const override;
    void saveMainPage() override;
    platform::FilePath &appletPage() override;
    void clearSelection() override;
    int pageCount() const override;
    platform::FilePath pageFile(int index) const override;
    void showPage(int index) override;
    bool openPage(const platform::FilePath &file) override;
    int currentPage() const override;
    void selectLine(int line) override;
    void markErrors(const std::vector<toolchain::Message> &errors, int index = -1) override;
    void clearErrorMarks() override;
    std::vector<FileBreakpoints> breakpoints() const override;
    void moveBreakpoint(const platform::FilePath &file, int line, int to) override;
    void showExecutionLine(const platform::FilePath &file, int line) override;

    std::optional<Page> shownPage() const override;
    std::string pageText(const void *key) const override;
    std::optional<std::uint64_t> pageRevision(const void *key) const override;
    void markCheck(const void *key, const std::vector<Mark> &marks) override;
    void clearCheckMarks() override;
    // Told whenever a check's marks were set or taken away.
    std::function<void()> onCheckMarks;

private:
    // The index of the page whose document is `key`; -1 when none is open.
    int pageOf(const void *key) const;

    documents::Pages &m_pages;
    documents::FileCommands &m_files;
    platform::SourceRichEd &m_editor;
};

} // namespace shell
