#pragma once

#include <string>

namespace platform {
class SourceRichEd;
}

namespace editor {

// The editor's key rules and status texts.

// Panel 0's caret text: "%8d:%4d" of the line and byte column of the end of the selection.
std::string CaretPosText(const platform::SourceRichEd &editor);
// Panel 2's text after a key: empty unless the key is Insert.
std::string InsertModeText(int key, bool insertMode);
// n blanks; empty for n <= 0.
std::string MakeSpaces(int n);
// What Enter inserts on `line`: CR LF and one blank per leading blank of the line.
std::string IndentAfterEnter(const std::string &line);
// How many bytes before a typed "}" one indent step takes away: 0 unless `before`, the line's
// text before it, is blanks only; then the tab that ends it, or up to tabPos spaces.
std::size_t OutdentStep(const std::string &before, int tabPos);

} // namespace editor
