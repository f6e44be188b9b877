/*
 * Implements the CP932 source editor on top of QPlainTextEdit. Text arrives as CP932 bytes and is
 * decoded into a QTextDocument, where characters with alternate byte forms are tagged with
 * char-format properties. It leaves again through encodeDocument and encodeRange. Every public
 * position is in bytes and is translated through the document's ByteIndex (charToByte,
 * byteToChar), while Qt's cursor works in characters. The `quiet` counter holds back changed()
 * while the program fills or swaps documents, and those paths emit it once at their end. `loading`
 * keeps the block-count handler off during setText, whose layout callback has already sized the
 * margin.
 */
#include "platform/SourceRichEd.h"

#include "platform/SourceRichEdPrivate.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/TextSnapshot.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <optional>

namespace platform {

namespace {

// Any letter or digit QChar recognises, in any script, or an underscore counts as part of a word
// for whole-word search.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Sets the document first, so the wrap modes, palette, tab stops and font below apply to the
// document that is actually shown; the font family comes from d->fontName at 9 points.
SourceRichEd::SourceRichEd(QWidget *parent)
    : QPlainTextEdit(parent)
    , d(std::make_unique<Private>(this))
{
    setDocument(newDocument(this));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only a page with a line too long for one row is wrapped, anywhere in its lines.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);

    // changed() goes out only while quiet is 0: showDocument and setText raise it around their own
    // work and emit changed() once when done.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (d->quiet == 0)
            Q_EMIT changed();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        d->updateHighlights();
        d->noteSelection();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { d->noteSelection(); });
    // A change elsewhere can give the bracket beside the caret a partner or take it away.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { d->updateHighlights(); });

    d->applyPalette();
    d->applyTabStops();
    d->watch(document());
    QFont f = font();
    f.setFamily(toQt(d->fontName));
    f.setPointSize(9);
    setFont(f);

    d->margin = new Margin(this);
    connect(this, &QPlainTextEdit::updateRequest, d->margin, [this](const QRect &rect, int dy) {
        // The numbers move with the lines: those still shown are moved, not painted again.
        if (dy != 0)
            d->margin->scroll(0, dy);
        else
            d->margin->update(0, rect.y(), d->margin->width(), rect.height());
    });
    // The caret's number is emphasised: when the caret changes lines, the numbers of the line it
    // left and of the one it is on are painted anew (a scroll has the whole margin painted).
    connect(this, &QPlainTextEdit::cursorPositionChanged, d->margin, [this] {
        const QTextBlock now = textCursor().block();
        if (now.blockNumber() == d->marginCaretLine)
            return;
        // marginCaretLine can name a line an edit has since removed; findBlockByNumber then yields
        // an invalid block.
        const QTextBlock before = document()->findBlockByNumber(d->marginCaretLine);
        d->marginCaretLine = now.blockNumber();
        for (const QTextBlock &line : {before, now}) {
            if (const QRect rect = d->lineRect(line); !rect.isEmpty())
                d->margin->update(0, rect.y(), d->margin->width(), rect.height());
        }
    });
    // The margin is placed again only when the line count gains or loses a digit, e.g. from 99 to
    // 100 lines (2 to 3 digits).
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this](int count) {
        if (!d->loading && int(QString::number(count).size()) != d->marginDigits)
            d->placeMargin();
    });
    d->placeMargin();
}

SourceRichEd::~SourceRichEd() = default;

// With AA_Use96Dpi this gives 96 / 2 = 48; a primary screen at 120 logical DPI gives 60; with no
// screen at all, 100 / 2 = 50.
qreal SourceRichEd::halfInchTabStops()
{
    // Qt scales a tab stop distance by the paint device's resolution over its reference
    // resolution, the primary screen's (96 when the application asks for 96).
    qreal reference = 100;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        reference = 96;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        reference = qRound(screen->logicalDotsPerInchY());
    return reference / 2;
}

// The default option is no-wrap; showDocument switches a wrapping page through the editor's wrap
// mode.
QTextDocument *SourceRichEd::newDocument(QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDocumentLayout(new LineLayout(document));
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    ByteIndex::of(document);
    LineStates::of(document);
    return document;
}

void SourceRichEd::loadDocument(QTextDocument *document, std::string_view bytes)
{
    load(document, bytes, {});
}

void SourceRichEd::load(QTextDocument *document,
                        std::string_view bytes,
                        const std::function<void(int longestLine, int lines)> &beforeLayout)
{
    ByteIndex *index = ByteIndex::of(document);
    std::vector<cp932::AlternateForm> alternates;
    const QString text = cp932::toUnicode(bytes, &alternates);
    if (beforeLayout) {
        // Lengths count UTF-16 units of the decoded text. For "ab\r\ncd\re": the CR of CR LF adds
        // a line and its LF does not, the lone CR adds one, so lines = 3 and longest = 2.
        int longest = 0;
        int run = 0;
        int lines = 1; // as the document counts them: CR LF, CR and LF each end one
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool lineEnd = c == QLatin1Char('\r') || c == QLatin1Char('\n');
            if (lineEnd && !(c == QLatin1Char('\n') && i > 0 && text[i - 1] == QLatin1Char('\r')))
                ++lines;
            run = lineEnd ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        beforeLayout(longest, lines);
    }
    // Undo is off while the text is filled in and tagged, so the load leaves no undoable step
    // behind; the modified flag is cleared last.
    document->setUndoRedoEnabled(false);
    document->setPlainText(text);
    // Another text: the breakpoints were on the lines of the one it replaced.
    LineStates::of(document)->setBreakpoints({});
    // Alternate positions index `text`, where CR LF is two characters; the document holds it as
    // one break. Example: an alternate at text position 5 after a CR LF at 1–2 lands at document
    // position 4. `scanned` only advances, so the alternates are taken in increasing position
    // order.
    if (!alternates.empty()) {
        index->hasAlternates = true;
        // A CR LF pair is one block break in the document: positions shift by one per pair.
        qsizetype scanned = 0;
        int pairs = 0;
        QTextCursor cursor(document);
        for (const cp932::AlternateForm &a : alternates) {
            for (; scanned < a.position; ++scanned) {
                if (text[scanned] == QLatin1Char('\r') && scanned + 1 < text.size()
                    && text[scanned + 1] == QLatin1Char('\n'))
                    ++pairs;
            }
            const int position = int(a.position) - pairs;
            // The alternate code and the character as decoded are both stored as properties on the
            // one character they belong to.
            QTextCharFormat format;
            format.setProperty(kAlternateCode, int(a.code));
            format.setProperty(kAlternateChar, int(text[a.position].unicode()));
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
}

std::vector<std::string> SourceRichEd::documentLines(const QTextDocument *document)
{
    return splitLines(encodeDocument(document));
}

void SourceRichEd::showDocument(QTextDocument *document)
{
    ByteIndex::of(document);
    LineStates::of(document);
    // QPlainTextEdit needs a QPlainTextDocumentLayout, so a document arriving with any other
    // layout gets a LineLayout.
    if (!qobject_cast<QPlainTextDocumentLayout *>(document->documentLayout()))
        document->setDocumentLayout(new LineLayout(document));
    ++d->quiet;
    if (document != this->document()) {
        // A page that wraps is laid out wrapped only: the mode changes while nothing is shown.
        const auto mode = d->wrapFor(Private::longestLine(document));
        if (mode != lineWrapMode()) {
            if (!d->blank)
                d->blank = newDocument(this);
            // d->blank is made once, on the first wrap-mode change, and reused for every later
            // switch.
            setDocument(d->blank);
            setLineWrapMode(mode);
        }
        setDocument(document);
        d->watch(document);
    }
    d->applyTabStops();
    // The document may have been made or last shown while the editor had another font.
    if (document->defaultFont() != font())
        document->setDefaultFont(font());
    setTextCursor(QTextCursor(document));
    --d->quiet;
    d->placeMargin();
    d->updateHighlights();
    // These held positions in the document shown before.
    d->lastAnchor = d->lastPosition = -1;
    d->noteSelection();
    Q_EMIT changed();
}

std::string SourceRichEd::text() const
{
    return encodeDocument(document());
}

// The text replaces the contents of the document shown; the caret goes to its start.
void SourceRichEd::setText(std::string_view bytes)
{
    ++d->quiet;
    d->loading = true;
    // The wrap mode and the margin's width are settled before the text is laid out: changing
    // either afterwards lays the whole text out again.
    load(document(), bytes, [this](int longest, int lines) {
        d->applyWrap(longest);
        d->placeMargin(lines);
    });
    d->loading = false;
    d->placeMargin(); // nothing to do unless the document counts its lines otherwise
    setTextCursor(QTextCursor(document()));
    --d->quiet;
    d->noteSelection();
    Q_EMIT changed();
}

void SourceRichEd::clearText()
{
    setText({});
}

std::int64_t SourceRichEd::textLength() const
{
    return d->index()->totalBytes();
}

// A final block that is empty (length 1 is just its separator) is not a line. Example:
// "a\r\nb\r\n" has 3 blocks and gives 2; an empty text has 1 block and gives 0.
int SourceRichEd::lineCount() const
{
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

std::string SourceRichEd::lineText(int line) const
{
    if (line < 0 || line >= document()->blockCount())
        return {};
    const QTextBlock block = document()->findBlockByNumber(line);
    // block.length() includes the block's separator; the -1 leaves it out.
    return encodeRange(document(), block.position(), block.position() + block.length() - 1);
}

std::vector<std::string> SourceRichEd::lines() const
{
    return documentLines(document());
}

// Example: into an empty text, "x" gives "x" plus a break, i.e. one counted line; after a last
// line "a", it gives a break and then "x".
void SourceRichEd::appendLine(std::string_view line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QString text = cp932::toUnicode(line);
    // As the line list's Add: after a final line break (or into an empty text) the line comes
    // with its own break; after a last line with characters, a break comes first.
    const bool atLineStart = document()->lastBlock().length() <= 1;
    cursor.beginEditBlock();
    if (atLineStart)
        cursor.insertText(text + QChar::ParagraphSeparator, QTextCharFormat());
    else
        cursor.insertText(QChar::ParagraphSeparator + text, QTextCharFormat());
    cursor.endEditBlock();
}

std::int64_t SourceRichEd::selStart() const
{
    return d->index()->charToByte(textCursor().selectionStart());
}

std::int64_t SourceRichEd::selLength() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return 0;
    ByteIndex *index = d->index();
    return index->charToByte(cursor.selectionEnd()) - index->charToByte(cursor.selectionStart());
}

bool SourceRichEd::hasSelection() const
{
    return textCursor().hasSelection();
}

void SourceRichEd::setSelStart(std::int64_t position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(d->index()->byteToChar(position, false));
    setTextCursor(cursor);
}

// A negative length runs to the end of the text: characterCount() includes the final paragraph
// separator, hence the -1.
void SourceRichEd::setSelLength(std::int64_t length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    int end;
    if (length < 0) {
        end = document()->characterCount() - 1;
    } else {
        ByteIndex *index = d->index();
        end = index->byteToChar(index->charToByte(start) + length, false);
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::string SourceRichEd::selText() const
{
    const QTextCursor cursor = textCursor();
    return encodeRange(document(), cursor.selectionStart(), cursor.selectionEnd());
}

void SourceRichEd::replaceSel(std::string_view text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(cp932::toUnicode(text), QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

int SourceRichEd::lineFromChar(std::int64_t position) const
{
    // A negative position stands for the start of the selection.
    const int at = position < 0 ? textCursor().selectionStart()
                                : d->index()->byteToChar(position, false);
    return document()->findBlock(at).blockNumber();
}

std::int64_t SourceRichEd::lineIndex(int line) const
{
    // Here -1 means the block holding the caret's position, not the selection's end as caretLine
    // uses.
    if (line == -1)
        line = textCursor().block().blockNumber();
    if (line < 0 || line >= document()->blockCount())
        return -1;
    return d->index()->blockStart(line);
}

int SourceRichEd::caretLine() const
{
    return document()->findBlock(textCursor().selectionEnd()).blockNumber();
}

void SourceRichEd::caretLineColumn(int &line, std::int64_t &column) const
{
    const int end = textCursor().selectionEnd();
    const QTextBlock block = document()->findBlock(end);
    line = block.blockNumber();
    // Only the prefix of the caret's block is encoded, so the cost grows with the line's length,
    // not the text's.
    column = cp932::byteLength(blockPrefix(block, end - block.position()));
}

std::int64_t SourceRichEd::findText(std::string_view what,
                                    std::int64_t start,
                                    std::int64_t end,
                                    bool matchCase,
                                    bool wholeWord) const
{
    const QString needle = cp932::toUnicode(what);
    // Matching runs over each block's text, which holds no line breaks, so a needle containing CR
    // or LF could never match.
    if (needle.isEmpty() || needle.contains(QLatin1Char('\r')) || needle.contains(QLatin1Char('\n')))
        return -1;
    const QTextDocument *doc = document();
    ByteIndex *index = d->index();
    const int from = index->byteToChar(std::max<std::int64_t>(start, 0), false);
    const int limit = end < 0 ? doc->characterCount() - 1 : index->byteToChar(end, true);
    if (end >= 0 && end < start)
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = int(needle.size());
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= limit;
         block = block.next()) {
        const int base = block.position();
        // The last start in this block whose match still ends by `limit`.
        const int lastStart = std::min(limit - base, block.length() - 1) - length;
        if (lastStart < 0)
            continue;
        const QString text = block.text();
        // In every block after the first, from − base is negative, so the search starts at 0.
        int i = std::max(0, from - base);
        while (i <= lastStart) {
            const int m = int(text.indexOf(needle, i, cs));
            if (m < 0 || m > lastStart)
                break;
            const bool whole = !wholeWord
                               || ((m == 0 || !isWordChar(text[m - 1]))
                                   && (m + length >= text.size() || !isWordChar(text[m + length])));
            if (whole)
                return index->charToByte(base + m);
            // Resuming one character past a rejected match also finds overlapping occurrences.
            i = m + 1;
        }
    }
    return -1;
}

bool SourceRichEd::isModified() const
{
    return document()->isModified();
}

void SourceRichEd::setModified(bool modified)
{
    document()->setModified(modified);
}

bool SourceRichEd::canUndo() const
{
    return document()->isUndoAvailable();
}

void SourceRichEd::clearSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

bool SourceRichEd::clipboardHasText() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

int SourceRichEd::firstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

void SourceRichEd::lineScroll(int lines)
{
    // The scroll bar counts rows, and a wrapped line has several.
    const int target = std::clamp(firstVisibleLine() + lines, 0, document()->blockCount() - 1);
    // The target is clamped to the document's lines first, so scrolling beyond either end stops at
    // the first or last line.
    verticalScrollBar()->setValue(document()->findBlockByNumber(target).firstLineNumber());
}

// Calls nest: only the first suspend disables updates and only the matching last resume enables
// them again; an unmatched resume does nothing.
void SourceRichEd::suspendRepaint()
{
    if (d->repaintSuspended++ == 0)
        setUpdatesEnabled(false);
}

void SourceRichEd::resumeRepaint()
{
    if (d->repaintSuspended > 0 && --d->repaintSuspended == 0)
        setUpdatesEnabled(true);
}

std::int32_t SourceRichEd::color() const
{
    return d->color;
}

// The value is kept as given and turned into the palette by applyPalette.
void SourceRichEd::setColor(std::int32_t value)
{
    d->color = value;
    d->applyPalette();
}

std::int32_t SourceRichEd::fontColor() const
{
    return d->fontColor;
}

void SourceRichEd::setFontColor(std::int32_t value)
{
    d->fontColor = value;
    d->applyPalette();
}

std::string SourceRichEd::fontName() const
{
    return d->fontName;
}

// fontName() returns this name as given, not the family Qt resolves it to.
void SourceRichEd::setFontName(const std::string &name)
{
    d->fontName = name;
    QFont f = font();
    f.setFamily(toQt(name));
    setFont(f);
}

int SourceRichEd::fontSize() const
{
    return font().pointSize();
}

void SourceRichEd::setFontSize(int points)
{
    // Sizes of zero or below leave the font as it is.
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

} // namespace platform
