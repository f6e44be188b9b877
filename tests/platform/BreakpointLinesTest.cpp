// Breakpoints in the editor: where they go as the text is edited, set from the margin.
#include "platform/SourceRichEd.h"

#include "platform/Cp932.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using platform::SourceRichEd;

namespace {

// Five lines, each its own text, so that a moved line can be told from an edited one.
const char *const kText = "a0\r\nb1\r\nc2\r\nd3\r\ne4";

struct Edit
{
    const char *name;
    std::vector<int> before;
    int line; // where the edit starts: a line, and a column in it
    int column;
    int removed;   // characters removed from there (a line break counts one)
    QString typed; // typed in their place
    std::vector<int> after;
};

} // namespace

TEST(BreakpointLines, FollowTheirLinesThroughEdits)
{
    const Edit edits[] = {
        {"line break typed at the end of the line", {1}, 1, 2, 0, "\n", {1}},
        {"line break typed at the start of the line", {1}, 1, 0, 0, "\n", {2}},
        {"lines pasted above", {3}, 0, 0, 0, "x\ny\nz\n", {6}},
        {"a line above deleted", {3}, 1, 0, 3, "", {2}},
        {"the line itself edited", {2}, 2, 1, 1, "ZZZ", {2}},
        {"a line break typed inside the line", {2}, 2, 1, 0, "\n", {2}},
        {"the line joined to the one above", {2}, 1, 2, 1, "", {1}},
        {"the line deleted: its next line takes it", {2}, 2, 0, 3, "", {2}},
        {"two lines joined: their breakpoints become one", {1, 2}, 1, 2, 1, "", {1}},
        {"edits below leave it", {1}, 3, 0, 3, "", {1}},
        {"the last line deleted with the break before it", {4}, 3, 2, 3, "", {3}},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        SourceRichEd editor;
        editor.setText(kText);
        editor.setBreakpoints(editor.document(), edit.before);
        QTextCursor cursor(editor.document()->findBlockByNumber(edit.line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, edit.column);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, edit.removed);
        cursor.insertText(edit.typed);
        EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), edit.after);
    }
}

TEST(BreakpointLines, AStretchOfEditsKeepsFollowingTheLine)
{
    // The line is found by its text after each edit: an edit of the line itself makes its new
    // text the one followed next.
    SourceRichEd editor;
    editor.setText(kText);
    editor.setBreakpoints(editor.document(), {2});
    QTextCursor cursor(editor.document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(";"); // "c2;"
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText("\n"); // a line break before it: it moves down
    EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), std::vector<int>{3});
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText("// top\n");
    EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), std::vector<int>{4});
    editor.document()->undo();
    editor.document()->undo();
    EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), std::vector<int>{2});
}

TEST(BreakpointLines, AreTheDocumentsOwnAndGoWithALoadedText)
{
    SourceRichEd editor;
    QTextDocument *first = SourceRichEd::newDocument(&editor);
    QTextDocument *second = SourceRichEd::newDocument(&editor);
    SourceRichEd::loadDocument(first, kText);
    SourceRichEd::loadDocument(second, kText);
    editor.showDocument(first);
    editor.setBreakpoints(first, {0, 4});
    editor.setBreakpoints(second, {3});
    editor.showDocument(second);
    editor.showDocument(first);
    EXPECT_EQ(SourceRichEd::breakpoints(first), (std::vector<int>{0, 4}));
    EXPECT_EQ(SourceRichEd::breakpoints(second), std::vector<int>{3});
    // Lines past the end are no breakpoints.
    editor.setBreakpoints(second, {3, 9});
    EXPECT_EQ(SourceRichEd::breakpoints(second), std::vector<int>{3});
    SourceRichEd::loadDocument(first, "x\r\ny");
    EXPECT_TRUE(SourceRichEd::breakpoints(first).empty());
}

TEST(BreakpointLines, AClickInTheMarginSetsAndClears)
{
    SourceRichEd editor;
    editor.resize(400, 300);
    editor.setText(kText);
    // With neither line numbers nor error marks the margin has a column for the dots once there
    // is one, and none before.
    editor.setLineNumbersShown(false);
    editor.setErrorMarksShown(false);
    EXPECT_EQ(editor.marginWidth(), 0);
    editor.toggleBreakpoint(0);
    EXPECT_GT(editor.marginWidth(), 0);
    editor.toggleBreakpoint(0);
    EXPECT_EQ(editor.marginWidth(), 0);

    editor.setLineNumbersShown(true);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto *margin = editor.findChild<QWidget *>("LineMargin");
    ASSERT_NE(margin, nullptr);
    const QSignalSpy changed(&editor, &SourceRichEd::breakpointsChanged);
    const int y
        = editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(2))).center().y();
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), std::vector<int>{2});
    QTest::mouseClick(margin, Qt::RightButton, {}, QPoint(3, y));
    EXPECT_EQ(SourceRichEd::breakpoints(editor.document()), std::vector<int>{2});
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_TRUE(SourceRichEd::breakpoints(editor.document()).empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(BreakpointLines, TheStoppedLineFollowsItsLine)
{
    SourceRichEd editor;
    editor.setText(kText);
    editor.setExecutionLine(editor.document(), 2);
    EXPECT_EQ(editor.executionLine(), 2);
    QTextCursor(editor.document()).insertText("new\n");
    EXPECT_EQ(editor.executionLine(), 3);
    QTextDocument *other = SourceRichEd::newDocument(&editor);
    SourceRichEd::loadDocument(other, kText);
    editor.setExecutionLine(other, 1); // not shown
    EXPECT_EQ(editor.executionLine(), -1);
    editor.showDocument(other);
    EXPECT_EQ(editor.executionLine(), 1);
    editor.setExecutionLine(nullptr, 0);
    EXPECT_EQ(editor.executionLine(), -1);
}
