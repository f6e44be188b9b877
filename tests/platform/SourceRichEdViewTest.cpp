// The source editor's look: colours and font, scrolling, tab stops, long lines.
#include "platform/SourceRichEd.h"

#include "editor/JavaSyntax.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "tests/support/TestEnv.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <random>

#include <gtest/gtest.h>

using platform::SourceRichEd;

TEST(SourceRichEd, AppearanceKeepsTheValuesSet)
{
    SourceRichEd editor;
    EXPECT_EQ(editor.color(), platform::colors::clWindow);
    EXPECT_EQ(editor.fontColor(), platform::colors::clBlack);
    EXPECT_EQ(editor.fontName(), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(editor.fontSize(), 9);

    editor.setColor(platform::colors::clNavy);
    editor.setFontColor(platform::colors::clYellow);
    editor.setFontName("Times New Roman");
    editor.setFontSize(14);
    EXPECT_EQ(editor.color(), platform::colors::clNavy);
    EXPECT_EQ(editor.fontColor(), platform::colors::clYellow);
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(editor.fontName(), "Times New Roman");
    EXPECT_EQ(editor.fontSize(), 14);
    editor.setColor(platform::colors::clWindow);
    EXPECT_EQ(editor.color(), platform::colors::clWindow);
}

TEST(SourceRichEd, ScrollsByLines)
{
    SourceRichEd editor;
    editor.resize(300, 150);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    editor.setText(text);
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.firstVisibleLine(), 0);
    editor.lineScroll(50);
    EXPECT_EQ(editor.firstVisibleLine(), 50);
    editor.lineScroll(-20);
    EXPECT_EQ(editor.firstVisibleLine(), 30);

    editor.suspendRepaint();
    editor.suspendRepaint();
    editor.resumeRepaint();
    EXPECT_FALSE(editor.updatesEnabled());
    editor.resumeRepaint();
    EXPECT_TRUE(editor.updatesEnabled());
}

TEST(SourceRichEd, TabStopsEveryHalfInchOnEveryPage)
{
    SourceRichEd editor;
    editor.resize(600, 200);
    editor.show();
    QApplication::processEvents();
    const qreal halfInch = editor.logicalDpiX() / 2.0;
    // The left edge of the character at `byte`, from the left edge of its line.
    auto x = [&](std::int64_t byte) {
        editor.setSelStart(byte);
        const int atCaret = editor.cursorRect().left();
        editor.setSelStart(editor.lineIndex(editor.lineFromChar(byte)));
        return atCaret - editor.cursorRect().left();
    };

    QObject owner;
    QTextDocument *other = SourceRichEd::newDocument(&owner);
    SourceRichEd::loadDocument(other, "\t\tx");
    editor.setText("\tx\r\nabc\tx\r\n\t日本\tx"_sj);
    EXPECT_NEAR(x(1), halfInch, 1);
    EXPECT_NEAR(x(4 + 4), halfInch, 1) << "a stop, not a width";
    EXPECT_NEAR(x(11 + 6), 2 * halfInch, 1);
    editor.showDocument(other);
    EXPECT_NEAR(x(2), 2 * halfInch, 1);
}

namespace {

// The editor's viewport as shown.
QImage shown(SourceRichEd &editor)
{
    QApplication::processEvents();
    return editor.viewport()->grab().toImage();
}

// Byte offset of the caret's row on the screen, as a y coordinate.
int rowOf(SourceRichEd &editor, std::int64_t byte)
{
    editor.setSelStart(byte);
    return editor.cursorRect().top();
}

} // namespace

TEST(SourceRichEd, ALineTooLongForOneRowWrapsInsteadOfDrawingOverItself)
{
    std::string longLine;
    // Over 2^26 pixels wide at 72 points: beyond 2^25 the glyphs of a row land left of its start
    // and from 2^26 on over it.
    while (longLine.size() < 1'600'000)
        longLine += "int a = 1; ";
    const std::string start = longLine.substr(0, 11); // what the first row shows

    SourceRichEd editor;
    SourceRichEd reference;
    for (SourceRichEd *e : {&editor, &reference}) {
        e->resize(900, 360); // "class A {" fits beside the line numbers
        e->setFontSize(72);
        e->show();
    }
    editor.setText("class A {\r\n" + longLine + "\r\n}\r\n");
    reference.setText("class A {\r\n" + start + "\r\n}\r\n");
    editor.setSelStart(0);
    reference.setSelStart(0);
    const QImage got = shown(editor);
    const QImage want = shown(reference);
    // The first row of the long line looks exactly like the same characters on a line of their
    // own: nothing from far along the line is drawn over it.
    const int top = rowOf(reference, 11);
    const int bottom = top + reference.cursorRect().height();
    editor.setSelStart(0);
    reference.setSelStart(0);
    const QRect row(0, top, 500, bottom - top);
    EXPECT_EQ(got.copy(row), want.copy(row));
    EXPECT_EQ(editor.lineCount(), 3);
    EXPECT_EQ(editor.lineText(1), longLine);

    // Only while such a line is there: then a line wider than the window stays on one row.
    const std::string wide(300, 'x');
    editor.setText("class A {\r\n" + wide + "\r\n}\r\n");
    EXPECT_EQ(rowOf(editor, 11 + 299), rowOf(editor, 11));
    editor.setSelStart(11);
    editor.replaceSel(longLine);
    EXPECT_GT(rowOf(editor, 11 + 299), rowOf(editor, 11)) << "wrapped";
    editor.setSelStart(11);
    editor.setSelLength(std::int64_t(longLine.size()));
    editor.clearSelection();
    EXPECT_EQ(rowOf(editor, 11 + 299), rowOf(editor, 11));
}

TEST(SourceRichEd, ScrollsByLinesAlsoOverAWrappedLine)
{
    SourceRichEd editor;
    editor.resize(300, 150);
    std::string text = "class A {\r\n" + std::string(400'000, 'x') + "\r\n";
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    editor.setText(text);
    editor.show();
    QApplication::processEvents();
    editor.lineScroll(50);
    EXPECT_EQ(editor.firstVisibleLine(), 50);
    EXPECT_EQ(editor.lineText(editor.firstVisibleLine()), "line 48");
    editor.lineScroll(-49);
    EXPECT_EQ(editor.firstVisibleLine(), 1);
}

// What the editor shows besides the text: line numbers, colours, brackets, the caret line and
// the marks of compile errors.
namespace {

std::string lines(int count, const std::string &line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\r\n";
    return text;
}

// A shown editor with Java's colours.
struct JavaEditor
{
    JavaEditor()
    {
        editor.setColouring(std::make_shared<editor::JavaScanner>(),
                            editor::WhitePalette(),
                            editor::NavyPalette());
        editor.resize(500, 300);
        editor.show();
    }
    // The colour the characters at `column` of `line` are painted in, once it has been shown.
    QColor colourAt(int line, int column)
    {
        const QTextBlock block = editor.document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color();
        }
        return {};
    }
    SourceRichEd editor;
};

} // namespace

TEST(SourceRichEdDecorations, TheLineNumberMarginGrowsWithTheDigits)
{
    SourceRichEd editor;
    editor.setErrorMarksShown(false);
    editor.show();
    std::vector<int> widths;
    for (const int count : {5, 99, 100, 10000}) {
        editor.setText(lines(count - 1, "x") + "x");
        widths.push_back(editor.marginWidth());
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[0], widths[1]); // two digits at least
    EXPECT_GT(widths[2], widths[1]);
    EXPECT_GT(widths[3], widths[2]);

    // Typing the line that needs a further digit widens it at once.
    editor.setText(lines(98, "x") + "x");
    editor.setSelStart(0);
    editor.replaceSel("\r\n");
    EXPECT_EQ(editor.marginWidth(), widths[2]);

    editor.setLineNumbersShown(false);
    EXPECT_EQ(editor.marginWidth(), 0);
    editor.setErrorMarksShown(true);
    EXPECT_GT(editor.marginWidth(), 0); // room for the marks alone
}

// A text whose line count needs more digits than the one before gets the margin's width before
// it is laid out: a change of the view's width once it is in lays the whole text out again, and
// keeps a layout for each of its lines.
TEST(SourceRichEdDecorations, TheViewsWidthIsSettledBeforeATextComingInIsLaidOut)
{
    SourceRichEd editor;
    editor.resize(400, 200);
    editor.show();
    struct ResizeWatch : QObject
    {
        const QTextDocument *document = nullptr;
        int mostLines = 0; // the document's lines at a resize of the view
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                mostLines = std::max(mostLines, document->blockCount());
            return false;
        }
    } watch;
    watch.document = editor.document();
    editor.viewport()->installEventFilter(&watch);
    for (const int count : {150, 20000}) {
        const int before = editor.marginWidth();
        editor.setText(lines(count, "x"));
        EXPECT_GT(editor.marginWidth(), before);
        EXPECT_LE(watch.mostLines, 151) << count << " lines";
    }
}

// Leaving a line lays nothing out: its next paint lets its glyphs go.
TEST(SourceRichEdDecorations, MovingTheCaretLaysNoLineOut)
{
    SourceRichEd editor;
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setText(lines(300, "int a = 1;"));
    editor.setFocus();
    QApplication::processEvents();
    QSignalSpy blocks(editor.document()->documentLayout(),
                      &QAbstractTextDocumentLayout::updateBlock);
    QSignalSpy whole(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&editor, Qt::Key_Down);
        QApplication::processEvents();
    }
    EXPECT_EQ(editor.caretLine(), 5);
    EXPECT_EQ(blocks.count(), 0);
    EXPECT_EQ(whole.count(), 0);
}

// Once the editor is idle, the lines below the view are scanned a little at a time: a jump to
// the end then colours what it shows without scanning the lines on the way.
TEST(SourceRichEdDecorations, TheLinesBelowAreScannedWhileTheEditorIsIdle)
{
    JavaEditor java;
    SourceRichEd &editor = java.editor;
    editor.setText(lines(20000, "int x = 1; // n"));
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.colouringWork().scanned >= 20000; }, 20000));
    const SourceRichEd::ColouringWork idle = editor.colouringWork();
    editor.setSelStart(editor.textLength());
    QApplication::processEvents();
    EXPECT_LT(editor.colouringWork().scanned - idle.scanned, 100);
    EXPECT_GT(editor.colouringWork().coloured, idle.coloured);
}

TEST(SourceRichEdDecorations, ColouringWorksOnlyOnWhatIsShownAndWhatAChangeAffects)
{
    JavaEditor java;
    SourceRichEd &editor = java.editor;
    // Counted without the scan ahead, which a slow machine may reach between two steps.
    editor.setScanAheadDelay(-1);
    editor.setText(lines(20000, "int x = 1; // n"));
    QApplication::processEvents();
    const QColor keyword = platform::colors::toQColor(
        editor::WhitePalette().kind(platform::colouring::Kind::Keyword));
    const QColor comment = platform::colors::toQColor(
        editor::WhitePalette().kind(platform::colouring::Kind::Comment));
    EXPECT_EQ(java.colourAt(0, 0), keyword);
    EXPECT_EQ(java.colourAt(0, 12), comment);
    const SourceRichEd::ColouringWork opened = editor.colouringWork();
    EXPECT_GT(opened.coloured, 0);
    EXPECT_LT(opened.scanned, 100);
    EXPECT_LT(opened.coloured, 100);

    // "/*" at the top turns what follows into a comment as it comes into view, not at once.
    editor.setSelStart(0);
    editor.replaceSel("/*");
    QApplication::processEvents();
    EXPECT_EQ(java.colourAt(5, 0), comment);
    const SourceRichEd::ColouringWork typed = editor.colouringWork();
    EXPECT_LT(typed.scanned - opened.scanned, 100);
    EXPECT_LT(typed.coloured - opened.coloured, 100);

    // At the end, the lines on the way are scanned for the state they leave, but only the shown
    // ones are coloured.
    editor.setSelStart(editor.textLength());
    QApplication::processEvents();
    const SourceRichEd::ColouringWork end = editor.colouringWork();
    EXPECT_GE(end.scanned - typed.scanned, 19000);
    EXPECT_LT(end.coloured - typed.coloured, 100);
    EXPECT_EQ(java.colourAt(19990, 0), comment);

    // A keystroke there touches its own line only.
    editor.replaceSel("*/ int");
    QApplication::processEvents();
    const SourceRichEd::ColouringWork key = editor.colouringWork();
    EXPECT_LE(key.scanned - end.scanned, 2);
    EXPECT_LE(key.coloured - end.coloured, 2);

    // Without colouring the lines shown lose their colours.
    editor.setColouringShown(false);
    QApplication::processEvents();
    EXPECT_FALSE(java.colourAt(19990, 0).isValid());
}

TEST(SourceRichEdDecorations, TheBracketBesideTheCaretAndItsPartner)
{
    JavaEditor java;
    SourceRichEd &editor = java.editor;
    struct Case
    {
        const char *text;
        std::int64_t caret, bracket, partner;
        bool unmatched;
    };
    const Case cases[] = {
        {"f(a[1]);", 1, 1, 6, false},                  // after the caret
        {"f(a[1]);", 7, 6, 1, false},                  // before it
        {"f(a[1]);", 5, 5, 3, false},                  // after it first
        {"f(a[1]);", 4, 3, 5, false},                  // "[" before the caret, "1" after it
        {"x = 1;", 2, -1, -1, false},                  // no bracket beside the caret
        {"{\r\n  g();\r\n}", 0, 0, 11, false},         // across lines
        {"}\r\n{", 4, 3, -1, true},                    // no partner up to the end
        {"(]", 0, 0, 1, true},                         // the wrong partner
        {"f(\")\", ')', /* ) */ x)", 1, 1, 21, false}, // strings, characters, comments don't count
        {"s = \"(\";", 5, -1, -1, false},              // a bracket in a string is none
        {"/*\r\n(\r\n*/ )", 11, 10, -1, true},         // the ( is inside a comment
    };
    for (const Case &c : cases) {
        editor.setText(c.text);
        editor.setSelStart(c.caret);
        const SourceRichEd::BracketHighlight h = editor.bracketHighlight();
        EXPECT_EQ(h.bracket, c.bracket) << c.text << " at " << c.caret;
        EXPECT_EQ(h.partner, c.partner) << c.text << " at " << c.caret;
        EXPECT_EQ(h.unmatched, c.unmatched) << c.text << " at " << c.caret;
    }
    // What is kept of the lines passed follows their changes, and the changes of the state they
    // start in.
    editor.setText("{\r\nx\r\n(\r\nx\r\n}");
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(editor.bracketHighlight().partner, 6);
    EXPECT_TRUE(editor.bracketHighlight().unmatched);
    editor.setSelStart(3);
    editor.setSelLength(1);
    editor.replaceSel("/*");
    editor.setSelStart(editor.lineIndex(3));
    editor.setSelLength(1);
    editor.replaceSel("*/");
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(editor.bracketHighlight().partner, 0);
    EXPECT_FALSE(editor.bracketHighlight().unmatched);
    editor.setSelStart(editor.lineIndex(4));
    editor.replaceSel("(");
    editor.setSelStart(editor.textLength() - 1);
    editor.replaceSel(")"); // "()}" on the last line
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(editor.bracketHighlight().partner, 0);

    // Positions are bytes: a double-byte character before the brackets counts two.
    editor.setText("日(x)"_sj);
    editor.setSelStart(2);
    EXPECT_EQ(editor.bracketHighlight().partner, 4);

    editor.setBracketsMatched(false);
    editor.setSelStart(2);
    EXPECT_EQ(editor.bracketHighlight().bracket, -1);
}

namespace {

// The bracket beside `caret` and its partner, found by walking the whole text (CP932 bytes with
// CR LF) the plain way; only "/*" and "*/" make comments in the texts it is given.
SourceRichEd::BracketHighlight walkedPartner(const std::string &text, std::int64_t caret)
{
    const auto direction = [](char c) {
        return std::string_view("([{").find(c) != std::string_view::npos   ? 1
               : std::string_view(")]}").find(c) != std::string_view::npos ? -1
                                                                           : 0;
    };
    const auto size = std::int64_t(text.size());
    std::vector<bool> plain(text.size());
    bool comment = false;
    for (std::int64_t i = 0; i < size;) {
        if (text.compare(std::size_t(i), 2, comment ? "*/" : "/*") == 0) {
            comment = !comment;
            i += 2;
            continue;
        }
        plain[std::size_t(i)] = !comment && direction(text[std::size_t(i)]) != 0;
        ++i;
    }
    const auto bracketAt = [&](std::int64_t i) {
        return i >= 0 && i < size && plain[std::size_t(i)];
    };
    SourceRichEd::BracketHighlight h;
    const std::int64_t at = bracketAt(caret) ? caret : bracketAt(caret - 1) ? caret - 1 : -1;
    if (at < 0)
        return h;
    h.bracket = at;
    h.unmatched = true;
    const int dir = direction(text[std::size_t(at)]);
    int depth = 0;
    for (std::int64_t i = at + dir; i >= 0 && i < size; i += dir) {
        if (!plain[std::size_t(i)])
            continue;
        if (direction(text[std::size_t(i)]) == dir) {
            ++depth;
        } else if (depth > 0) {
            --depth;
        } else {
            const std::string pairs = "()[]{}";
            const std::size_t k = pairs.find(text[std::size_t(at)]);
            h.partner = i;
            h.unmatched = text[std::size_t(i)] != pairs[k ^ 1];
            break;
        }
    }
    return h;
}

} // namespace

// Searches pass stretches of lines by their summaries: across thousands of lines, and after
// edits that change lines, add and remove them or open a comment far from the caret, the partner
// found is the one a walk through the whole text finds.
TEST(SourceRichEdDecorations, BracketPartnersFarAwayAreTheOnesAWalkThroughTheTextFinds)
{
    SourceRichEd editor;
    editor.setColouring(std::make_shared<editor::JavaScanner>(),
                        editor::WhitePalette(),
                        editor::NavyPalette());
    // A comment opened far above takes a bracket many lines down out of the count: what was
    // kept of those lines is not used any more.
    std::vector<std::string> lines(3000, " ( x )");
    lines[0] = " {";
    lines[1400] = " (";
    lines[1480] = " */";
    lines[1490] = " )";
    lines.back() = " }";
    std::string joined;
    for (const std::string &line : lines)
        joined += (joined.empty() ? "" : "\r\n") + line;
    editor.setText(joined);
    editor.setSelStart(2); // after the first "{"
    EXPECT_EQ(editor.bracketHighlight().partner, std::int64_t(joined.size()) - 1);
    editor.setSelStart(editor.lineIndex(1300) + 6);
    editor.replaceSel(" /*");
    editor.setSelStart(2);
    EXPECT_EQ(editor.bracketHighlight().partner, editor.lineIndex(1490) + 1);
    EXPECT_TRUE(editor.bracketHighlight().unmatched);

    std::mt19937 random(11);
    // Lines that hold their partners, a few brackets alone on their lines whose partners are
    // far away, and now and then a comment mark.
    const std::vector<std::string> balanced = {"", " x", " ( x )", " [ { } ]", " { ( [ ] ) x }"};
    const std::vector<std::string> single = {" (", " )", " [", " ]", " {", " }"};
    const auto line = [&] {
        const std::size_t k = random() % 100;
        return k < 90   ? balanced[k % balanced.size()]
               : k < 98 ? single[k % single.size()]
                        : std::string(k == 98 ? " /*" : " */");
    };
    std::string text;
    for (int n = 0; n < 3000; ++n)
        text += (n == 0 ? "" : "\r\n") + line();
    editor.setText(text);
    // Checks carets after the brackets alone on their lines, those nearest the last edit first,
    // and carets anywhere.
    const auto check = [&](int round, std::int64_t edit) {
        const std::string now = editor.text();
        std::vector<std::int64_t> carets;
        for (std::size_t at = now.find("\n "); at != std::string::npos;
             at = now.find("\n ", at + 1)) {
            if (at + 3 <= now.size() && (at + 3 == now.size() || now[at + 3] == '\r'))
                carets.push_back(std::int64_t(at + 3));
        }
        std::sort(carets.begin(), carets.end(), [&](std::int64_t a, std::int64_t b) {
            return std::abs(a - edit) < std::abs(b - edit);
        });
        std::shuffle(carets.begin() + std::min<std::ptrdiff_t>(10, std::ssize(carets)),
                     carets.end(),
                     random);
        carets.resize(std::min<std::size_t>(carets.size(), 30));
        for (int n = 0; n < 10; ++n)
            carets.push_back(std::int64_t(random() % (now.size() + 1)));
        for (const std::int64_t caret : carets) {
            if (caret > 0 && now[std::size_t(caret - 1)] == '\r')
                continue; // inside a line break
            editor.setSelStart(caret);
            const SourceRichEd::BracketHighlight got = editor.bracketHighlight();
            const SourceRichEd::BracketHighlight want = walkedPartner(now, caret);
            ASSERT_EQ(got.bracket, want.bracket) << "round " << round << " caret " << caret;
            ASSERT_EQ(got.partner, want.partner) << "round " << round << " caret " << caret;
            ASSERT_EQ(got.unmatched, want.unmatched) << "round " << round << " caret " << caret;
        }
    };
    check(0, 0);
    for (int round = 1; round <= 60; ++round) {
        const std::string now = editor.text();
        // At a blank, so that tokens stay apart.
        std::int64_t at = std::int64_t(random() % now.size());
        while (at < std::int64_t(now.size()) && now[std::size_t(at)] != ' ')
            ++at;
        if (at == std::int64_t(now.size()))
            continue;
        editor.setSelStart(at);
        switch (random() % 4) {
        case 0:
            editor.replaceSel(single[random() % single.size()] + " ");
            break;
        case 1:
            editor.replaceSel("\r\n");
            break;
        case 2:
            editor.replaceSel(" /* ");
            break;
        default:
            // Up to 40 bytes, line breaks and halves of comment marks included.
            editor.setSelLength(std::min<std::int64_t>(40, std::int64_t(now.size()) - at));
            editor.replaceSel(" ");
            break;
        }
        check(round, at);
    }
}

TEST(SourceRichEdDecorations, TheCaretLineIsHighlightedAcrossTheViewAndFollowsTheCaret)
{
    SourceRichEd editor;
    editor.resize(400, 200);
    editor.show();
    editor.setText("a\r\nb\r\nc");
    const QColor base = editor.palette().color(QPalette::Base);
    // Which lines show the highlight, seen at the right of the view where no text is.
    const auto highlighted = [&] {
        const QImage image = shown(editor);
        std::vector<int> lines;
        for (int line = 0; line < 3; ++line) {
            const int caret = int(editor.selStart());
            const int y = rowOf(editor, editor.lineIndex(line)) + 2;
            editor.setSelStart(caret);
            if (image.pixelColor(image.width() - 3, y) != base)
                lines.push_back(line);
        }
        return lines;
    };
    editor.setSelStart(3);
    EXPECT_EQ(highlighted(), std::vector<int>{1});
    QTest::keyClick(&editor, Qt::Key_Down);
    EXPECT_EQ(highlighted(), std::vector<int>{2});

    editor.replaceSel("xyz"); // typing on it
    EXPECT_EQ(highlighted(), std::vector<int>{2});
    editor.replaceSel("\r\n"); // a new line: the caret's
    EXPECT_EQ(editor.caretLine(), 3);
    editor.setSelStart(0);
    EXPECT_EQ(highlighted(), std::vector<int>{0});

    // Another page shows its own caret's line.
    QTextDocument *other = SourceRichEd::newDocument(&editor);
    SourceRichEd::loadDocument(other, "p\r\nq\r\nr");
    editor.showDocument(other);
    editor.setSelStart(editor.lineIndex(2));
    EXPECT_EQ(highlighted(), std::vector<int>{2});

    editor.setCaretLineShown(false);
    EXPECT_EQ(highlighted(), std::vector<int>{});
    editor.setCaretLineShown(true);
    EXPECT_EQ(highlighted(), std::vector<int>{2});
}

// The caret's line keeps its shaped glyphs for the keys typed on it; a line the caret has left
// lets them go, so that moving through a long text does not pile them up.
TEST(SourceRichEdDecorations, OnlyTheCaretsLineKeepsItsGlyphs)
{
    SourceRichEd editor;
    editor.resize(400, 200);
    editor.show();
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += "int a = 1;\r\n";
    editor.setText(text);
    for (int line = 0; line < 300; ++line) {
        editor.setSelStart(editor.lineIndex(line) + 3);
        editor.replaceSel("x");
    }
    std::vector<int> keeping;
    for (QTextBlock b = editor.document()->firstBlock(); b.isValid(); b = b.next()) {
        if (b.layout()->cacheEnabled())
            keeping.push_back(b.blockNumber());
    }
    EXPECT_EQ(keeping, std::vector<int>{299});
}

TEST(SourceRichEdDecorations, ErrorMarksMoveWithTheirLinesAndGoWhenTheLineIsEdited)
{
    SourceRichEd editor;
    editor.setText("a\r\nb\r\nc\r\nd\r\n");
    using Mark = SourceRichEd::LineMark;
    editor.setErrorMarks(editor.document(),
                         {{1, "first"}, {1, "second"}, {3, "other"}, {40, "no such line"}});
    EXPECT_EQ(SourceRichEd::errorMarks(editor.document()),
              (std::vector<Mark>{{1, "first\nsecond"}, {3, "other"}}));

    editor.setSelStart(0);
    editor.replaceSel("new\r\n"); // a line before them: both move down
    EXPECT_EQ(SourceRichEd::errorMarks(editor.document()),
              (std::vector<Mark>{{2, "first\nsecond"}, {4, "other"}}));

    editor.setSelStart(editor.lineIndex(4) + 1);
    editor.replaceSel("x"); // the line of "other" is edited
    EXPECT_EQ(SourceRichEd::errorMarks(editor.document()),
              (std::vector<Mark>{{2, "first\nsecond"}}));

    editor.setSelStart(editor.lineIndex(2) + 1);
    editor.replaceSel("\r\n"); // a line break after the marked text keeps its mark
    EXPECT_EQ(SourceRichEd::errorMarks(editor.document()),
              (std::vector<Mark>{{2, "first\nsecond"}}));

    editor.clearErrorMarks(editor.document());
    EXPECT_TRUE(SourceRichEd::errorMarks(editor.document()).empty());
}

// A caret move has the margin paint only the numbers whose emphasis changes: what the window
// shows of the margin is still what painting it whole gives, after each kind of move.
TEST(SourceRichEdDecorations, TheMarginShownEmphasisesTheCaretsNumberAfterEveryMove)
{
    SourceRichEd editor;
    editor.resize(400, 200);
    editor.show();
    std::string text;
    for (int line = 0; line < 60; ++line)
        text += "int a = " + std::to_string(line) + ";\r\n";
    editor.setText(text);
    auto *margin = editor.findChild<QWidget *>(QStringLiteral("LineMargin"));
    ASSERT_TRUE(margin);
    // The margin as the window shows it, and as a paint of all of it gives it.
    const auto shownMargin = [&] {
        QApplication::processEvents();
        const QPoint at = margin->mapTo(editor.window(), QPoint(0, 0));
        const QPixmap window = editor.screen()->grabWindow(editor.window()->winId(),
                                                           at.x(),
                                                           at.y(),
                                                           margin->width(),
                                                           margin->height());
        return window.toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto wholeMargin = [&] {
        return margin->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_EQ(shownMargin(), wholeMargin()) << "the window's image cannot be read here";
    const struct
    {
        const char *what;
        std::function<void()> move;
    } moves[] = {
        {"Down", [&] { QTest::keyClick(&editor, Qt::Key_Down); }},
        {"Down again", [&] { QTest::keyClick(&editor, Qt::Key_Down); }},
        {"Up", [&] { QTest::keyClick(&editor, Qt::Key_Up); }},
        {"a line clicked", [&] { editor.setSelStart(editor.lineIndex(6) + 2); }},
        {"a line break typed", [&] { QTest::keyClick(&editor, Qt::Key_Return); }},
        {"backspace over it", [&] { QTest::keyClick(&editor, Qt::Key_Backspace); }},
        {"Page Down", [&] { QTest::keyClick(&editor, Qt::Key_PageDown); }},
        {"Down after it", [&] { QTest::keyClick(&editor, Qt::Key_Down); }},
        {"Down past the last line shown",
         [&] {
             for (int i = 0; i < 12; ++i)
                 QTest::keyClick(&editor, Qt::Key_Down);
         }},
        {"Up past the first line shown",
         [&] {
             for (int i = 0; i < 20; ++i)
                 QTest::keyClick(&editor, Qt::Key_Up);
         }},
        {"a line break typed on the last line shown",
         [&] {
             for (int i = 0; i < 12; ++i)
                 QTest::keyClick(&editor, Qt::Key_Down);
             QTest::keyClick(&editor, Qt::Key_Return);
         }},
        {"Ctrl+Home", [&] { QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier); }},
    };
    for (const auto &step : moves) {
        SCOPED_TRACE(step.what);
        step.move();
        EXPECT_EQ(shownMargin(), wholeMargin());
    }
}

TEST(SourceRichEdDecorations, CheckMarksMoveWithTheirLinesGoWhenTheLineIsEditedAndCountErrors)
{
    SourceRichEd editor;
    editor.setText("int a\r\nb c\r\nd\r\n");
    using Mark = SourceRichEd::CheckMark;
    QTextDocument *page = editor.document();
    editor.setCheckMarks(page,
                         {{0, 5, true, "first"},
                          {1, 3, true, "second"},
                          {1, 1, false, "a warning"},
                          {40, 1, true, "no such line"}});
    EXPECT_EQ(SourceRichEd::checkMarks(page),
              (std::vector<Mark>{{0, 5, true, "first"},
                                 {1, 3, true, "second"},
                                 {1, 1, false, "a warning"}}));
    EXPECT_EQ(SourceRichEd::checkErrors(page), 2);
    // The compile's marks are others: neither takes the other's away.
    editor.setErrorMarks(page, {{2, "compiled"}});
    editor.clearErrorMarks(page);
    EXPECT_EQ(SourceRichEd::checkErrors(page), 2);

    const std::uint64_t before = SourceRichEd::changeCount(page);
    editor.setSelStart(0);
    editor.replaceSel("new\r\n"); // a line before them: they move down
    EXPECT_GT(SourceRichEd::changeCount(page), before);
    EXPECT_EQ(SourceRichEd::checkMarks(page),
              (std::vector<Mark>{{1, 5, true, "first"},
                                 {2, 3, true, "second"},
                                 {2, 1, false, "a warning"}}));
    editor.setSelStart(editor.lineIndex(2) + 1);
    editor.replaceSel(" "); // the line being edited keeps no mark
    EXPECT_EQ(SourceRichEd::checkMarks(page), (std::vector<Mark>{{1, 5, true, "first"}}));
    EXPECT_EQ(SourceRichEd::checkErrors(page), 1);
    editor.setCheckMarks(page, {});
    EXPECT_EQ(SourceRichEd::checkErrors(page), 0);
}

TEST(SourceRichEdDecorations, ACheckUnderlinesTheWordAtJavacsColumn)
{
    struct Case
    {
        const char *line;
        int column;
        SourceRichEd::Underline underline;
    };
    const Case cases[] = {
        {"    Strin s;", 5, {4, 5}},         // the word that begins there
        {"    x = foo_1$b + 2;", 9, {8, 7}}, // a name is one word with _ and $
        {"    x = a+;", 10, {9, 1}},         // a sign: that one character
        {"    int x = 1", 14, {13, 0}},      // past the end: the blank after the line
        {"    int x = 1", 99, {13, 0}},
        {"\tfoo();", 2, {1, 3}}, // a tab is one column, as javac counts it
        {"名前 = 1;", 1, {0, 2}},
        {"abc", 0, {0, 3}}, // no column: the line's start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SourceRichEd::underlineAt(QString::fromUtf8(c.line), c.column), c.underline);
    }
}

TEST(SourceRichEdDecorations, TheUnderlineIsDrawnUnderItsWordInTheSchemesColours)
{
    for (const bool navy : {false, true}) {
        SCOPED_TRACE(navy ? "navy" : "white");
        JavaEditor java;
        SourceRichEd &editor = java.editor;
        if (navy) {
            editor.setColor(platform::colors::clNavy);
            editor.setFontColor(0x00FFFFFF);
        }
        editor.setText("int count = 1;\r\nint other = 2;\r\n");
        editor.setCheckMarks(editor.document(), {{0, 5, true, "e"}, {1, 5, false, "w"}});
        QApplication::processEvents();
        const platform::colouring::Palette palette = navy ? editor::NavyPalette()
                                                          : editor::WhitePalette();
        const QImage image = shown(editor);
        // Where each line shows pixels of a colour, as columns of the viewport.
        const auto columnsOf = [&](int line, std::int32_t colour) {
            const QColor wanted = platform::colors::toQColor(colour);
            const int top = rowOf(editor, editor.lineIndex(line));
            const int bottom = rowOf(editor, editor.lineIndex(line + 1));
            int left = image.width(), right = -1;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green())
                            + std::abs(c.blue() - wanted.blue())
                        < 40) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            return std::pair{left, right};
        };
        const auto xOf = [&](int line, int column) {
            editor.setSelStart(editor.lineIndex(line) + column);
            return editor.cursorRect().center().x();
        };
        const auto [errorLeft, errorRight] = columnsOf(0, palette.errorMark);
        EXPECT_GE(errorLeft, xOf(0, 4) - 2);
        EXPECT_LE(errorRight, xOf(0, 9) + 2);
        EXPECT_GT(errorRight - errorLeft, (xOf(0, 9) - xOf(0, 4)) * 3 / 4) << "under all of count";
        const auto [warningLeft, warningRight] = columnsOf(1, palette.warningMark);
        EXPECT_GE(warningLeft, xOf(1, 4) - 2);
        EXPECT_GT(warningRight - warningLeft, (xOf(1, 9) - xOf(1, 4)) * 3 / 4);
        EXPECT_EQ(columnsOf(1, palette.errorMark).second, -1) << "a warning is not an error";
    }
}
