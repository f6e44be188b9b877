/*
 * Lines are views into the given text, so the text must outlive the vector OutputLines returns.
 */
#include "toolchain/OutputLines.h"

#include <algorithm>

namespace toolchain {

bool NextLine(std::string_view text, std::size_t &at, std::string_view &line, LineBreaks breaks)
{
    // An empty text, or the position after a final break, ends here without an extra empty line.
    if (at >= text.size())
        return false;
    const std::size_t end = std::min(breaks == LineBreaks::AnyOfCrLf
                                         ? text.find_first_of("\r\n", at)
                                         : text.find('\n', at),
                                     text.size());
    line = text.substr(at, end - at);
    // CR LF is one break in both modes. In LfOrCrLf the search stops at the LF and the CR is
    // removed below, so "a\r\nb" gives "a" and "b" either way.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        at = end + 2;
    else
        at = end + 1;
    if (breaks == LineBreaks::LfOrCrLf && line.ends_with('\r'))
        line.remove_suffix(1);
    return true;
}

std::vector<std::string_view> OutputLines(std::string_view text, LineBreaks breaks)
{
    std::vector<std::string_view> lines;
    std::string_view line;
    for (std::size_t at = 0; NextLine(text, at, line, breaks);)
        lines.push_back(line);
    return lines;
}

} // namespace toolchain
