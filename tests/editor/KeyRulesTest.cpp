#include "editor/KeyRules.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

#include <gtest/gtest.h>

using namespace editor;

TEST(KeyRules, CaretTextIsLineAndByteColumnOfTheSelectionEnd)
{
    platform::SourceRichEd editor;
    editor.setText("abc\r\n表示x\r\n"_sj);
    struct Case
    {
        std::int64_t start, length;
        const char *expected;
    };
    const Case cases[] = {
        {0, 0, "       1:   1"},
        {3, 0, "       1:   4"},
        {5, 0, "       2:   1"},
        {9, 0, "       2:   5"}, // after two double-byte characters
        {1, 6, "       2:   3"}, // end of the selection, not its start
        {12, 0, "       3:   1"},
    };
    for (const Case &c : cases) {
        editor.setSelStart(c.start);
        editor.setSelLength(c.length);
        EXPECT_EQ(CaretPosText(editor), c.expected) << c.start << "+" << c.length;
    }
}

TEST(KeyRules, CaretTextWidensForLargeNumbers)
{
    platform::SourceRichEd editor;
    std::string text;
    for (int i = 1; i < 12345; ++i)
        text += "\r\n";
    text += std::string(12345, 'x');
    editor.setText(text);
    editor.setSelStart(static_cast<std::int64_t>(text.size()) - 12345 + 6);
    EXPECT_EQ(CaretPosText(editor), "   12345:   7");
    editor.setSelStart(static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(CaretPosText(editor), "   12345:12346");
}

TEST(KeyRules, InsertModeTextOnlyForTheInsertKey)
{
    EXPECT_EQ(InsertModeText(platform::vk::Insert, true), "上書き"_sj);
    EXPECT_EQ(InsertModeText(platform::vk::Insert, false), "挿入"_sj);
    for (int key : {platform::vk::Delete, platform::vk::Return, platform::vk::F9, int('A'), 0})
        EXPECT_EQ(InsertModeText(key, true), "") << key;
}

TEST(KeyRules, MakeSpaces)
{
    EXPECT_EQ(MakeSpaces(5), "     ");
    EXPECT_EQ(MakeSpaces(1), " ");
    EXPECT_EQ(MakeSpaces(0), "");
    EXPECT_EQ(MakeSpaces(-3), "");
}

TEST(KeyRules, IndentAfterEnterCopiesOnlyLeadingBlanks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "\r\n"},
        {"abc", "\r\n"},
        {"    abc", "\r\n    "},
        {"  ", "\r\n  "},
        {"  \tx", "\r\n  "},
        {"\t  x", "\r\n"},
        {"　x"_sj, "\r\n"}, // an ideographic space is not a blank
        {" 　 x"_sj, "\r\n "},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(IndentAfterEnter(line), expected) << line;
}

TEST(KeyRules, OutdentStepBeforeAClosingBrace)
{
    struct Case
    {
        std::string before;
        int tabPos;
        std::size_t expected;
    };
    const Case cases[] = {
        {"", 4, 0},         // at the line's start there is nothing to take back
        {"        ", 4, 4}, // one step of TabPos blanks
        {"  ", 4, 2},       // or what is there
        {"\t\t", 4, 1},     // a tab is one step
        {"\t  ", 4, 2},     // the blanks after a tab
        {"  x ", 4, 0},     // not the first non-blank character of the line
        {"　"_sj, 4, 0},    // an ideographic space is not a blank
        {"    ", 0, 0},
        {"    ", -3, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutdentStep(c.before, c.tabPos), c.expected) << c.before << " " << c.tabPos;
}
