#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A process's output cut into lines, the one way every reader of the toolchain cuts it.
namespace toolchain {

enum class LineBreaks {
    LfOrCrLf, // LF ends a line, and a CR just before it is no part of the line
    AnyOfCrLf // CR LF, LF, and a lone CR too (javac's output, as the pane shows it)
};

// The line that begins at `at` in `text`, without its break, and `at` moved past the break;
// false at the end of the text. A final line break gives no empty line after it.
bool NextLine(std::string_view text, std::size_t &at, std::string_view &line, LineBreaks breaks);

// Every line of `text`, as NextLine reads them.
std::vector<std::string_view> OutputLines(std::string_view text, LineBreaks breaks);

} // namespace toolchain
