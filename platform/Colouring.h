#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

// What the source editor needs to colour a language: the spans of one line, given the state the
// line before left, and the colours of a scheme. The editor scans lines only as they come into
// view or are needed for a bracket, carrying the state from line to line.
namespace platform::colouring {

enum class Kind : std::uint8_t {
    Keyword,
    String,
    Character,
    Number,
    Comment,
    DocComment,
    Annotation,
};
inline constexpr int kKinds = 7;

// Characters [start, start + length) of a line are of `kind`. Text outside every span is plain,
// and only there does a bracket count as one.
struct Span
{
    int start = 0;
    int length = 0;
    Kind kind = Kind::Keyword;
};

class Scanner
{
public:
    virtual ~Scanner() = default;
    // Scans `line`, which begins in `state` (0 at the start of a text), appends its spans in
    // order to `spans` when it is given, and returns the state the line leaves for the next.
    // States are 0 to 127.
    virtual int scan(QStringView line, int state, std::vector<Span> *spans) const = 0;
};

// A colour scheme's colours, as colour values (0x00BBGGRR). Plain text keeps the editor's text
// colour.
struct Palette
{
    std::array<std::int32_t, kKinds> kinds{};
    std::int32_t lineNumber = 0;      // the margin's line numbers
    std::int32_t caretLineNumber = 0; // the number of the caret's line
    std::int32_t margin = 0;          // the margin's background
    std::int32_t caretLine = 0;       // the caret line's background
    std::int32_t bracketMatch = 0;    // background of a bracket beside the caret and its partner
    std::int32_t bracketError = 0;    // background of a bracket that has no partner
    std::int32_t errorMark = 0;       // the margin's mark of a line with a compile error
    std::int32_t warningMark = 0;     // a check's warning: its mark and its underline

    std::int32_t kind(Kind k) const { return kinds[std::size_t(k)]; }
};

} // namespace platform::colouring
