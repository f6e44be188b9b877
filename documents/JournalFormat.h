#pragma once

#include "platform/FilePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a journal: the unsaved pages of one run of the program, each with its place in
// the tab order, its file's name (none for a page without a name) and its text as Save would
// write it. A journal that was cut short or changed by anything but this writer is refused as a
// whole, never half read.
namespace documents::journal {

struct Page
{
    std::int32_t place = 0;  // index in the tab order; 0 is the main page
    platform::FilePath path; // the file system's bytes; empty for a page without a name
    std::string bytes;       // CP932 with CR LF, byte for byte as Save writes them
};

// A page to be written: its text is only looked at.
struct PageView
{
    std::int32_t place = 0;
    platform::FilePath path;
    std::string_view bytes;
};

// The journal's bytes for the pages, which are in tab order.
std::string encode(const std::vector<PageView> &pages);
// The pages of a whole journal in tab order, or none when it is not one this writer made whole.
std::optional<std::vector<Page>> decode(std::string_view journal);

} // namespace documents::journal
