#include "platform/LineStates.h"

#include "platform/LineMarks.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace platform::doctext {

namespace {

const char *const kName = "quorva-line-states";

// How far apart the lines of one change may be for a mark in it to look for its line's text.
constexpr int kMarkSearch = 64;

// The marks of a change of lines [first, lastOld] into [first, lastNew], the lines after it
// moved by `delta`: a mark of the stretch stays only on a line that still reads as the marked
// one (a line break typed before or after it moved it), not on one that was edited.
template<typename Mark>
void moveMarks(std::map<int, Mark> &marks,
               QTextBlock firstBlock,
               int first,
               int lastOld,
               int lastNew,
               int delta)
{
    if (marks.empty())
        return;
    std::map<int, Mark> moved;
    for (auto &[line, mark] : marks) {
        if (line < first) {
            moved.emplace(line, std::move(mark));
        } else if (line > lastOld) {
            moved.emplace(line + delta, std::move(mark));
        } else if (lastNew - first < kMarkSearch) {
            QTextBlock block = firstBlock;
            for (int i = first; i <= lastNew && block.isValid(); ++i, block = block.next()) {
                if (!moved.contains(i) && block.text() == mark.lineText) {
                    moved.emplace(i, std::move(mark));
                    break;
                }
            }
        }
    }
    marks.swap(moved);
}

} // namespace

LineStates::LineStates(QTextDocument *document)
    : QObject(document)
    , m_doc(document)
{
    setObjectName(QLatin1String(kName));
    reset();
    connect(m_doc, &QTextDocument::contentsChange, this, &LineStates::onChange);
}

LineStates *LineStates::of(const QTextDocument *document)
{
    auto *states = document->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    if (states)
        return static_cast<LineStates *>(states);
    return new LineStates(const_cast<QTextDocument *>(document));
}

void LineStates::reset()
{
    m_count = m_doc->blockCount();
    m_lines.assign(std::size_t(m_count), Line{});
    m_chunks.assign(std::size_t((m_count + kChunk - 1) / kChunk), Chunk{});
    m_valid = 0;
}

void LineStates::forgetChunks(int first, int last)
{
    const int chunks = int(m_chunks.size());
    for (int k = std::max(0, first / kChunk); k <= last / kChunk && k < chunks; ++k)
        m_chunks[std::size_t(k)].known = false;
}

void LineStates::onChange(int position, int /*removed*/, int added)
{
    ++m_changes;
    QTextBlock firstBlock = m_doc->findBlock(position);
    if (!firstBlock.isValid())
        firstBlock = m_doc->lastBlock();
    QTextBlock lastBlock = m_doc->findBlock(position + added);
    if (!lastBlock.isValid())
        lastBlock = m_doc->lastBlock();
    const int count = m_doc->blockCount();
    const int first = firstBlock.blockNumber();
    const int lastNew = lastBlock.blockNumber();
    const int delta = count - m_count;
    // The lines after the change are those after lastOld before it, moved by delta.
    const int lastOld = lastNew - delta;
    if (lastOld < first || lastOld >= int(m_lines.size())) {
        // Not a change of one stretch of lines as the document reports changes: start afresh.
        std::map<int, Mark> none;
        m_marks.swap(none);
        std::map<int, CheckMark> noChecks;
        m_checkMarks.swap(noChecks);
        reset();
        // A breakpoint is the user's own: it stays on a line the text still has.
        m_breakpoints.erase(m_breakpoints.lower_bound(count), m_breakpoints.end());
        return;
    }
    // The lines of the stretch keep their colours until they are coloured again.
    bool formatted = false;
    for (int i = first; i <= lastOld; ++i)
        formatted = formatted || m_lines[std::size_t(i)].formatted;
    // A change within lines leaves the lines after it where they are: in a text of a hundred
    // thousand lines, moving them all costs more than the keystroke.
    if (delta != 0) {
        const auto begin = m_lines.begin();
        m_lines.erase(begin + first, begin + lastOld + 1);
        m_lines.insert(m_lines.begin() + first, std::size_t(lastNew - first + 1), Line{});
        m_chunks.resize(std::size_t((count + kChunk - 1) / kChunk));
        forgetChunks(first, count - 1); // the lines after the change are in other chunks now
    } else {
        std::fill(m_lines.begin() + first, m_lines.begin() + lastNew + 1, Line{});
        forgetChunks(first, lastNew);
    }
    for (int i = first; i <= lastNew; ++i)
        m_lines[std::size_t(i)].formatted = formatted;
    m_count = count;
    m_valid = std::min(m_valid, first);

    if (!m_breakpoints.empty()) {
        m_breakpoints = linemarks::follow(m_breakpoints, {first, lastOld, lastNew}, [&](int line) {
            return m_doc->findBlockByNumber(line).text();
        });
    }
    moveMarks(m_marks, firstBlock, first, lastOld, lastNew, delta);
    moveMarks(m_checkMarks, firstBlock, first, lastOld, lastNew, delta);
}

void LineStates::ensure(int last, const colouring::Scanner *scanner)
{
    if (scanner != m_scanner) {
        m_scanner = scanner;
        m_valid = 0;
        for (Line &line : m_lines) {
            line.in = -1;
            line.bracketsKnown = false;
        }
        forgetChunks(0, int(m_lines.size()) - 1);
    }
    if (!scanner)
        return;
    last = std::min(last, int(m_lines.size()) - 1);
    if (last < m_valid)
        return;
    int state = m_valid == 0 ? 0 : m_lines[std::size_t(m_valid - 1)].out;
    QTextBlock block = m_doc->findBlockByNumber(m_valid);
    for (int i = m_valid; i <= last && block.isValid(); ++i, block = block.next()) {
        Line &line = m_lines[std::size_t(i)];
        if (line.in != state) {
            line.in = std::int8_t(state);
            line.out = std::int8_t(state);
            if (block.length() <= kLongestScanned) {
                line.out = std::int8_t(scanner->scan(block.text(), state, nullptr));
                ++m_scanned;
            }
            line.generation = 0;
            if (line.bracketsKnown) {
                line.bracketsKnown = false;
                forgetChunks(i, i);
            }
        }
        state = line.out;
    }
    m_valid = last + 1;
}

int LineStates::stateAt(int line) const
{
    if (line < 0 || line >= int(m_lines.size()))
        return 0;
    return std::max<int>(0, m_lines[std::size_t(line)].in);
}

int LineStates::bracketDirection(QChar c)
{
    switch (c.unicode()) {
    case u'(':
    case u'[':
    case u'{':
        return 1;
    case u')':
    case u']':
    case u'}':
        return -1;
    default:
        return 0;
    }
}

const LineStates::Brackets &LineStates::brackets(int number, const colouring::Scanner *scanner)
{
    ensure(number, scanner);
    Line &line = m_lines.at(std::size_t(number));
    if (line.bracketsKnown)
        return line.brackets;
    line.bracketsKnown = true;
    Brackets &b = line.brackets;
    b = {};
    const QTextBlock block = m_doc->findBlockByNumber(number);
    if (!block.isValid() || block.length() > kLongestScanned)
        return b;
    b.scanned = true;
    const QString text = block.text();
    m_spans.clear();
    if (scanner)
        scanner->scan(text, std::max<int>(0, line.in), &m_spans);
    // Openers minus closers from the line's start: its least is the most closers in excess of
    // openers that a start of the line holds, and net minus it the most openers in excess that
    // an end of the line holds. Only plain text, between the spans, counts.
    int sum = 0;
    int least = 0;
    auto span = m_spans.cbegin();
    for (int i = 0; i < text.size(); ++i) {
        while (span != m_spans.cend() && span->start + span->length <= i)
            ++span;
        if (span != m_spans.cend() && span->start <= i)
            continue;
        sum += bracketDirection(text[i]);
        least = std::min(least, sum);
    }
    b.net = sum;
    b.mostClosing = -least;
    b.mostOpening = sum - least;
    return b;
}

const LineStates::Brackets &LineStates::chunk(int k, const colouring::Scanner *scanner)
{
    const int first = k * kChunk;
    const int last = std::min(first + kChunk, int(m_lines.size())) - 1;
    ensure(last, scanner); // may find lines of the chunk starting in another state
    Chunk &c = m_chunks[std::size_t(k)];
    if (c.known)
        return c.brackets;
    // Read forward, a line holds the partner when its closers in excess outnumber the depth
    // left after the lines before it; read backward, likewise with its openers and the lines
    // after it.
    Brackets sum;
    sum.scanned = true;
    for (int n = first; n <= last; ++n) {
        const Brackets &b = brackets(n, scanner);
        if (!b.scanned) {
            sum.scanned = false;
            break;
        }
        sum.mostClosing = std::max(sum.mostClosing, b.mostClosing - sum.net);
        sum.mostOpening = std::max(b.mostOpening, sum.mostOpening + b.net);
        sum.net += b.net;
    }
    c.known = true;
    c.brackets = sum;
    return c.brackets;
}

int LineStates::passLines(int from, int dir, int &depth, int limit, const colouring::Scanner *scanner)
{
    const int count = int(m_lines.size());
    for (int n = from, passed = 0; passed < limit; n += dir, ++passed) {
        if (n < 0 || n >= count)
            return -1;
        // A whole chunk ahead within the limit is passed at once when its summary shows no
        // partner in it.
        const bool chunkStart = dir > 0 ? n % kChunk == 0 : n % kChunk == kChunk - 1;
        if (chunkStart && passed + kChunk <= limit && (dir < 0 || n + kChunk <= count)) {
            const Brackets &c = chunk(n / kChunk, scanner);
            if (c.scanned && (dir > 0 ? c.mostClosing : c.mostOpening) <= depth) {
                depth += dir > 0 ? c.net : -c.net;
                n += dir * (kChunk - 1);
                passed += kChunk - 1;
                continue;
            }
        }
        const Line &line = m_lines[std::size_t(n)];
        // Lines passed before keep their summaries: no call per line for them.
        const Brackets &b = line.bracketsKnown && n < m_valid && scanner == m_scanner
                                ? line.brackets
                                : brackets(n, scanner);
        if (!b.scanned)
            return -2;
        if ((dir > 0 ? b.mostClosing : b.mostOpening) > depth)
            return n;
        depth += dir > 0 ? b.net : -b.net;
    }
    return -2;
}

void LineStates::restyle(int line)
{
    if (line >= 0 && line < int(m_lines.size()))
        m_lines[std::size_t(line)].generation = 0;
}

int LineStates::colour(int first,
                       int last,
                       const colouring::Scanner *scanner,
                       const std::array<QTextCharFormat, colouring::kKinds> *formats,
                       std::uint32_t generation)
{
    last = std::min(last, int(m_lines.size()) - 1);
    if (first < 0 || first > last)
        return 0;
    ensure(last, scanner);
    std::vector<colouring::Span> spans;
    QList<QTextLayout::FormatRange> ranges;
    int from = -1;
    int to = -1;
    int done = 0;
    QTextBlock block = m_doc->findBlockByNumber(first);
    for (int i = first; i <= last && block.isValid(); ++i, block = block.next()) {
        Line &line = m_lines[std::size_t(i)];
        if (line.generation == generation)
            continue;
        line.generation = generation;
        spans.clear();
        ranges.clear();
        if (scanner && formats && block.length() <= kLongestScanned) {
            scanner->scan(block.text(), std::max<int>(0, line.in), &spans);
            for (const colouring::Span &span : spans) {
                QTextLayout::FormatRange range;
                range.start = span.start;
                range.length = span.length;
                range.format = (*formats)[std::size_t(span.kind)];
                ranges.push_back(range);
            }
        }
        QTextLayout *layout = block.layout();
        // Text being composed in an input method sits inside the line's layout with formats of
        // its own, which stay; the colours after it move by its length.
        const int preeditStart = layout->preeditAreaPosition();
        const int preeditLength = int(layout->preeditAreaText().size());
        if (preeditLength > 0) {
            for (QTextLayout::FormatRange &range : ranges) {
                if (range.start >= preeditStart)
                    range.start += preeditLength;
                else if (range.start + range.length > preeditStart)
                    range.length += preeditLength;
            }
            for (const QTextLayout::FormatRange &own : layout->formats()) {
                if (own.start >= preeditStart
                    && own.start + own.length <= preeditStart + preeditLength)
                    ranges.push_back(own);
            }
        }
        if (ranges.isEmpty() && !line.formatted)
            continue;
        layout->setFormats(ranges);
        line.formatted = !ranges.isEmpty();
        if (from < 0)
            from = block.position();
        to = block.position() + block.length();
        ++done;
    }
    if (from >= 0) {
        // The layouts of these lines are made anew at the paint that comes; colours change no
        // line's size, so no view needs to hear about it.
        const QSignalBlocker quiet(m_doc->documentLayout());
        m_doc->markContentsDirty(from, to - from);
    }
    m_coloured += done;
    return done;
}

} // namespace platform::doctext
