/*
 * Checks the functions that turn javac's output into places in the source, each against a table of
 * worked lines. Raw output is cut into lines, and each line is read for a file and a line number
 * held between colons. Lines are then sorted into warnings and errors, or into messages with a
 * kind, a column and an explanation. The cases use Windows, UNC and POSIX paths, blanks and
 * non-ASCII text in paths, and javac's English, Japanese, Chinese and German wording.
 */
#include "toolchain/CompilerMessages.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace toolchain;

// Positions are counted from 1 and 0 means "not found", so asking for more occurrences than there
// are, or for the 0th, gives 0. In the last case each "\\" is one character: the colons fall at 2,
// 19 and 22, so the third is at 22.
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

// The file is the text before the colon that opens the number, so a drive colon such as "C:" stays
// in the file name. The line is the number up to the next colon, or -1 when there is none. The
// "C:\\a.java:x: y" case shows that the file is kept even when no line can be read.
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

// The path and the message are UTF-8 Japanese, and the file name must come back as the same bytes
// so that it still names the file on disk.
TEST(ParseCompilerMessage, KeepsJapanesePathsByteForByte)
{
    const std::string path = "/home/u/表示/ソース.java";
    const CompilerPosition p = ParseCompilerMessage(path + ":4: エラー: ';' がありません");
    EXPECT_EQ(p.ErrorFile, path);
    EXPECT_EQ(p.ErrorLine, 4);
}

// A warning is only a line with a position whose text right after it starts with javac's word for
// warning. That word in a file name, later in the text, or on a line without a position does not
// count.
TEST(IsCompilerWarning, OnlyPositionedWarningLinesInEveryLanguageOfJavac)
{
    struct Case
    {
        std::string line;
        bool warning;
    };
    const Case cases[] = {
        {"/w/A.java:3: warning: [removal] Applet has been deprecated", true},
        {"C:\\w\\A.java:3: warning: x", true},
        // JDK 17's Japanese resource has no blank after the colon, later ones have one; the
        // Simplified Chinese one writes the same two characters.
        {"/w/A.java:2: 警告:[removal] java.appletのAppletは推奨されておらず", true},
        {"/w/A.java:2: 警告: [removal] java.appletのAppletは推奨されておらず", true},
        {"/w/A.java:2: Warnung: [removal] Applet in java.applet ist veraltet", true},
        {"/w/A.java:3: error: ';' expected", false},
        {"/w/A.java:3: エラー: ';'がありません", false},
        {"/w/A.java:3: Fehler: ';' erwartet", false},
        {"warning: [options] bootstrap class path not set", false},
        {"警告:[options] ブートストラップ・クラスパスが設定されていません", false},
        {"/w/A.java:3: missing warning: x", false},
        {"/w/警告.java:3: error: x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsCompilerWarning(c.line), c.warning) << c.line;
}

// "\r\n", a lone "\r" and a lone "\n" each end one line. A break at the very end adds no empty
// line, so "\n" gives one empty line and "a\n\r\nb" gives exactly one.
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

// Index 4 is reached by passing an unpositioned line (0), a positioned warning (1), and a source
// echo and a caret (2, 3). -1 means no error at all, including on empty input.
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

    // The same rule holds with javac's Japanese words: the warning head at 0 and the echo at 1 are
    // passed, and the totals at 3 and 4 have no position.
    const std::vector<std::string> japanese = {
        "/w/untitled.java:4: 警告:[removal] java.appletのAppletは推奨されておらず",
        "public class untitled extends Applet {",
        "/w/untitled.java:6: エラー: ';'がありません",
        "エラー1個",
        "警告1個",
    };
    EXPECT_EQ(FirstErrorIndex(japanese), 2);
}

// Only positioned lines that are not warnings are collected, in output order. The text is what
// follows the position, without one leading blank, so "7:no blank" still gives its whole
// remainder.
TEST(CompilerErrors, EveryPositionedErrorWithItsText)
{
    const std::vector<std::string> lines = {
        "/w/untitled.java:4: warning: [removal] Applet in java.applet has been deprecated",
        "/w/untitled.java:6: error: ';' expected",
        "        int x = 1",
        "                 ^",
        "/w/My Dir/B.java:12: エラー: シンボルを見つけられません",
        "/w/untitled.java:7:no blank: after the colon",
        "2 errors",
    };
    EXPECT_EQ(CompilerErrors(lines),
              (std::vector<CompilerError>{{"/w/untitled.java", 6, "error: ';' expected"},
                                          {"/w/My Dir/B.java",
                                           12,
                                           "エラー: シンボルを見つけられません"},
                                          {"/w/untitled.java", 7, "no blank: after the colon"}}));
    // A warning and a total line alone give no errors.
    EXPECT_TRUE(CompilerErrors({lines[0], lines[6]}).empty());
}

// Gives exactly one Message per input line, in order. A head line's column comes from the caret
// line that follows it before the next head, counted from 1. The warning's caret stands after 23
// blanks, under "Applet" at index 23 of the echo, so its column is 24. The error's caret after 8
// blanks gives column 9. The error's explainText adds the following "symbol:" line, trimmed and
// with its inner run of blanks shortened to one.
TEST(ReadCompilerMessages, EachLineIsAMessageOfItsKindWithWhereItLeads)
{
    using Kind = Message::Kind;
    struct Case
    {
        std::string line;
        Kind kind;
        bool head;
        int line_;
        int column;
        std::string summary;
        std::string explainText;
    };
    const Case cases[] = {
        {"/w/A.java:4: warning: [removal] Applet in java.applet has been deprecated",
         Kind::Warning,
         true,
         4,
         24,
         "warning: [removal] Applet in java.applet has been deprecated",
         "warning: [removal] Applet in java.applet has been deprecated"},
        {"public class A extends Applet {", Kind::Detail, false, -1, 0, "", ""},
        {"                       ^", Kind::Detail, false, -1, 0, "", ""},
        {"/w/My Dir/A.java:6: error: cannot find symbol",
         Kind::Error,
         true,
         6,
         9,
         "error: cannot find symbol",
         "error: cannot find symbol\nsymbol: class Scanner"},
        {"        Scanner in;", Kind::Detail, false, -1, 0, "", ""},
        {"        ^", Kind::Detail, false, -1, 0, "", ""},
        {"  symbol:   class Scanner", Kind::Detail, false, -1, 0, "", ""},
        // No caret before the next message: no column.
        {"/w/A.java:7:no blank: after the colon",
         Kind::Error,
         true,
         7,
         0,
         "no blank: after the colon",
         "no blank: after the colon"},
        {"/w/表/B.java:12: エラー: シンボルを見つけられません",
         Kind::Error,
         true,
         12,
         0,
         "エラー: シンボルを見つけられません",
         "エラー: シンボルを見つけられません"},
        {"Note: A.java uses unchecked or unsafe operations.",
         Kind::Note,
         true,
         -1,
         0,
         "",
         "Note: A.java uses unchecked or unsafe operations."},
        {"error: file not found: X.java", Kind::Detail, false, -1, 0, "", ""},
        {"2 errors", Kind::Detail, false, -1, 0, "", ""},
    };
    // The input is the cases' lines in table order, so messages[i] lines up with cases[i].
    std::vector<std::string> lines;
    for (const Case &c : cases)
        lines.push_back(c.line);
    const std::vector<Message> messages = ReadCompilerMessages(lines);
    ASSERT_EQ(messages.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Case &c = cases[i];
        const Message &m = messages[i];
        EXPECT_EQ(m.text, c.line);
        EXPECT_EQ(m.kind, c.kind) << c.line;
        EXPECT_EQ(m.head, c.head) << c.line;
        EXPECT_EQ(m.line, c.line_) << c.line;
        // A message has a position only when its line number is above 0. An unpositioned head such
        // as the "Note:" line has none.
        EXPECT_EQ(m.hasPosition(), c.line_ > 0) << c.line;
        EXPECT_EQ(m.column, c.column) << c.line;
        EXPECT_EQ(m.summary, c.summary) << c.line;
        EXPECT_EQ(m.explainText, c.explainText) << c.line;
    }
    // Index 3 is the error in a folder with a blank in its name, and 8 the one under a non-ASCII
    // folder. Both file names must come back whole.
    EXPECT_EQ(messages[3].file, platform::FilePath::fromNative("/w/My Dir/A.java"));
    EXPECT_EQ(messages[8].file, platform::FilePath::fromNative("/w/表/B.java"));
}
