/*
 * Keeps the last compile's errors so a page opened later can still be marked with them, and makes
 * a PagesHost show a message's page, opening its file when no page holds it, before selecting the
 * line.
 */
#include "toolchain/MessageNavigation.h"

#include "platform/Paths.h"
#include "toolchain/PagesHost.h"

namespace toolchain {

MessageNavigation::MessageNavigation(PagesHost &pages, FileExists fileExists)
    : m_pages(pages)
    , m_fileExists(fileExists ? std::move(fileExists) : [](const platform::FilePath &file) {
        return platform::paths::fileExists(file);
    })
{}

void MessageNavigation::MarkErrors(std::vector<Message> errors)
{
    m_errors = std::move(errors);
    m_pages.markErrors(m_errors);
}

void MessageNavigation::ClearErrors()
{
    m_errors.clear();
    m_pages.clearErrorMarks();
}

void MessageNavigation::GoTo(const Message &message)
{
    // The target is kept even when it names no position, so Target() still reports it.
    m_target = message;
    if (!m_target.hasPosition())
        return;
    m_pages.storePage();
    bool shown = false;
    for (int i = 0; i < m_pages.pageCount() && !shown; ++i) {
        if (platform::sameFileIgnoringCase(m_target.file, m_pages.pageFile(i))) {
            m_pages.showPage(i);
            shown = true;
        }
    }
    if (!shown && m_fileExists(m_target.file)) {
        // A page opened here missed MarkErrors' marking of every page, so it alone is marked now.
        shown = m_pages.openPage(m_target.file);
        if (shown)
            m_pages.markErrors(m_errors, m_pages.currentPage());
    }
    if (shown)
        m_pages.selectLine(m_target.line);
}

} // namespace toolchain
