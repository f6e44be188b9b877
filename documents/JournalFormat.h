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
//
// A journal is either one file holding every page (what encode() makes) or an index of the
// pages, each page's text in a file of its own under a key (encodeIndex(), encodePage()), so
// that a change to one page rewrites that page alone. Both are read.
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

// A page of an index: its text is in the page file of `key`.
struct IndexEntry
{
    std::int32_t place = 0;
    platform::FilePath path;
    std::uint64_t key = 0;

    bool operator==(const IndexEntry &) const = default;
};

// Whether the journal's bytes are an index (else they hold the pages themselves).
bool isIndex(std::string_view journal);
// The index's bytes for the pages, which are in tab order.
std::string encodeIndex(const std::vector<IndexEntry> &pages);
// The pages of a whole index in tab order, or none.
std::optional<std::vector<IndexEntry>> decodeIndex(std::string_view index);

// A page file is the text between a head and a tail, so that a large text is written as it is,
// not copied into one buffer first.
struct PageFile
{
    std::string head;
    std::string tail;
};
PageFile encodePage(std::string_view text);
// The text of a whole page file, or none.
std::optional<std::string_view> decodePage(std::string_view file);

} // namespace documents::journal
