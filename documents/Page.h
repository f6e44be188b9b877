#pragma once

#include "platform/FilePath.h"

#include <QTextDocument>

#include <cstdint>
#include <memory>

namespace documents {

// One open file as a page of the tab strip over the shared editor: what the editor shows of it
// while another page is current. The current page's live state is in the editor; its page is
// brought up to date only by Pages::StorePage.
struct Page
{
    platform::FilePath path; // empty for a page without a name
    // The page's text with its own undo history; shown in the editor while the page is current.
    std::unique_ptr<QTextDocument> document;
    bool modified = false;
    std::int32_t caretColumn = 0; // characters from the caret line's start to the selection's end
    std::int32_t caretLine = 0;   // 0-based line holding the end of the selection
    std::int32_t topLine = 0;     // 0-based first visible line
};

} // namespace documents
