#include "toolchain/CompilerMessages.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace toolchain;

TEST(NthCharPos, FindsTheNthOccurrenceOrZero)
{
    struct Case
    {
        const char *text;
        char c;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"a:b:c", ':', 1, 2},
        {"a:b:c", ':', 2, 4},
        {"a:b:c", ':', 3, 0},
        {"", ':', 1, 0},
        {"::", ':', 2, 2},
        {"abc", ':', 0, 0},
        {"C:\\work\\Hello.java:12: x", ':', 3, 22},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NthCharPos(c.text, c.c, c.n), c.expected) << c.text << " n=" << c.n;
}

TEST(ParseCompilerMessage, ReadsFileAndLine)
{
    struct Case
    {
        const char *text;
        const char *file;
        int line;
    };
    const Case cases[] = {
        {"C:\\work\\Hello.java:12: cannot resolve symbol", "C:\\work\\Hello.java", 12},
        {"Hello.java:12: cannot resolve symbol", "Hello.java", 12},
        {"\\\\server\\share\\A.java:3: ';' expected", "\\\\server\\share\\A.java", 3},
        {"/home/u/Hello.java:3: error: ';' expected", "/home/u/Hello.java", 3},
        {"/home/u/My App.java:120: warning: [removal] x", "/home/u/My App.java", 120},
        {"C:\\work\\Hello.java:5: ';' expected", "C:\\work\\Hello.java", 5},
        // Leading blanks of the number are allowed.
        {"Hello.java: 7: x", "Hello.java", 7},
        // No colon, one colon: no position.
        {"1 error", "", -1},
        {"Note: Some input files use unchecked operations.", "", -1},
        {"", "", -1},
        // Two colons with no digit before the second and no third colon.
        {"error: file not found: X.java", "", -1},
        // Three colons, no number between the second and the third.
        {"C:\\a.java:x: y", "C:\\a.java", -1},
        {"   ^", "", -1},
    };
    for (const Case &c : cases) {
        const CompilerPosition p = ParseCompilerMessage(c.text);
        EXPECT_EQ(p.ErrorFile, c.file) << c.text;
        EXPECT_EQ(p.ErrorLine, c.line) << c.text;
    }
}

TEST(ParseCompilerMessage, KeepsJapanesePathsByteForByte)
{
    const std::string path = "/home/u/表示/ソース.java"_sj;
    const CompilerPosition p = ParseCompilerMessage(path + ":4: エラー: ';' がありません"_sj);
    EXPECT_EQ(p.ErrorFile, path);
    EXPECT_EQ(p.ErrorLine, 4);
}

TEST(IsCompilerWarning, OnlyPositionedWarningLines)
{
    EXPECT_TRUE(IsCompilerWarning("/w/A.java:3: warning: [removal] Applet has been deprecated"));
    EXPECT_TRUE(IsCompilerWarning("C:\\w\\A.java:3: warning: x"));
    EXPECT_FALSE(IsCompilerWarning("/w/A.java:3: error: ';' expected"));
    EXPECT_FALSE(IsCompilerWarning("warning: [options] bootstrap class path not set"));
    EXPECT_FALSE(IsCompilerWarning("/w/A.java:3: missing warning: x"));
}

TEST(SplitOutputLines, SplitsAtEveryKindOfLineBreak)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char *text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r", {"a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitOutputLines(c.text), c.lines) << c.text;
}

TEST(FirstErrorIndex, SkipsWarningsAndUnpositionedLines)
{
    const std::vector<std::string> lines = {
        "warning: [options] something",
        "/w/untitled.java:4: warning: [removal] Applet in java.applet has been deprecated",
        "public class untitled extends Applet {",
        "                              ^",
        "/w/untitled.java:6: error: ';' expected",
        "/w/untitled.java:7: error: cannot find symbol",
        "2 errors",
    };
    EXPECT_EQ(FirstErrorIndex(lines), 4);
    EXPECT_EQ(FirstErrorIndex({lines[0], lines[1], lines[6]}), -1);
    EXPECT_EQ(FirstErrorIndex({}), -1);
}
