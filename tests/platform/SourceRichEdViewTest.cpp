// The source editor's look: colours and font, scrolling, tab stops, long lines.
#include "platform/SourceRichEd.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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
        e->resize(600, 360);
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
