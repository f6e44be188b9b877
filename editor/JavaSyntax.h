#pragma once

#include "platform/Colouring.h"

#include <cstdint>

// Java as the editor colours it: keywords, literals (strings, text blocks, characters, numbers),
// comments (line, block, Javadoc) and annotations, and the colours of the white and navy schemes.
namespace editor {

class JavaScanner final : public platform::colouring::Scanner
{
public:
    // What a line leaves open for the next one.
    enum State : int { Code = 0, BlockComment = 1, DocComment = 2, TextBlock = 3 };

    int scan(QStringView line,
             int state,
             std::vector<platform::colouring::Span> *spans) const override;
};

// A reserved word of Java, or one of the literals true, false and null.
bool IsJavaKeyword(QStringView word);

// The schemes' colours, each chosen to read at 4.5:1 or more against its background: the white
// scheme's on white, the navy scheme's on navy with yellow text.
platform::colouring::Palette WhitePalette();
platform::colouring::Palette NavyPalette();

} // namespace editor
