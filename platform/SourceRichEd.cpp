#include "platform/SourceRichEd.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"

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

// A character loaded from a non-preferred duplicate code carries that code and the character it
// stands for, so that saving writes the original two bytes back.
constexpr int kAlternateCode = QTextFormat::UserProperty + 0x3932;
constexpr int kAlternateChar = QTextFormat::UserProperty + 0x3933;

const char *const kIndexName = "quorva-cp932-byte-index";

// The widest a row may grow. Text layouts place glyphs in 26.6 fixed point, so on a row wider
// than 2^25 pixels the far end of the line is drawn over its start; every paint and every caret
// move on a row also costs time in proportion to its length. A page holding a line that could
// get that wide is shown wrapped at the window's width.
constexpr qreal kMaxRowWidth = 1 << 24;
// Characters from which a line keeps the layout work its paints and caret moves do.
constexpr int kKeptLayoutLength = 1 << 16;

// The first `length` characters of `block`, copying no more of a long line than that.
QString blockPrefix(const QTextBlock &block, int length)
{
    if (length <= 0)
        return {};
    if (block.length() <= 4096) // copying an ordinary line is cheaper than selecting in it
        return block.text().left(length);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(length, block.length() - 1),
                       QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// CP932 byte offsets of the block starts of one document, valid up to the first block touched by
// an edit and extended lazily from there. Each block's byte length is kept in its user state, so
// re-extending over blocks that an edit did not touch does not look at their text again.
class ByteIndex : public QObject
{
public:
    explicit ByteIndex(QTextDocument *document)
        : QObject(document)
        , doc(document)
    {
        setObjectName(QLatin1String(kIndexName));
        starts.push_back(0);
        connect(doc, &QTextDocument::contentsChange, this, &ByteIndex::onChange);
    }

    static ByteIndex *of(const QTextDocument *document)
    {
        auto *index = document->findChild<QObject *>(QLatin1String(kIndexName),
                                                     Qt::FindDirectChildrenOnly);
        if (index)
            return static_cast<ByteIndex *>(index);
        return new ByteIndex(const_cast<QTextDocument *>(document));
    }

    QTextDocument *const doc;
    // True once a character with a duplicate code was loaded; never reset (cheap and safe).
    bool hasAlternates = false;

    std::int64_t blockStart(int blockNumber)
    {
        ensure(blockNumber);
        return starts[std::size_t(blockNumber)];
    }

    static std::int64_t blockBytes(const QTextBlock &block)
    {
        const int known = block.userState();
        if (known >= 0)
            return known;
        const std::int64_t bytes = cp932::byteLength(block.text());
        if (bytes < INT_MAX)
            QTextBlock(block).setUserState(int(bytes));
        return bytes;
    }

    std::int64_t totalBytes()
    {
        const QTextBlock last = doc->lastBlock();
        return blockStart(last.blockNumber()) + blockBytes(last);
    }

    std::int64_t charToByte(int position)
    {
        QTextBlock block = doc->findBlock(position);
        if (!block.isValid())
            block = doc->lastBlock();
        const int inBlock = std::clamp(position - block.position(), 0, block.length() - 1);
        return blockStart(block.blockNumber()) + cp932::byteLength(blockPrefix(block, inBlock));
    }

    // The character position of a byte position; one inside a character or a line break moves to
    // the next boundary, or to the previous one when `floor` is set.
    int byteToChar(std::int64_t byte, bool floor)
    {
        if (byte <= 0)
            return 0;
        const int number = blockForByte(byte);
        const QTextBlock block = doc->findBlockByNumber(number);
        const std::int64_t inBlock = byte - starts[std::size_t(number)];
        // A character takes one byte at least.
        const QString text = blockPrefix(block, int(std::min<std::int64_t>(inBlock, INT_MAX)));
        std::int64_t bytes = 0;
        qsizetype i = 0;
        while (i < text.size() && bytes < inBlock)
            bytes += cp932::byteLength(text[i++]);
        if (bytes > inBlock && floor)
            --i;
        if (bytes < inBlock && !floor && block.next().isValid())
            return block.next().position();
        return block.position() + int(i);
    }

private:
    void onChange(int position, int /*removed*/, int added)
    {
        QTextBlock block = doc->findBlock(position);
        if (!block.isValid())
            block = doc->lastBlock();
        valid = std::min(valid, block.blockNumber() + 1);
        QTextBlock last = doc->findBlock(position + added);
        if (!last.isValid())
            last = doc->lastBlock();
        for (;;) {
            block.setUserState(-1);
            if (block == last || !block.isValid())
                break;
            block = block.next();
        }
    }

    void ensure(int blockNumber)
    {
        if (blockNumber < valid)
            return;
        if (starts.size() < std::size_t(doc->blockCount()))
            starts.resize(std::size_t(doc->blockCount()));
        QTextBlock block = doc->findBlockByNumber(valid - 1);
        while (valid <= blockNumber && block.isValid()) {
            starts[std::size_t(valid)] = starts[std::size_t(valid - 1)] + blockBytes(block) + 2;
            ++valid;
            block = block.next();
        }
    }

    // The block holding `byte` (the last block for a position beyond the text).
    int blockForByte(std::int64_t byte)
    {
        const int count = doc->blockCount();
        if (starts.size() < std::size_t(count))
            starts.resize(std::size_t(count));
        if (valid < count && starts[std::size_t(valid - 1)] <= byte) {
            QTextBlock block = doc->findBlockByNumber(valid - 1);
            while (valid < count && starts[std::size_t(valid - 1)] <= byte) {
                starts[std::size_t(valid)] = starts[std::size_t(valid - 1)] + blockBytes(block) + 2;
                ++valid;
                block = block.next();
            }
        }
        const auto begin = starts.begin();
        const auto it = std::upper_bound(begin, begin + valid, byte);
        return int(it - begin) - 1;
    }

    std::vector<std::int64_t> starts;
    int valid = 1;
};

// The plain-text layout of the editor's documents. Qt works a line's script items, character
// attributes and glyphs out anew for every paint of the line and every caret move on it, which
// on a line of millions of characters takes a second each time. A long line keeps that work
// once it is done. What laying the whole line out shapes is let go, so a long line that is only
// looked at keeps little; a caret on it has Qt work out the attributes of all its characters,
// which Qt keeps with room for all their glyphs (some 35 bytes a character).
class LineLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        const bool laysOut = block.isValid() && block.layout()->lineCount() == 0;
        const KeptAfter kept(block, laysOut ? block : QTextBlock());
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

    void documentChanged(int from, int removed, int added) override
    {
        const QTextDocument *doc = document();
        const KeptAfter kept(doc->findBlock(from), doc->findBlock(std::max(0, from + added - 1)));
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
    }

private:
    // Long lines among [first, last] let their layout go while they are laid out, and keep the
    // later work from then on.
    class KeptAfter
    {
    public:
        KeptAfter(QTextBlock first, const QTextBlock &last)
        {
            if (!last.isValid())
                return;
            for (; first.isValid(); first = first.next()) {
                if (first.length() > kKeptLayoutLength) {
                    first.layout()->setCacheEnabled(false);
                    m_long.push_back(first);
                }
                if (first == last)
                    break;
            }
        }
        ~KeptAfter()
        {
            for (const QTextBlock &block : m_long)
                if (block.isValid())
                    block.layout()->setCacheEnabled(true);
        }

    private:
        std::vector<QTextBlock> m_long;
    };
};

// Text with U+2029 block separators as CP932 with CR LF, in one conversion.
std::string encodeWithBreaks(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string encoded = cp932::fromUnicode(text);
    std::size_t next = encoded.find('\n');
    if (next == std::string::npos)
        return encoded;
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 16);
    std::size_t done = 0;
    for (; next != std::string::npos; next = encoded.find('\n', done)) {
        out.append(encoded, done, next - done);
        out.append("\r\n");
        done = next + 1;
    }
    out.append(encoded, done, std::string::npos);
    return out;
}

// Characters [from, to) of `document` as CP932, duplicate codes with their original bytes.
std::string encodeRange(const QTextDocument *document, int from, int to)
{
    if (to <= from)
        return {};
    QString text;
    if (from == 0 && to == document->characterCount() - 1) {
        text = document->toRawText();
    } else {
        QTextCursor cursor(const_cast<QTextDocument *>(document));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text = cursor.selectedText();
    }
    if (!ByteIndex::of(document)->hasAlternates)
        return encodeWithBreaks(text);

    struct Alternate
    {
        int position;
        std::uint16_t code;
    };
    std::vector<Alternate> alternates;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(kAlternateCode))
                continue;
            const auto code = std::uint16_t(format.intProperty(kAlternateCode));
            const auto stands = char16_t(format.intProperty(kAlternateChar));
            const int begin = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            for (int p = begin; p < end; ++p) {
                if (text[p - from].unicode() == stands)
                    alternates.push_back({p - from, code});
            }
        }
    }
    std::string out;
    int done = 0;
    for (const Alternate &a : alternates) {
        out += encodeWithBreaks(text.mid(done, a.position - done));
        out.push_back(char(a.code >> 8));
        out.push_back(char(a.code & 0xFF));
        done = a.position + 1;
    }
    out += encodeWithBreaks(text.mid(done));
    return out;
}

std::string encodeDocument(const QTextDocument *document)
{
    return encodeRange(document, 0, document->characterCount() - 1);
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    if (begin < text.size())
        lines.push_back(text.substr(begin));
    return lines;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

int virtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return 0;
    }
}

} // namespace

class SourceRichEd::Private
{
public:
    explicit Private(SourceRichEd *editor)
        : q(editor)
    {}

    ByteIndex *index() const { return ByteIndex::of(q->document()); }

    // Emits selectionChange once per actual move of the anchor or the caret.
    void noteSelection()
    {
        const QTextCursor cursor = q->textCursor();
        if (cursor.anchor() == lastAnchor && cursor.position() == lastPosition)
            return;
        lastAnchor = cursor.anchor();
        lastPosition = cursor.position();
        Q_EMIT q->selectionChange();
    }

    // Inserts typed or pasted text in place of the selection with a clean character format, so
    // that it never takes over a duplicate code from the character before it.
    void insertTyped(const QString &text, bool overwrite)
    {
        QTextCursor cursor = q->textCursor();
        // Without a deletion, consecutive insertions stay mergeable into one undo step.
        const bool replaces = cursor.hasSelection() || (overwrite && !cursor.atBlockEnd());
        if (replaces)
            cursor.beginEditBlock();
        if (overwrite && !cursor.hasSelection() && !cursor.atBlockEnd())
            cursor.deleteChar();
        cursor.insertText(text, QTextCharFormat());
        if (replaces)
            cursor.endEditBlock();
        q->setTextCursor(cursor);
        q->ensureCursorVisible();
    }

    // Characters a line may have and still be shown on one row.
    int longestUnwrapped() const
    {
        const QFontMetricsF metrics(q->font());
        const qreal widest = std::max({metrics.maxWidth(),
                                       metrics.horizontalAdvance(QChar(0x3000)),
                                       q->logicalDpiX() / 2.0}); // a tab
        return int(kMaxRowWidth / std::max<qreal>(widest, 1));
    }

    static int longestLine(const QTextDocument *document)
    {
        int longest = 0;
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length() - 1);
        return longest;
    }

    QPlainTextEdit::LineWrapMode wrapFor(int longest) const
    {
        return longest > longestUnwrapped() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    }

    void applyWrap(int longest)
    {
        const auto mode = wrapFor(longest);
        if (q->lineWrapMode() != mode)
            q->setLineWrapMode(mode);
    }

    // The text of the page shown changed: a line may have become too long, or the last one that
    // was gone. Decided before the change is laid out.
    void noteEdit(int position, int added)
    {
        const QTextDocument *doc = q->document();
        if (loading)
            return; // the load chose the wrap mode before it laid anything out
        if (q->lineWrapMode() != QPlainTextEdit::NoWrap) {
            applyWrap(longestLine(doc));
            return;
        }
        QTextBlock block = doc->findBlock(position);
        const QTextBlock last = doc->findBlock(position + added);
        int longest = 0;
        for (; block.isValid(); block = block.next()) {
            longest = std::max(longest, block.length() - 1);
            if (block == last)
                break;
        }
        applyWrap(longest);
    }

    void watch(QTextDocument *document)
    {
        QObject::disconnect(editWatch);
        editWatch = QObject::connect(document,
                                     &QTextDocument::contentsChange,
                                     q,
                                     [this](int position, int, int added) {
                                         noteEdit(position, added);
                                     });
    }

    void applyTabStops()
    {
        QTextDocument *doc = q->document();
        QTextOption option = doc->defaultTextOption();
        const qreal halfInch = halfInchTabStops();
        if (option.tabStopDistance() == halfInch)
            return;
        option.setTabStopDistance(halfInch);
        doc->setDefaultTextOption(option);
    }

    void applyPalette()
    {
        QPalette p = q->palette();
        p.setColor(QPalette::Base, colors::toQColor(color));
        p.setColor(QPalette::Text, colors::toQColor(fontColor));
        // The selection stays visible while a search window has the focus.
        p.setColor(QPalette::Inactive,
                   QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive,
                   QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        q->setPalette(p);
    }

    SourceRichEd *const q;
    int repaintSuspended = 0;
    int quiet = 0; // changed() is emitted once by the operation itself
    int lastAnchor = -1;
    int lastPosition = -1;
    std::optional<QKeyCombination> swallow; // taken by a menu shortcut at its override
    std::optional<QKeyCombination> asked;   // its override found no menu shortcut
    std::int32_t color = colors::clWindow;
    std::int32_t fontColor = colors::clBlack;
    std::string fontName = fromQt(QString::fromUtf8(fonts::kGothic));
    QMetaObject::Connection editWatch;
    QTextDocument *blank = nullptr; // shown while the wrap mode changes between pages
    bool loading = false;
};

SourceRichEd::SourceRichEd(QWidget *parent)
    : QPlainTextEdit(parent)
    , d(new Private(this))
{
    setDocument(newDocument(this));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only a page with a line too long for one row is wrapped, anywhere in its lines.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (d->quiet == 0)
            Q_EMIT changed();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { d->noteSelection(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { d->noteSelection(); });

    d->applyPalette();
    d->applyTabStops();
    d->watch(document());
    QFont f = font();
    f.setFamily(toQt(d->fontName));
    f.setPointSize(9);
    setFont(f);
}

SourceRichEd::~SourceRichEd()
{
    delete d;
}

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

QTextDocument *SourceRichEd::newDocument(QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDocumentLayout(new LineLayout(document));
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    ByteIndex::of(document);
    return document;
}

void SourceRichEd::loadDocument(QTextDocument *document, std::string_view bytes)
{
    load(document, bytes, {});
}

void SourceRichEd::load(QTextDocument *document,
                        std::string_view bytes,
                        const std::function<void(int longestLine)> &beforeLayout)
{
    ByteIndex *index = ByteIndex::of(document);
    std::vector<cp932::AlternateForm> alternates;
    const QString text = cp932::toUnicode(bytes, &alternates);
    if (beforeLayout) {
        int longest = 0;
        int run = 0;
        for (const QChar c : text) {
            run = c == QLatin1Char('\r') || c == QLatin1Char('\n') ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        beforeLayout(longest);
    }
    document->setUndoRedoEnabled(false);
    document->setPlainText(text);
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
    if (!qobject_cast<QPlainTextDocumentLayout *>(document->documentLayout()))
        document->setDocumentLayout(new LineLayout(document));
    ++d->quiet;
    if (document != this->document()) {
        // A page that wraps is laid out wrapped only: the mode changes while nothing is shown.
        const auto mode = d->wrapFor(Private::longestLine(document));
        if (mode != lineWrapMode()) {
            if (!d->blank)
                d->blank = newDocument(this);
            setDocument(d->blank);
            setLineWrapMode(mode);
        }
        setDocument(document);
        d->watch(document);
    }
    d->applyTabStops();
    if (document->defaultFont() != font())
        document->setDefaultFont(font());
    setTextCursor(QTextCursor(document));
    --d->quiet;
    d->lastAnchor = d->lastPosition = -1;
    d->noteSelection();
    Q_EMIT changed();
}

std::string SourceRichEd::text() const
{
    return encodeDocument(document());
}

void SourceRichEd::setText(std::string_view bytes)
{
    ++d->quiet;
    d->loading = true;
    load(document(), bytes, [this](int longest) { d->applyWrap(longest); });
    d->loading = false;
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
    return encodeRange(document(), block.position(), block.position() + block.length() - 1);
}

std::vector<std::string> SourceRichEd::lines() const
{
    return documentLines(document());
}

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
    const int at = position < 0 ? textCursor().selectionStart()
                                : d->index()->byteToChar(position, false);
    return document()->findBlock(at).blockNumber();
}

std::int64_t SourceRichEd::lineIndex(int line) const
{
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
    column = cp932::byteLength(blockPrefix(block, end - block.position()));
}

std::int64_t SourceRichEd::findText(std::string_view what,
                                    std::int64_t start,
                                    std::int64_t end,
                                    bool matchCase,
                                    bool wholeWord) const
{
    const QString needle = cp932::toUnicode(what);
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
    verticalScrollBar()->setValue(document()->findBlockByNumber(target).firstLineNumber());
}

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
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

bool SourceRichEd::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        const bool handled = QPlainTextEdit::event(event);
        d->applyWrap(Private::longestLine(document()));
        return handled;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        d->swallow.reset();
        d->asked.reset();
        // A menu shortcut runs now; the key press that follows has been handled.
        if (onShortcut && onShortcut(key->keyCombination())) {
            d->swallow = key->keyCombination();
            event->accept();
            return true;
        }
        d->asked = key->keyCombination();
    }
    return QPlainTextEdit::event(event);
}

void SourceRichEd::keyPressEvent(QKeyEvent *event)
{
    const QKeyCombination combination = event->keyCombination();
    if (d->swallow) {
        const bool same = *d->swallow == combination;
        d->swallow.reset();
        if (same) {
            event->accept();
            return;
        }
    }
    const bool asked = d->asked == combination;
    d->asked.reset();
    if (!asked && onShortcut && onShortcut(combination)) {
        event->accept();
        return;
    }

    const int key = event->key();
    if (int code = virtualKey(key); code != 0 && onKeyDown) {
        onKeyDown(code);
        if (code == 0) {
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Insert && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setOverwriteMode(!overwriteMode());
        event->accept();
        return;
    }

    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint() && key != Qt::Key_Return
                           && key != Qt::Key_Enter;
    const QString text = printable ? cp932::sanitize(typed) : QString();
    char ch = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ch = 13;
    else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        ch = 9;
    else if (key == Qt::Key_Backspace)
        ch = 8;
    else if (printable)
        ch = fromQt(text).front();
    if (ch != 0 && onKeyPress) {
        const char typedChar = ch;
        onKeyPress(ch);
        if (ch == 0) {
            event->accept();
            return;
        }
        if (ch != typedChar && ch != 8) {
            d->insertTyped(ch == 13 ? QString(QChar::ParagraphSeparator)
                                    : cp932::sanitize(toQt(std::string(1, ch))),
                           overwriteMode());
            event->accept();
            return;
        }
    }
    if (printable && (text != typed || d->index()->hasAlternates)) {
        d->insertTyped(text, overwriteMode());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SourceRichEd::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    d->insertTyped(cp932::sanitize(source->text()), false);
}

namespace {

// The composition colours of the editor: text not yet converted is blue, the clause being
// converted has a cyan background; everything else of the input method's formats stays.
QList<QInputMethodEvent::Attribute> withCompositionColours(const QInputMethodEvent &event)
{
    QList<QInputMethodEvent::Attribute> attributes = event.attributes();
    bool formatted = false;
    for (QInputMethodEvent::Attribute &attribute : attributes) {
        if (attribute.type != QInputMethodEvent::TextFormat)
            continue;
        QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            format.setBackground(QColor(0, 255, 255));
        else
            format.setForeground(QColor(0, 0, 255));
        attribute.value = format;
        formatted = true;
    }
    if (!formatted && !event.preeditString().isEmpty()) {
        QTextCharFormat format;
        format.setForeground(QColor(0, 0, 255));
        format.setFontUnderline(true);
        attributes.append(
            {QInputMethodEvent::TextFormat, 0, int(event.preeditString().size()), format});
    }
    return attributes;
}

} // namespace

void SourceRichEd::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const bool sanitizeCommit = !commit.isEmpty()
                                && (cp932::needsSanitize(commit) || d->index()->hasAlternates);
    QInputMethodEvent coloured(event->preeditString(), withCompositionColours(*event));
    if (sanitizeCommit)
        d->insertTyped(cp932::sanitize(commit), overwriteMode());
    else
        coloured.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&coloured);
    event->accept();
}

} // namespace platform
