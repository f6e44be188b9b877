// The editor's keys and the status panels that follow them, on the editor room itself.
#include "tests/support/EditorFixture.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"

using namespace editor;

namespace {

using EditorKeys = EditorFixture;

} // namespace

TEST_F(EditorKeys, EnterIndentsLikeTheLineOfTheSelectionStart)
{
    struct Case
    {
        std::string text;
        std::int64_t start, length;
        std::string expected;
        std::int64_t caret;
    };
    const std::vector<Case> cases = {
        {"    abc", 6, 0, "    ab\r\n    c", 12},
        {"    abc", 0, 0, "\r\n        abc", 6}, // column 1: the line's own blanks follow
        {"  ab\r\ncd\r\nef", 3, 5, "  a\r\n  \r\nef", 7},
        {"\tabc", 4, 0, "\tabc\r\n", 6},
        {"　abc"_sj, 5, 0, "　abc\r\n"_sj, 7},
        {"x\r\n   y", 7, 0, "x\r\n   y\r\n   ", 12},
    };
    for (const Case &c : cases) {
        load(c.text);
        select(c.start, c.length);
        key(Qt::Key_Return);
        EXPECT_EQ(ed().text(), c.expected) << c.text;
        EXPECT_EQ(ed().selStart(), c.caret) << c.text;
        EXPECT_EQ(ed().selLength(), 0);
    }
}

TEST_F(EditorKeys, TabInsertsTabPosBlanksInPlaceOfTheSelection)
{
    struct Case
    {
        int tabPos;
        std::int64_t start, length;
        std::string expected;
    };
    const Case cases[] = {
        {5, 1, 0, "a     bc"},
        {5, 1, 1, "a     c"},
        {2, 3, 0, "abc  "},
        {0, 1, 1, "ac"},
        {-4, 1, 1, "ac"},
    };
    for (const Case &c : cases) {
        load("abc");
        keys->setTabPos(c.tabPos);
        select(c.start, c.length);
        key(Qt::Key_Tab);
        EXPECT_EQ(ed().text(), c.expected) << c.tabPos;
        EXPECT_EQ(ed().text().find('\t'), std::string::npos);
    }
}

TEST_F(EditorKeys, AClosingBraceThatStartsALineTakesOneIndentStepBack)
{
    struct Case
    {
        std::string text;
        std::int64_t start, length;
        std::string expected;
    };
    const Case cases[] = {
        {"if (a) {\r\n        ", 18, 0, "if (a) {\r\n    }"},
        {"    x\r\n  ", 9, 0, "    x\r\n}"},
        {"  x ", 4, 0, "  x }"}, // not the line's first non-blank character
        {"\t\tx\r\n\t\t", 7, 0, "\t\tx\r\n\t}"},
        {"        ab", 8, 2, "    }"}, // a selection is replaced as by any character
    };
    for (const Case &c : cases) {
        load(c.text);
        keys->setTabPos(4);
        select(c.start, c.length);
        type("}");
        EXPECT_EQ(ed().text(), c.expected) << c.text;
        EXPECT_EQ(panel(1), "変更あり");
    }

    // One undo gives the blanks back and takes the brace away.
    load("  x\r\n        ");
    select(13, 0);
    type("}");
    ASSERT_EQ(ed().text(), "  x\r\n    }");
    ed().undo();
    EXPECT_EQ(ed().text(), "  x\r\n        ");

    // Overwriting, the brace takes the place of the character after the caret as it always does.
    load("    ab");
    key(Qt::Key_Insert);
    select(4, 0);
    type("}");
    EXPECT_EQ(ed().text(), "    }b");
}

TEST_F(EditorKeys, InsertKeyFlipsTheModePanelWithAnyModifier)
{
    load("abc");
    ASSERT_TRUE(keys->InsertMode());
    EXPECT_EQ(panel(2), "挿入");
    key(Qt::Key_Insert);
    EXPECT_EQ(panel(2), "上書き");
    EXPECT_FALSE(keys->InsertMode());
    key(Qt::Key_Insert);
    EXPECT_EQ(panel(2), "挿入");
    EXPECT_TRUE(keys->InsertMode());
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(panel(2), "上書き");
    key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(panel(2), "挿入");
}

TEST_F(EditorKeys, StatusPanelsFollowTheCaretAndChanges)
{
    load("abc\r\n表d");
    select(8, 0);
    EXPECT_EQ(panel(0), "       2:   4");
    EXPECT_EQ(panel(1), "");

    window->panels[3] = "x を開きました。"_sj;
    type("z");
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_EQ(panel(3), "");
    EXPECT_EQ(panel(0), "       2:   5");

    // A change made by the program itself empties panel 3 but raises no mark.
    load("abc");
    window->panels[3] = "report";
    keys->TrackChanges().set(false);
    type("q");
    keys->TrackChanges().set(true);
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(panel(3), "");
}
