#pragma once

#include "platform/Colors.h"
#include "platform/Colouring.h"
#include "platform/Cp932.h"
#include "platform/DocumentText.h"
#include "platform/Fonts.h"
#include "platform/LineStates.h"
#include "platform/SourceRichEd.h"

#include <QFontMetricsF>
#include <QStaticText>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

// The source editor's inner state, shared by the files that implement it.
namespace platform {
// The margin at the left of the text: line numbers, the caret's emphasised, and error marks with
// their messages as tool tips.
class SourceRichEd::Margin : public QWidget
{
public:
    explicit Margin(SourceRichEd *editor)
        : QWidget(editor)
        , e(editor)
    {
        setObjectName(QStringLiteral("LineMargin"));
        // Its paint covers all it is asked to with the margin's colour; so a scroll can move
        // what it shows instead of painting it again.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The line shown at height y, or an invalid block.
    QTextBlock lineAt(int y) const;

    SourceRichEd *const e;
    // The editor's font as the margin draws it, the caret's number in bold.
    struct Fonts
    {
        explicit Fonts(const QFont &editorFont)
            : font(editorFont)
            , caretFont(bold(editorFont))
            , metrics(font)
            , caretMetrics(caretFont)
        {}
        static QFont bold(QFont f)
        {
            f.setBold(true);
            return f;
        }
        QFont font;
        QFont caretFont;
        QFontMetricsF metrics;
        QFontMetricsF caretMetrics;
    };
    std::optional<Fonts> m_fonts;
    std::unordered_map<int, QStaticText> m_numbers; // by line; the caret's as -1 - line
};

using namespace doctext;

class SourceRichEd::Private
{
public:
    explicit Private(SourceRichEd *editor)
        : q(editor)
    {}

    ByteIndex *index() const { return ByteIndex::of(q->document()); }
    LineStates *states() const { return LineStates::of(q->document()); }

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
    // that it never takes over a duplicate code from the character before it. Overwriting, it
    // replaces one character of the line for each character it inserts, as far as the line goes.
    void insertTyped(const QString &text, bool overwrite)
    {
        QTextCursor cursor = q->textCursor();
        // Without a deletion, consecutive insertions stay mergeable into one undo step.
        const bool replaces = cursor.hasSelection() || (overwrite && !cursor.atBlockEnd());
        if (replaces)
            cursor.beginEditBlock();
        if (overwrite && !cursor.hasSelection()) {
            for (const QChar c : text) {
                if (cursor.atBlockEnd())
                    break;
                if (!c.isLowSurrogate())
                    cursor.deleteChar();
            }
        }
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
                                         scanAheadLater();
                                     });
        scanAheadLater();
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
        restyle();
    }

    // Decorations (SourceRichEdView.cpp).

    // The scheme's colours for the background the editor has.
    const colouring::Palette &palette() const;
    // Every line takes its colours anew as it comes into view; the margin and the highlights
    // follow the palette.
    void restyle();
    // Colours the lines that the viewport shows, before it paints them.
    void colourVisible();
    // Once the editor has been idle a while, the states of the lines below the ones scanned are
    // worked out a few milliseconds at a time, so that a jump to the end finds them ready.
    void scanAheadLater();
    void scanAhead();
    // Lines enough to cover the view.
    int rowsShown() const;
    // The caret line's highlight and the bracket beside the caret with its partner.
    void updateHighlights();
    void markCaretLine();
    void keepCaretLineShaped();
    // The line `at` is in when it is a line of the page shown; invalid otherwise.
    QTextBlock shownLine(const QTextCursor &at) const;
    void findBracket();
    // Where `block` is in the viewport, across its whole width; empty when it is not shown.
    QRect lineRect(const QTextBlock &block) const;
    int marginWidth() const;
    // The words of the check's marks of `line`: all of them, or (`position` >= 0) those of the
    // underline at that character; empty when none.
    QString checkMessage(int line, int position) const;
    // The wavy lines under the words the check marked, in the lines within `area`.
    void paintUnderlines(const QRect &area);
    // Sizes the margin for `lines` lines (-1: the document's, or while loading the size the load
    // chose) and places it beside the view.
    void placeMargin(int lines = -1);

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

    std::shared_ptr<const colouring::Scanner> scanner;
    colouring::Palette lightPalette;
    colouring::Palette darkPalette;
    bool hasPalettes = false;
    mutable colouring::Palette derivedPalette;
    std::array<QTextCharFormat, colouring::kKinds> formats;
    std::uint32_t generation = 0;
    bool lineNumbers = true;
    bool colouring = true;
    bool brackets = true;
    bool caretLine = true;
    bool errorMarks = true;
    QWidget *margin = nullptr;
    int marginDigits = 0;
    int marginCaretLine = -1;  // the line whose number the margin shows emphasised
    QTextCursor shapedLine;    // at the start of the line whose layout keeps its glyphs
    QTextCursor releasedLine;  // a line that let its glyphs go, which its next paint frees
    QTimer *scanTimer = nullptr;
    int scanAheadDelay = 1000; // milliseconds idle before scanning ahead; negative: never
    QTextCursor caretLineMark; // at the start of the line highlighted as the caret's; null: none
    QTextCursor executionMark; // at the start of a stopped program's line; null: none
    // What the highlights shown were worked out for.
    struct HighlightsFor
    {
        const QTextDocument *document = nullptr;
        int revision = -1;
        int position = -1;
        std::uint32_t generation = 0;
        bool brackets = false;
        bool caretLine = false;
        bool operator==(const HighlightsFor &) const = default;
    };
    HighlightsFor highlightsFor;
    int bracket = -1; // character positions of the highlighted bracket and its partner
    int partner = -1;
    bool unmatched = false;
};

} // namespace platform
