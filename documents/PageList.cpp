/*
 * Holds the pages in tab order as a vector whose front entry, the main page, is made by the
 * constructor and can never be removed. Each page owns a document made by SourceRichEd, and the
 * line and text queries read that document.
 */
#include "documents/PageList.h"

#include "platform/SourceRichEd.h"

#include <stdexcept>

namespace documents {

namespace {

std::unique_ptr<QTextDocument> newDocument()
{
    // The unique_ptr takes ownership of whatever document SourceRichEd returns.
    return std::unique_ptr<QTextDocument>(platform::SourceRichEd::newDocument(nullptr));
}

} // namespace

PageList::PageList()
{
    m_pages.push_back(Page{{}, newDocument()});
}

Page *PageList::append(platform::FilePath path)
{
    if (isFull())
        return nullptr;
    m_pages.push_back(Page{std::move(path), newDocument()});
    return &m_pages.back();
}

void PageList::remove(int index)
{
    // Index 0 is refused along with out-of-range indexes, so the list never becomes empty.
    if (index <= 0 || index >= count())
        throw std::out_of_range("PageList::remove: no such page (the main page stays)");
    m_pages.erase(m_pages.begin() + index);
}

std::vector<std::string> PageList::lines(int index) const
{
    return platform::SourceRichEd::documentLines(at(index).document.get());
}

bool PageList::hasText(int index) const
{
    return !at(index).document->isEmpty();
}

} // namespace documents
