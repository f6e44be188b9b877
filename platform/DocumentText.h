#pragma once

#include "platform/Cp932.h"

#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// What the source editor keeps with each of its documents: the CP932 byte offsets of its lines,
// the original bytes of duplicate codes, and a layout that holds on to the work of long lines.
// Used by the editor's own files only.
namespace platform::doctext {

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
QString blockPrefix(const QTextBlock &block, int length);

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
std::string encodeWithBreaks(QString text);
// Lines of a CP932 text with CR LF breaks; a final break gives no empty line.
std::vector<std::string> splitLines(const std::string &text);

} // namespace platform::doctext
