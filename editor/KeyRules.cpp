/*
 * Helpers for the editor's key handling and status panels: each computes a text or a count from
 * the editor or a line's bytes, and Keys applies the result.
 */
#include "editor/KeyRules.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

#include <algorithm>
#include <cstdio>

namespace editor {

std::string CaretPosText(const platform::SourceRichEd &editor)
{
    int line = 0;
    std::int64_t column = 0;
    editor.caretLineColumn(line, column);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%8d:%4lld", line + 1, static_cast<long long>(column + 1));
    return buffer;
}

std::string InsertModeText(int key, bool insertMode)
{
    if (key != platform::vk::Insert)
        return {};
    // The text names the mode being switched to, because Keys shows it and only then flips its
    // flag.
    return insertMode ? "上書き"_sj : "挿入"_sj;
}

std::string MakeSpaces(int n)
{
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

std::string IndentAfterEnter(const std::string &line)
{
    std::size_t blanks = 0;
    // Only spaces count, so a leading tab ends the indent: "\t x" gives a bare CR LF.
    while (blanks < line.size() && line[blanks] == ' ')
        ++blanks;
    return "\r\n" + std::string(blanks, ' ');
}

std::size_t OutdentStep(const std::string &before, int tabPos)
{
    if (before.empty() || before.find_first_not_of(" \t") != std::string::npos)
        return 0;
    if (before.back() == '\t')
        return 1;
    // The spaces after the last tab form the step: "\t  " with tabPos 4 gives 2, six spaces give
    // 4, and a negative tabPos gives 0.
    const std::size_t lastTab = before.find_last_not_of(' ');
    const std::size_t spaces = lastTab == std::string::npos ? before.size()
                                                            : before.size() - lastTab - 1;
    return std::min(spaces, std::size_t(std::max(tabPos, 0)));
}

} // namespace editor
