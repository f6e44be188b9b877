/*
 * Tests the text side of interactions, with no helper running. InputPlainlyUnfinished decides
 * whether Return should wait for more lines, AnswerLines turns an answer's events into kinded
 * display lines, and ResetLines does the same for a reset. Answers are built by hand from event()
 * and diagnostic(), only() filters lines by kind, and kLimit is passed as the output limit, which
 * the limited answer is expected to name.
 */
#include "toolchain/InteractionsText.h"

#include "toolchain/Explanations.h"

#include <gtest/gtest.h>

using namespace toolchain;
using Line = InteractionLine;
using Event = InteractionEvent;

namespace {

// Fields are set from UTF-8 C strings so the cases can hold Japanese text.
Event event(Event::Kind kind, const char *name, const char *type, const char *text)
{
    Event e;
    e.kind = kind;
    e.name = QString::fromUtf8(name);
    e.type = QString::fromUtf8(type);
    e.text = QString::fromUtf8(text);
    return e;
}

// A diagnostic is marked as an error, with its line and column, and a file name only for errors in
// the learner's classes.
Event diagnostic(const char *text, int line, int column, const char *file = "")
{
    Event e = event(Event::Kind::Diagnostic, "", "", text);
    e.error = true;
    e.line = line;
    e.column = column;
    e.file = QString::fromUtf8(file);
    return e;
}

std::vector<Line> only(const std::vector<Line> &lines, Line::Kind kind)
{
    std::vector<Line> found;
    for (const Line &line : lines) {
        if (line.kind == kind)
            found.push_back(line);
    }
    return found;
}

// 8 << 20 is 8,388,608 bytes, and the limited case expects the note to say 8 MB.
constexpr std::size_t kLimit = 8 << 20;

} // namespace

TEST(InteractionsText, AnInputGoesOnWhileABracketACommentOrATextBlockIsOpen)
{
    struct Case
    {
        const char *source;
        bool unfinished;
    };
    // An open string or a stray closing bracket counts as finished so javac reports it; in the
    // last case the string closes before the open brace.
    const Case cases[] = {
        {"1 + 1", false},
        {"if (x > 0) {", true},
        {"void f() {\n    int a = 1;", true},
        {"void f() {\n    int a = 1;\n}", false},
        {"max(1,", true},
        {"int[] a = {1, 2", true},
        // Brackets inside literals and comments count for nothing.
        {"\"{\"", false},
        {"'('", false},
        {"\"a\\\"{\"", false},
        {"1 // {", false},
        {"/* { */ 1", false},
        {"/* not closed", true},
        {"String t = \"\"\"\n    {", true},
        {"String t = \"\"\"\n    {\"\"\";", false},
        // javac reports these: Return must not wait for more.
        {"\"open string", false},
        {"}", false},
        {"f(1));{", false},
        {"String s = \"x\"; while (true) {", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InputPlainlyUnfinished(QString::fromUtf8(c.source)), c.unfinished) << c.source;
}

TEST(InteractionsText, ValuesAndDeclarationsAreShownWithTheirTypeAndWhatTheyWaitFor)
{
    InteractionAnswer answer;
    answer.events = {event(Event::Kind::Value, "$1", "int", "2"),
                     event(Event::Kind::Value, "s", "String", "\"日本\""),
                     event(Event::Kind::Declared, "Account", "class", ""),
                     event(Event::Kind::Declared, "twice(int)", "method", "variable x, class Y"),
                     event(Event::Kind::Declared, "java.util.*", "import", ""),
                     event(Event::Kind::Unresolved, "twice(int)", "", "variable x")};
    // replaced switches the method's line to the wording for a redefinition.
    answer.events[3].replaced = true;
    // Declared events are shown as Value lines, while Unresolved shows as an Error line saying
    // what it waits for.
    const std::vector<Line> expected = {
        {Line::Kind::Value, "$1 ==> 2 (int)"},
        {Line::Kind::Value, "s ==> \"日本\" (String)"},
        {Line::Kind::Value, "クラス Account を定義しました"},
        {Line::Kind::Value,
         "メソッド twice(int) を定義し直しました。ただし、変数 x、クラス Y "
         "が宣言されるまで使えません"},
        {Line::Kind::Value, "java.util.* をインポートしました"},
        {Line::Kind::Error, "twice(int) は、変数 x が宣言されるまで使えません"},
    };
    // An empty source and no Explanations give just the event lines.
    EXPECT_EQ(AnswerLines(answer, "", nullptr, kLimit), expected);
}

TEST(InteractionsText, AnErrorShowsItsLineWithTheCaretUnderItsPlaceAndItsExplanation)
{
    // The second line's error: a Japanese character takes two columns of the face, a tab stays.
    InteractionAnswer answer;
    answer.events = {
        diagnostic("cannot find symbol\n  symbol:   variable q\n  location: class", 2, 14)};
    const QString source = QString::fromUtf8("int a = 1;\n\tint 数 = a + q;");
    const std::vector<Line> lines = AnswerLines(answer, source, &Explanations(), kLimit);
    const std::vector<Line> errors = only(lines, Line::Kind::Error);
    // Five error lines: the message, its two detail lines, the source line and the caret line.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0].text, "エラー: cannot find symbol");
    EXPECT_EQ(errors[1].text, "  symbol:   variable q");
    EXPECT_EQ(errors[3].text, QString::fromUtf8("\tint 数 = a + q;"));
    // The caret goes under q at column 14: the tab is kept, then "int " takes 4, 数 takes 2 and " =
    // a + " takes 7, so 13 spaces.
    EXPECT_EQ(errors[4].text, "\t" + QString(13, u' ') + "^");
    const std::vector<Line> explanation = only(lines, Line::Kind::Explanation);
    ASSERT_FALSE(explanation.empty());
    EXPECT_TRUE(explanation.front().text.startsWith(QString::fromUtf8("説明: ")));
    EXPECT_EQ(lines.back().kind, Line::Kind::Explanation) << "the explanation comes under it";

    // An exception: its class and message, its trace, its explanation.
    InteractionAnswer thrown;
    Event exception = event(Event::Kind::Exception,
                            "java.lang.ArithmeticException",
                            "",
                            "/ by zero");
    // The trace is shown on its own line, indented four spaces under the exception.
    exception.trace = "at do_it$Aux (#1:1)";
    thrown.events = {exception};
    const std::vector<Line> shown = AnswerLines(thrown, "1 / 0", &Explanations(), kLimit);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], (Line{Line::Kind::Error, "例外: java.lang.ArithmeticException: / by zero"}));
    EXPECT_EQ(shown[1], (Line{Line::Kind::Error, "    at do_it$Aux (#1:1)"}));
    EXPECT_EQ(shown[2].kind, Line::Kind::Explanation);
}

TEST(InteractionsText, OutputIsCutIntoLinesAcrossItsPiecesAndLimitedInLines)
{
    InteractionAnswer answer;
    answer.events = {event(Event::Kind::Output, "", "", "ab"),
                     event(Event::Kind::Output, "", "", "c\r\nd\n"),
                     event(Event::Kind::ErrorOutput, "", "", "oops\n"),
                     event(Event::Kind::Output, "", "", "e")};
    // Pieces join across events, "ab" and "c" making "abc"; CR LF ends a line like LF, and the
    // last "e" becomes a line without a newline.
    const std::vector<Line> expected = {{Line::Kind::Output, "abc"},
                                        {Line::Kind::Output, "d"},
                                        {Line::Kind::ErrorOutput, "oops"},
                                        {Line::Kind::Output, "e"}};
    EXPECT_EQ(AnswerLines(answer, "", nullptr, kLimit), expected);

    InteractionAnswer flood;
    flood.events = {event(Event::Kind::Output, "", "", "")};
    // kShownOutputLines + 5 lines plus a long tail are sent; only kShownOutputLines are shown, and
    // one Note tells of the rest.
    flood.events[0].text = QString("x\n").repeated(kShownOutputLines + 5);
    flood.events[0].text += QString(100000, u'y');
    const std::vector<Line> lines = AnswerLines(flood, "", nullptr, kLimit);
    EXPECT_EQ(only(lines, Line::Kind::Output).size(), std::size_t(kShownOutputLines));
    ASSERT_EQ(only(lines, Line::Kind::Note).size(), 1u);

    // A line of megabytes is cut too.
    InteractionAnswer wide;
    wide.events = {event(Event::Kind::Output, "", "", "")};
    // 1 << 20 is 1,048,576 characters on one line, which must come out shorter than 10000.
    wide.events[0].text = QString(1 << 20, u'z');
    const std::vector<Line> cut = AnswerLines(wide, "", nullptr, kLimit);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LT(cut[0].text.size(), 10000);
}

TEST(InteractionsText, WhatHappenedToTheInputIsSaidAfterItsEvents)
{
    struct Case
    {
        const char *what;
        InteractionAnswer answer;
        const char *says;
    };
    InteractionAnswer stopped;
    stopped.stopped = true;
    stopped.events = {event(Event::Kind::Output, "", "", "1\n")};
    InteractionAnswer limited;
    limited.stopped = true;
    limited.outputLimited = true;
    InteractionAnswer lost;
    lost.stateLost = true;
    InteractionAnswer failed;
    failed.failure = "Java の対話実行が終了しました。";
    const Case cases[] = {{"stopped", stopped, "停止しました"},
                          {"limited", limited, "8 MB"},
                          {"lost", lost, "消えました"},
                          {"failed", failed, "対話実行が終了"}};
    for (const Case &c : cases) {
        const std::vector<Line> lines = AnswerLines(c.answer, "", nullptr, kLimit);
        const std::vector<Line> notes = only(lines, Line::Kind::Note);
        ASSERT_EQ(notes.size(), 1u) << c.what;
        // The note must come last, after any events of the answer.
        EXPECT_EQ(lines.back(), notes.front()) << c.what;
        EXPECT_TRUE(notes.front().text.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << notes.front().text.toStdString();
    }
}

TEST(InteractionsText, AResetSaysTheStateIsNewWithTheLearnersClassesAndTheirErrors)
{
    InteractionAnswer answer;
    answer.events = {event(Event::Kind::Declared, "Account", "class", ""),
                     event(Event::Kind::Declared, "Shape", "interface", ""),
                     diagnostic("cannot find symbol\n  symbol: class Foo", 3, 5, "Broken.java")};
    answer.events[0].file = "Account.java";
    answer.events[1].file = "Shape.java";
    // The first line says the state is new, the second lists the classes from the Declared events,
    // and errors are prefixed with their file and line.
    const std::vector<Line> lines = ResetLines(answer, nullptr);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[0].text.contains(QString::fromUtf8("新しくしました")));
    EXPECT_EQ(lines[1].text, QString::fromUtf8("使えるクラス: Account, Shape"));
    EXPECT_EQ(lines[2], (Line{Line::Kind::Error, "Broken.java:3: エラー: cannot find symbol"}));
}
