#pragma once

#include "documents/Page.h"

#include <string>
#include <vector>

namespace documents {

// The open pages in tab order; page 0 is the main page, which is compiled and run. Holds at
// most MaxPages pages and always at least the main page.
class PageList
{
public:
    static constexpr int MaxPages = 32;

    PageList();

    int count() const { return int(m_pages.size()); }
    bool isFull() const { return count() >= MaxPages; }
    Page &at(int index) { return m_pages.at(std::size_t(index)); }
    const Page &at(int index) const { return m_pages.at(std::size_t(index)); }

    // Appends a page with an empty document; refused (nullptr) when the list is full.
    Page *append(platform::FilePath path);
    // Removes a page other than the main page; the pages after it move up one place.
    void remove(int index);

    // The page's lines as the design's line list has them (a last line without characters is
    // not counted); whether it has at least one line, an empty one counting.
    std::vector<std::string> lines(int index) const;
    bool hasText(int index) const;

private:
    std::vector<Page> m_pages;
};

} // namespace documents
