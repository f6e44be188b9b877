#pragma once

#include "platform/Colouring.h"

#include <QObject>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class QTextDocument;

// What the source editor keeps with each line of a document besides its text: the scanner's
// state at the line's start and end, whether the colours on the line are current, and the line's
// compile error mark. Used by the editor's own files only.
namespace platform::doctext {

class LineStates : public QObject
{
public:
    explicit LineStates(QTextDocument *document);
    static LineStates *of(const QTextDocument *document);

    // Lines longer than this are neither scanned nor coloured: the lines after one are scanned
    // as if it opened and closed nothing. Scanning a line of millions of characters on every
    // keystroke in it would cost more than its colours are worth.
    static constexpr int kLongestScanned = 1 << 16;

    // Brings the states of lines [0, last] up to date with `scanner`, scanning only lines whose
    // text or starting state changed since they were last scanned.
    void ensure(int last, const colouring::Scanner *scanner);
    // The state line `line` starts in; valid after ensure(line).
    int stateAt(int line) const;
    // Lines [0, scannedUpTo()) have their states up to date (for the scanner last ensured with).
    int scannedUpTo() const { return m_valid; }
    int lines() const { return int(m_lines.size()); }

    // Gives lines [first, last] the colours of `generation` (none when `formats` is null), each
    // line only once per generation; returns the number of lines whose colours were set.
    int colour(int first,
               int last,
               const colouring::Scanner *scanner,
               const std::array<QTextCharFormat, colouring::kKinds> *formats,
               std::uint32_t generation);
    // The colours of `line` are set again at the next colour() that reaches it.
    void restyle(int line);

    // The brackets of a line outside strings, characters and comments, summed up so that a
    // search for a partner passes the line without reading it: `net` openers minus closers; the
    // most closers in excess of openers in any start of the line, and the most openers in excess
    // of closers in any end of it. Not `scanned` when the line is too long to be scanned.
    struct Brackets
    {
        bool scanned = false;
        int net = 0;
        int mostClosing = 0;
        int mostOpening = 0;
    };
    // Kept until the line or the state it starts in changes.
    const Brackets &brackets(int line, const colouring::Scanner *scanner);
    // Passes lines from `from` on in direction `dir` (+1 or -1), at most `limit` of them, while
    // their summaries show no partner for a search `depth` brackets deep, which it updates: the
    // line that holds the partner; -1 past the text's edge; -2 when the limit or a line too long
    // to be scanned ends the search.
    int passLines(int from, int dir, int &depth, int limit, const colouring::Scanner *scanner);
    // +1 for an opening bracket, -1 for a closing one, 0 for anything else.
    static int bracketDirection(QChar c);

    struct Mark
    {
        QString lineText; // the line's text when it was marked
        QString message;
    };
    // Marks by line; a mark goes when its line is edited, and moves with the line otherwise.
    const std::map<int, Mark> &marks() const { return m_marks; }
    void setMarks(std::map<int, Mark> marks) { m_marks = std::move(marks); }
    // Breakpoints by line, each with its line's text; they follow their lines through edits
    // (platform::linemarks::follow) and stay on a line that is edited.
    const std::map<int, QString> &breakpoints() const { return m_breakpoints; }
    void setBreakpoints(std::map<int, QString> lines) { m_breakpoints = std::move(lines); }

    // A check's marks of a line, which come and go as compile marks do: an error or warning
    // each, the stretch of the line it underlines (characters), its words for the tool tip.
    struct Underline
    {
        int start = 0;
        int length = 0;
        bool error = true;
        QString message;
    };
    struct CheckMark
    {
        QString lineText; // the line's text when it was marked
        std::vector<Underline> underlines;
    };
    const std::map<int, CheckMark> &checkMarks() const { return m_checkMarks; }
    void setCheckMarks(std::map<int, CheckMark> marks) { m_checkMarks = std::move(marks); }
    // Changes of the text so far: a text with the same count has not changed.
    std::uint64_t changes() const { return m_changes; }

    std::int64_t scannedLines() const { return m_scanned; }
    std::int64_t colouredLines() const { return m_coloured; }

private:
    struct Line
    {
        std::int8_t in = -1; // the state the line was scanned from; -1: not scanned
        std::int8_t out = 0;
        bool formatted = false; // the line's layout carries colours
        bool bracketsKnown = false;
        std::uint32_t generation = 0; // of the colours set; 0: none current
        Brackets brackets;
    };

    void onChange(int position, int removed, int added);
    void reset();
    // A stretch of kChunk lines summed up like one line, so that a search passes it at once.
    static constexpr int kChunk = 64;
    struct Chunk
    {
        bool known = false;
        Brackets brackets; // mostClosing and mostOpening of the stretch read as one line
    };
    // The summary of chunk k, worked out from its lines' when it is not known; not `scanned`
    // when a line of it is too long to be scanned.
    const Brackets &chunk(int k, const colouring::Scanner *scanner);
    // Lines [first, last] have new summaries: the chunks holding them are worked out anew.
    void forgetChunks(int first, int last);

    QTextDocument *const m_doc;
    std::vector<Line> m_lines;
    std::vector<Chunk> m_chunks; // one for each kChunk lines, the last one partial
    int m_count = 1;             // lines when the last change was seen
    int m_valid = 0;             // lines [0, m_valid) have their states up to date
    const colouring::Scanner *m_scanner = nullptr;
    std::map<int, Mark> m_marks;
    std::map<int, QString> m_breakpoints;
    std::map<int, CheckMark> m_checkMarks;
    std::uint64_t m_changes = 0;
    std::vector<colouring::Span> m_spans; // reused by brackets()
    std::int64_t m_scanned = 0;
    std::int64_t m_coloured = 0;
};

} // namespace platform::doctext
