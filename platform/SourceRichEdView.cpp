// What the source editor shows besides the text: the margin with the line numbers and the marks
// of compile errors, the colours of a language, the caret line's highlight and the partner of a
// bracket beside the caret. The colours are worked out only for the lines about to be painted.
#include "platform/SourceRichEd.h"

#include "platform/SourceRichEdPrivate.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace platform {

namespace {

// Lines the partner of a bracket is looked for in, either way; past them, no partner is shown
// and the bracket is not called unmatched either.
constexpr int kBracketSearch = 10000;

// How long the editor scans the lines below at a time before it lets the events waiting in.
constexpr int kScanSlice = 4;
// Lines scanned between two looks at the clock.
constexpr int kScanStep = 1000;

std::uint32_t nextGeneration()
{
    static std::uint32_t last = 0;
    if (++last == 0) // 0 stands for colours that are not current
        ++last;
    return last;
}

int bracketDirection(QChar c)
{
    return LineStates::bracketDirection(c);
}

QChar partnerOf(QChar c)
{
    switch (c.unicode()) {
    case u'(':
        return u')';
    case u')':
        return u'(';
    case u'[':
        return u']';
    case u']':
        return u'[';
    case u'{':
        return u'}';
    default:
        return u'{';
    }
}

// Whether character i of a line lies outside every span: only there is a bracket one.
bool plainAt(const std::vector<colouring::Span> &spans, int i)
{
    for (const colouring::Span &span : spans) {
        if (i < span.start)
            return true;
        if (i < span.start + span.length)
            return false;
    }
    return true;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

void SourceRichEd::Margin::paintEvent(QPaintEvent *event)
{
    Private &d = *e->d;
    // The lines about to be shown take their colours before anything lays them out.
    d.colourVisible();
    const colouring::Palette &palette = d.palette();
    QPainter painter(this);
    painter.fillRect(event->rect(), colors::toQColor(palette.margin));

    if (!m_fonts || m_fonts->font != e->font()) {
        m_fonts.emplace(e->font());
        m_numbers.clear();
    }
    const QFont &font = m_fonts->font;
    const QFont &caretFont = m_fonts->caretFont;
    const QFontMetricsF &metrics = m_fonts->metrics;
    const int caret = e->textCursor().blockNumber();
    const std::map<int, LineStates::Mark> &marks = d.states()->marks();
    const std::map<int, QString> &breakpoints = d.states()->breakpoints();
    const std::map<int, LineStates::CheckMark> &checks = d.states()->checkMarks();
    const qreal markWidth = d.errorMarks || !breakpoints.empty() ? metrics.height() : 0;
    const QTextBlock executionLine = d.shownLine(d.executionMark);
    const qreal right = width() - metrics.horizontalAdvance(QLatin1Char(' ')) / 2;

    QTextBlock block = e->firstVisibleBlock();
    qreal top = e->blockBoundingGeometry(block).translated(e->contentOffset()).top();
    if (m_numbers.size() > 1000)
        m_numbers.clear(); // only what is shown is worth keeping
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal height = e->blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= event->rect().top()) {
            const int number = block.blockNumber();
            const QTextLine row = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0)
                                                                  : QTextLine();
            const qreal rowHeight = row.isValid() ? row.height() : metrics.height();
            const qreal baseline = top
                                   + (row.isValid() ? row.y() + row.ascent() : metrics.ascent());
            if (breakpoints.contains(number)) {
                // Larger than an error mark and ringed, so that an error mark drawn on it still
                // reads as a breakpoint.
                const qreal size = metrics.height() * 0.8;
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(128, 0, 0), 1));
                painter.setBrush(QColor(224, 0, 0));
                painter.drawEllipse(QRectF((markWidth - size) / 2,
                                           top + row.y() + (rowHeight - size) / 2,
                                           size,
                                           size));
                painter.restore();
            }
            if (block == executionLine) {
                // An arrow pointing at the line, over the breakpoint's dot.
                const qreal size = metrics.height() * 0.7;
                const qreal left = (markWidth - size) / 2;
                const qreal middle = top + row.y() + rowHeight / 2;
                const QPointF arrow[] = {{left, middle - size / 4},
                                         {left + size / 2, middle - size / 4},
                                         {left + size / 2, middle - size / 2},
                                         {left + size, middle},
                                         {left + size / 2, middle + size / 2},
                                         {left + size / 2, middle + size / 4},
                                         {left, middle + size / 4}};
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(96, 80, 0), 1));
                painter.setBrush(QColor(255, 214, 0));
                painter.drawPolygon(arrow, 7);
                painter.restore();
            }
            const auto check = d.errorMarks ? checks.find(number) : checks.end();
            // A check's error is marked as a compile's; a line with warnings alone has a ring.
            const bool checkError = check != checks.end()
                                    && std::any_of(check->second.underlines.begin(),
                                                   check->second.underlines.end(),
                                                   [](const auto &u) { return u.error; });
            if (d.errorMarks && (marks.contains(number) || check != checks.end())) {
                const qreal size = metrics.height() * 0.6;
                const QRectF dot((markWidth - size) / 2,
                                 top + row.y() + (rowHeight - size) / 2,
                                 size,
                                 size);
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                if (marks.contains(number) || checkError) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(colors::toQColor(palette.errorMark));
                    painter.drawEllipse(dot);
                } else {
                    const qreal ring = std::max<qreal>(1.5, size / 5);
                    painter.setPen(QPen(colors::toQColor(palette.warningMark), ring));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawEllipse(dot.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
                }
                painter.restore();
            }
            if (d.lineNumbers) {
                // A number keeps its laid-out text while it is shown: a keystroke repaints the
                // number beside it, a scroll all of them.
                const bool atCaret = number == caret;
                QStaticText &text = m_numbers[atCaret ? -1 - number : number];
                if (text.text().isEmpty()) {
                    text.setText(QString::number(number + 1));
                    text.setTextFormat(Qt::PlainText);
                    text.setPerformanceHint(QStaticText::AggressiveCaching);
                    text.prepare(QTransform(), atCaret ? caretFont : font);
                }
                painter.setFont(atCaret ? caretFont : font);
                painter.setPen(
                    colors::toQColor(atCaret ? palette.caretLineNumber : palette.lineNumber));
                const qreal ascent = (atCaret ? m_fonts->caretMetrics : metrics).ascent();
                painter.drawStaticText(QPointF(right - text.size().width(), baseline - ascent),
                                       text);
            }
        }
        top += height;
        block = block.next();
    }
}

QTextBlock SourceRichEd::Margin::lineAt(int y) const
{
    QTextBlock block = e->firstVisibleBlock();
    qreal top = e->blockBoundingGeometry(block).translated(e->contentOffset()).top();
    while (block.isValid() && top <= y) {
        const qreal bottom = top + e->blockBoundingRect(block).height();
        if (y < bottom)
            return block;
        top = bottom;
        block = block.next();
    }
    return {};
}

bool SourceRichEd::Margin::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const Private &d = *e->d;
    const QTextBlock block = lineAt(help->pos().y());
    const auto &marks = d.states()->marks();
    const auto mark = block.isValid() ? marks.find(block.blockNumber()) : marks.end();
    QString text = mark != marks.end() ? mark->second.message : QString();
    if (block.isValid()) {
        const QString checked = d.checkMessage(block.blockNumber(), -1);
        if (!checked.isEmpty() && checked != text)
            text = text.isEmpty() ? checked : text + QStringLiteral("\n\n") + checked;
    }
    if (d.errorMarks && !text.isEmpty()) {
        QToolTip::showText(help->globalPos(), text, this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void SourceRichEd::Margin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QTextBlock block = lineAt(int(event->position().y()));
    if (block.isValid())
        e->toggleBreakpoint(block.blockNumber());
    event->accept();
}

// The editor's side.

const colouring::Palette &SourceRichEd::Private::palette() const
{
    if (!hasPalettes) {
        // Without a scheme of its own the editor derives one from its colours.
        colouring::Palette &derived = derivedPalette;
        const QColor base = colors::toQColor(color);
        const QColor text = colors::toQColor(fontColor);
        derived.lineNumber = derived.caretLineNumber = colors::fromQColor(text);
        derived.margin = colors::fromQColor(mix(base, text, 0.06));
        derived.caretLine = colors::fromQColor(mix(base, text, 0.06));
        derived.bracketMatch = colors::fromQColor(mix(base, QColor(0, 160, 0), 0.3));
        derived.bracketError = derived.errorMark = colors::fromQColor(
            mix(base, QColor(220, 0, 0), 0.5));
        return derived;
    }
    return colors::toQColor(color).lightnessF() < 0.5 ? darkPalette : lightPalette;
}

void SourceRichEd::Private::restyle()
{
    generation = nextGeneration();
    const colouring::Palette &scheme = palette();
    for (std::size_t k = 0; k < formats.size(); ++k) {
        QTextCharFormat format;
        format.setForeground(colors::toQColor(scheme.kinds[k]));
        formats[k] = format;
    }
    updateHighlights();
    if (margin)
        margin->update();
    q->viewport()->update();
}

int SourceRichEd::Private::rowsShown() const
{
    // A line takes one row at least (more when wrapped), so this many lines cover the view.
    const qreal row = std::max<qreal>(1, QFontMetricsF(q->document()->defaultFont()).height());
    return int(q->viewport()->height() / row) + 2;
}

void SourceRichEd::Private::colourVisible()
{
    if (!scanner)
        return;
    const QTextBlock first = q->firstVisibleBlock();
    if (!first.isValid())
        return;
    states()->colour(first.blockNumber(),
                     first.blockNumber() + rowsShown(),
                     scanner.get(),
                     colouring && hasPalettes ? &formats : nullptr,
                     generation);
}

void SourceRichEd::Private::scanAheadLater()
{
    if (scanAheadDelay < 0)
        return;
    if (!scanTimer) {
        scanTimer = new QTimer(q);
        scanTimer->setSingleShot(true);
        QObject::connect(scanTimer, &QTimer::timeout, q, [this] { scanAhead(); });
    }
    scanTimer->start(scanAheadDelay);
}

void SourceRichEd::Private::scanAhead()
{
    if (!scanner)
        return;
    LineStates *lines = states();
    QElapsedTimer clock;
    clock.start();
    while (lines->scannedUpTo() < lines->lines()) {
        lines->ensure(lines->scannedUpTo() + kScanStep - 1, scanner.get());
        if (clock.elapsed() >= kScanSlice) {
            scanTimer->start(0);
            return;
        }
    }
}

void SourceRichEd::Private::findBracket()
{
    bracket = partner = -1;
    unmatched = false;
    if (!brackets)
        return;
    const QTextCursor cursor = q->textCursor();
    const QTextBlock block = cursor.block();
    if (block.length() > LineStates::kLongestScanned)
        return;
    const QString text = block.text();
    const int caret = cursor.position() - block.position();
    const auto isBracket = [&](int i) {
        return i >= 0 && i < text.size() && bracketDirection(text[i]) != 0;
    };
    if (!isBracket(caret) && !isBracket(caret - 1))
        return;

    LineStates *lines = states();
    std::vector<colouring::Span> spans;
    if (scanner) {
        lines->ensure(block.blockNumber(), scanner.get());
        scanner->scan(text, lines->stateAt(block.blockNumber()), &spans);
    }
    // The bracket after the caret comes first, then the one before it.
    int at = -1;
    if (isBracket(caret) && plainAt(spans, caret))
        at = caret;
    else if (isBracket(caret - 1) && plainAt(spans, caret - 1))
        at = caret - 1;
    if (at < 0)
        return;

    const QChar open = text[at];
    const int dir = bracketDirection(open);
    // Walks `lineText` from i in the search's direction; true when the partner is there.
    int depth = 0;
    const auto walk = [&](const QTextBlock &line, const QString &lineText, int i) {
        for (; i >= 0 && i < lineText.size(); i += dir) {
            const int d = bracketDirection(lineText[i]);
            if (d == 0 || !plainAt(spans, i))
                continue;
            if (d == dir) {
                ++depth;
            } else if (depth > 0) {
                --depth;
            } else {
                bracket = block.position() + at;
                partner = line.position() + i;
                unmatched = lineText[i] != partnerOf(open);
                return true;
            }
        }
        return false;
    };
    if (walk(block, text, at + dir))
        return;
    // The lines on the way are passed by their summaries, kept from one search to the next; only
    // the line that holds the partner is read.
    const int n = lines->passLines(block.blockNumber() + dir,
                                   dir,
                                   depth,
                                   kBracketSearch,
                                   scanner.get());
    if (n == -1) {
        bracket = block.position() + at;
        unmatched = true;
    }
    if (n < 0)
        return;
    const QTextBlock line = q->document()->findBlockByNumber(n);
    const QString lineText = line.text();
    spans.clear();
    if (scanner)
        scanner->scan(lineText, lines->stateAt(n), &spans);
    walk(line, lineText, dir > 0 ? 0 : int(lineText.size()) - 1);
}

void SourceRichEd::Private::updateHighlights()
{
    // A keystroke reports both a change of the text and a move of the caret: the highlights are
    // worked out once for the two.
    const HighlightsFor now{q->document(),
                            q->document()->revision(),
                            q->textCursor().position(),
                            generation,
                            brackets,
                            caretLine};
    if (now == highlightsFor)
        return;
    highlightsFor = now;
    QList<QTextEdit::ExtraSelection> selections;
    const colouring::Palette &scheme = palette();
    markCaretLine();
    keepCaretLineShaped();
    findBracket();
    for (const int position : {bracket, partner}) {
        if (position < 0)
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(q->document());
        mark.cursor.setPosition(position);
        mark.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        mark.format.setBackground(
            colors::toQColor(unmatched ? scheme.bracketError : scheme.bracketMatch));
        selections.push_back(mark);
    }
    q->setExtraSelections(selections);
}

QRect SourceRichEd::Private::lineRect(const QTextBlock &block) const
{
    if (!block.isValid() || !block.isVisible())
        return {};
    // Where a line is is worked out from the first line shown, line by line (each laid out on the
    // way): a line far from the view is not shown, and costs nothing to say so.
    const int first = q->firstVisibleBlock().blockNumber();
    if (block.blockNumber() < first - 1 || block.blockNumber() > first + rowsShown())
        return {};
    const QRectF r = q->blockBoundingGeometry(block).translated(q->contentOffset());
    return QRect(0, int(std::floor(r.top())), q->viewport()->width(), int(std::ceil(r.height())));
}

QTextBlock SourceRichEd::Private::shownLine(const QTextCursor &at) const
{
    // A null cursor has no document to ask for; one of another page has no place in this view.
    if (at.isNull() || at.document() != q->document())
        return {};
    return at.block();
}

void SourceRichEd::Private::markCaretLine()
{
    // The highlight is painted under the text by the editor itself rather than given to the
    // text as a full-width selection: a line with a selection is drawn by a slower path of the
    // text layout, and the caret's line is the one typed on.
    const QTextBlock now = caretLine ? q->textCursor().block() : QTextBlock();
    const QTextBlock before = shownLine(caretLineMark);
    if (now == before && !caretLineMark.isNull() == now.isValid())
        return;
    if (const QRect old = lineRect(before); !old.isEmpty())
        q->viewport()->update(old);
    if (now.isValid()) {
        caretLineMark = QTextCursor(now);
        q->viewport()->update(lineRect(now));
    } else {
        caretLineMark = QTextCursor();
    }
}

void SourceRichEd::Private::keepCaretLineShaped()
{
    // Qt shapes the glyphs of a line anew for every paint of it and every caret position asked
    // of it, unless the line's layout keeps them: the caret's line keeps them from its next
    // layout (the next keystroke on it) on. Any other line lets them go, as keeping them costs
    // some bytes for each character; long lines keep theirs in any case. A line that stops
    // keeping them lets them go at its next paint, which the caret leaving it brings when it is
    // shown; one not painted since is laid out again when the next line is left, so that no more
    // than one line holds glyphs it does not keep.
    const QTextBlock now = q->textCursor().block();
    const QTextBlock before = shownLine(shapedLine);
    if (now == before)
        return;
    if (before.isValid() && before.length() <= kKeptLayoutLength
        && before.layout()->cacheEnabled()) {
        before.layout()->setCacheEnabled(false);
        const QTextBlock waiting = shownLine(releasedLine);
        // (A change of its first character lays out that line alone.)
        if (waiting.isValid() && waiting != before && waiting != now && waiting.length() > 1
            && !waiting.layout()->cacheEnabled())
            q->document()->markContentsDirty(waiting.position(), 1);
        releasedLine = QTextCursor(before);
    }
    if (now.isValid())
        now.layout()->setCacheEnabled(true);
    if (now == shownLine(releasedLine))
        releasedLine = QTextCursor();
    shapedLine = QTextCursor(now);
}

int SourceRichEd::Private::marginWidth() const
{
    const bool markColumn = errorMarks || !states()->breakpoints().empty();
    if (!lineNumbers && !markColumn)
        return 0;
    const QFontMetricsF metrics(q->font());
    qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
    if (markColumn)
        width += metrics.height();
    if (lineNumbers)
        width += metrics.horizontalAdvance(QLatin1Char('9')) * marginDigits;
    return int(std::ceil(width));
}

void SourceRichEd::Private::placeMargin(int lines)
{
    if (!margin)
        return;
    // While a text loads, the document does not have its lines yet: the width the load chose
    // stays, as a change now would lay the whole text out again once it is in.
    if (lines < 0 && !loading)
        lines = q->document()->blockCount();
    if (lines >= 0)
        marginDigits = std::max(2, int(QString::number(lines).size()));
    const int width = marginWidth();
    if (q->viewportMargins().left() != width)
        q->setViewportMargins(width, 0, 0, 0);
    const QRect view = q->viewport()->geometry();
    margin->setGeometry(view.left() - width, view.top(), width, view.height());
    margin->setVisible(width > 0);
    margin->update();
}

// SourceRichEd

void SourceRichEd::paintEvent(QPaintEvent *event)
{
    d->colourVisible();
    if (d->caretLine) {
        const QRect line = d->lineRect(d->shownLine(d->caretLineMark)).intersected(event->rect());
        if (!line.isEmpty())
            QPainter(viewport()).fillRect(line, colors::toQColor(d->palette().caretLine));
    }
    if (const QRect line = d->lineRect(d->shownLine(d->executionMark)).intersected(event->rect());
        !line.isEmpty()) {
        // Yellow that the text reads on, on a light background or a dark one.
        const bool dark = colors::toQColor(d->color).lightnessF() < 0.5;
        QPainter(viewport()).fillRect(line, dark ? QColor(112, 96, 0) : QColor(255, 240, 128));
    }
    QPlainTextEdit::paintEvent(event);
    d->paintUnderlines(event->rect());
    // The line the caret left has been drawn, and let its glyphs go.
    if (d->lineRect(d->shownLine(d->releasedLine)).intersects(event->rect()))
        d->releasedLine = QTextCursor();
}

void SourceRichEd::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    d->placeMargin();
}

void SourceRichEd::setColouring(std::shared_ptr<const colouring::Scanner> scanner,
                                const colouring::Palette &lightBackground,
                                const colouring::Palette &darkBackground)
{
    d->scanner = std::move(scanner);
    d->lightPalette = lightBackground;
    d->darkPalette = darkBackground;
    d->hasPalettes = true;
    d->restyle();
    d->scanAheadLater();
}

bool SourceRichEd::lineNumbersShown() const
{
    return d->lineNumbers;
}

void SourceRichEd::setLineNumbersShown(bool shown)
{
    d->lineNumbers = shown;
    d->placeMargin();
}

bool SourceRichEd::colouringShown() const
{
    return d->colouring;
}

void SourceRichEd::setColouringShown(bool shown)
{
    if (d->colouring == shown)
        return;
    d->colouring = shown;
    d->restyle();
}

bool SourceRichEd::bracketsMatched() const
{
    return d->brackets;
}

void SourceRichEd::setBracketsMatched(bool matched)
{
    d->brackets = matched;
    d->updateHighlights();
}

bool SourceRichEd::caretLineShown() const
{
    return d->caretLine;
}

void SourceRichEd::setCaretLineShown(bool shown)
{
    d->caretLine = shown;
    d->updateHighlights();
}

bool SourceRichEd::errorMarksShown() const
{
    return d->errorMarks;
}

void SourceRichEd::setErrorMarksShown(bool shown)
{
    d->errorMarks = shown;
    d->placeMargin();
}

void SourceRichEd::setErrorMarks(QTextDocument *document, const std::vector<LineMark> &marks)
{
    std::map<int, LineStates::Mark> lines;
    for (const LineMark &mark : marks) {
        const QTextBlock block = document->findBlockByNumber(mark.line);
        if (!block.isValid())
            continue;
        LineStates::Mark &line = lines[mark.line];
        line.lineText = block.text();
        if (!line.message.isEmpty())
            line.message += QLatin1Char('\n');
        line.message += toQt(mark.text);
    }
    LineStates::of(document)->setMarks(std::move(lines));
    if (document == this->document() && d->margin)
        d->margin->update();
}

void SourceRichEd::clearErrorMarks(QTextDocument *document)
{
    setErrorMarks(document, {});
}

std::vector<SourceRichEd::LineMark> SourceRichEd::errorMarks(const QTextDocument *document)
{
    std::vector<LineMark> marks;
    for (const auto &[line, mark] : LineStates::of(document)->marks())
        marks.push_back({line, fromQt(mark.message)});
    return marks;
}

std::vector<int> SourceRichEd::breakpoints(const QTextDocument *document)
{
    std::vector<int> lines;
    for (const auto &[line, text] : LineStates::of(document)->breakpoints())
        lines.push_back(line);
    return lines;
}

void SourceRichEd::setBreakpoints(QTextDocument *document, const std::vector<int> &lines)
{
    std::map<int, QString> marked;
    for (const int line : lines) {
        const QTextBlock block = document->findBlockByNumber(line);
        if (block.isValid())
            marked.emplace(line, block.text());
    }
    LineStates::of(document)->setBreakpoints(std::move(marked));
    if (document == this->document())
        d->placeMargin();
}

void SourceRichEd::toggleBreakpoint(int line)
{
    std::vector<int> lines = breakpoints(document());
    const auto at = std::find(lines.begin(), lines.end(), line);
    if (at != lines.end())
        lines.erase(at);
    else
        lines.push_back(line);
    setBreakpoints(document(), lines);
    Q_EMIT breakpointsChanged();
}

void SourceRichEd::setExecutionLine(QTextDocument *document, int line)
{
    const QRect before = d->lineRect(d->shownLine(d->executionMark));
    d->executionMark = QTextCursor();
    if (document) {
        const QTextBlock block = document->findBlockByNumber(line);
        if (block.isValid())
            d->executionMark = QTextCursor(block);
    }
    viewport()->update(before);
    viewport()->update(d->lineRect(d->shownLine(d->executionMark)));
    if (d->margin)
        d->margin->update();
}

int SourceRichEd::executionLine() const
{
    const QTextBlock block = d->shownLine(d->executionMark);
    return block.isValid() ? block.blockNumber() : -1;
}

void SourceRichEd::setCheckMarks(QTextDocument *document, const std::vector<CheckMark> &marks)
{
    std::map<int, LineStates::CheckMark> lines;
    for (const CheckMark &mark : marks) {
        const QTextBlock block = document->findBlockByNumber(mark.line);
        if (!block.isValid())
            continue;
        LineStates::CheckMark &line = lines[mark.line];
        line.lineText = block.text();
        const Underline stretch = underlineAt(line.lineText, mark.column);
        line.underlines.push_back({stretch.start, stretch.length, mark.error, toQt(mark.text)});
    }
    LineStates *states = LineStates::of(document);
    if (lines.empty() && states->checkMarks().empty())
        return;
    states->setCheckMarks(std::move(lines));
    if (document == this->document()) {
        if (d->margin)
            d->margin->update();
        viewport()->update();
    }
}

std::vector<SourceRichEd::CheckMark> SourceRichEd::checkMarks(const QTextDocument *document)
{
    std::vector<CheckMark> marks;
    for (const auto &[line, mark] : LineStates::of(document)->checkMarks()) {
        for (const LineStates::Underline &u : mark.underlines)
            marks.push_back({line, u.start + 1, u.error, fromQt(u.message)});
    }
    return marks;
}

int SourceRichEd::checkErrors(const QTextDocument *document)
{
    int errors = 0;
    for (const auto &[line, mark] : LineStates::of(document)->checkMarks()) {
        for (const LineStates::Underline &u : mark.underlines)
            errors += u.error ? 1 : 0;
    }
    return errors;
}

SourceRichEd::Underline SourceRichEd::underlineAt(const QString &lineText, int column)
{
    const int size = int(lineText.size());
    const int at = std::clamp(column - 1, 0, size);
    if (at == size)
        return {at, 0}; // past the end: the blank after the line
    const auto inWord = [&](int i) {
        const QChar c = lineText[i];
        return c.isLetterOrNumber() || c == u'_' || c == u'$';
    };
    int end = at + 1;
    if (inWord(at)) {
        while (end < size && inWord(end))
            ++end;
    }
    return {at, end - at};
}

std::uint64_t SourceRichEd::changeCount(const QTextDocument *document)
{
    return LineStates::of(document)->changes();
}

QString SourceRichEd::Private::checkMessage(int line, int position) const
{
    const auto &checks = states()->checkMarks();
    const auto found = checks.find(line);
    if (found == checks.end())
        return {};
    QString text;
    for (const LineStates::Underline &u : found->second.underlines) {
        // Over the text, only the underline under the pointer speaks.
        if (position >= 0 && (position < u.start || position >= u.start + std::max(u.length, 1)))
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += u.message;
    }
    return text;
}

void SourceRichEd::Private::paintUnderlines(const QRect &area)
{
    const auto &checks = states()->checkMarks();
    if (checks.empty())
        return;
    const colouring::Palette &scheme = palette();
    QPainter painter(q->viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(q->font());
    // Big enough to be seen at once at any size of the font, small enough to stay under its line.
    const qreal amplitude = std::max<qreal>(1.5, metrics.descent() / 2.5);
    const qreal wave = amplitude * 2.5;
    const qreal pen = std::max<qreal>(1.6, metrics.lineWidth() * 1.5);
    QTextBlock block = q->firstVisibleBlock();
    qreal top = q->blockBoundingGeometry(block).translated(q->contentOffset()).top();
    while (block.isValid() && top <= area.bottom()) {
        const qreal height = q->blockBoundingRect(block).height();
        const auto found = block.isVisible() && top + height >= area.top()
                               ? checks.find(block.blockNumber())
                               : checks.end();
        if (found != checks.end() && block.layout()->lineCount() > 0) {
            // Warnings first, so that an error's line lies over a warning's.
            for (const bool error : {false, true}) {
                painter.setPen(QPen(colors::toQColor(error ? scheme.errorMark : scheme.warningMark),
                                    pen,
                                    Qt::SolidLine,
                                    Qt::RoundCap,
                                    Qt::RoundJoin));
                for (const LineStates::Underline &u : found->second.underlines) {
                    if (u.error != error)
                        continue;
                    const QTextLine row = block.layout()->lineForTextPosition(u.start);
                    if (!row.isValid())
                        continue;
                    const qreal left = row.cursorToX(u.start);
                    const qreal right = u.length > 0
                                            ? row.cursorToX(
                                                std::min(u.start + u.length,
                                                         row.textStart() + row.textLength()))
                                            : left + metrics.horizontalAdvance(QLatin1Char(' '));
                    // Under the baseline, and within the line, which the next one paints over.
                    const qreal base = top + row.y()
                                       + std::min(row.ascent()
                                                      + std::max<qreal>(amplitude,
                                                                        row.descent() - amplitude),
                                                  row.height() - amplitude - pen / 2);
                    const qreal x0 = left + q->contentOffset().x();
                    const qreal x1 = std::max(right + q->contentOffset().x(), x0 + wave);
                    QPainterPath path(QPointF(x0, base));
                    bool up = true;
                    for (qreal x = x0; x < x1; x += wave / 2) {
                        const qreal next = std::min(x + wave / 2, x1);
                        path.lineTo(next,
                                    base + (up ? -amplitude : amplitude) * (next - x) / (wave / 2));
                        up = !up;
                    }
                    painter.drawPath(path);
                }
            }
        }
        top += height;
        block = block.next();
    }
}

bool SourceRichEd::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !d->states()->checkMarks().empty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QTextCursor at = cursorForPosition(help->pos());
        const QString text = d->checkMessage(at.blockNumber(), at.positionInBlock());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, viewport());
            return true;
        }
    }
    return QPlainTextEdit::viewportEvent(event);
}

int SourceRichEd::marginWidth() const
{
    return viewportMargins().left();
}

SourceRichEd::BracketHighlight SourceRichEd::bracketHighlight() const
{
    BracketHighlight highlight;
    ByteIndex *index = d->index();
    if (d->bracket >= 0)
        highlight.bracket = index->charToByte(d->bracket);
    if (d->partner >= 0)
        highlight.partner = index->charToByte(d->partner);
    highlight.unmatched = d->unmatched;
    return highlight;
}

SourceRichEd::ColouringWork SourceRichEd::colouringWork() const
{
    const LineStates *lines = d->states();
    return {lines->scannedLines(), lines->colouredLines()};
}

void SourceRichEd::setScanAheadDelay(int milliseconds)
{
    d->scanAheadDelay = milliseconds;
    if (milliseconds < 0 && d->scanTimer)
        d->scanTimer->stop();
}

} // namespace platform
