#include "editor/KeyRules.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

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
    return insertMode ? "上書き"_sj : "挿入"_sj;
}

std::string MakeSpaces(int n)
{
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

std::string IndentAfterEnter(const std::string &line)
{
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ')
        ++blanks;
    return "\r\n" + std::string(blanks, ' ');
}

} // namespace editor
