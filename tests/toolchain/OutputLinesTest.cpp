/*
 * Checks OutputLines, which cuts a text into string_view lines under two rules: LfOrCrLf ends
 * lines only at LF or CRLF, AnyOfCrLf at a lone CR too. A final break adds no empty line after it,
 * and a zero byte stays inside its line.
 */
#include "toolchain/OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolchain;

TEST(OutputLines, CutsAtTheBreaksOfEachReader)
{
    using Lines = std::vector<std::string_view>;
    // Each row gives one text and the lines expected under each rule.
    struct Case
    {
        std::string text;
        Lines lfOrCrLf; // a program's error stream, a sample's output
        Lines any;      // javac's output
    };
    const Case cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {"a"}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        // A lone CR ends a line of javac's only.
        {"a\rb\nc", {"a\rb", "c"}, {"a", "b", "c"}},
        {"a\r", {"a"}, {"a"}},
        {"a\n\r", {"a", ""}, {"a", ""}},
        {"a\n\nb\n", {"a", "", "b"}, {"a", "", "b"}},
        {"\n", {""}, {""}},
        {std::string("a\0b\n", 4), {std::string_view("a\0b", 3)}, {std::string_view("a\0b", 3)}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OutputLines(c.text, LineBreaks::LfOrCrLf), c.lfOrCrLf) << c.text;
        EXPECT_EQ(OutputLines(c.text, LineBreaks::AnyOfCrLf), c.any) << c.text;
    }
}
