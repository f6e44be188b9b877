// Reading a program's error stream: stack traces and the launcher's complaints about the main
// class, as the message pane shows them.
#include "toolchain/RunMessages.h"
#include "toolchain/CompilerMessages.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>

using namespace toolchain;

namespace toolchain {
// Google Test finds PrintTo by argument-dependent lookup in StackFrame's own namespace. A failing
// comparison of optional frames then prints class, file and line instead of raw bytes.
inline void PrintTo(const StackFrame &frame, std::ostream *os)
{
    *os << frame.className << " " << frame.fileName << ":" << frame.line;
}
} // namespace toolchain

// Each case is one stderr line and the frame it should give. A frame must be indented and start
// with "at". The method part is dropped, and a module prefix such as "java.base/" or "app//" is
// stripped. A nested class keeps its "$" name. The source must be a file name with a positive line
// number. "Native Method", "Unknown Source", a missing, zero or non-numeric line, a method with no
// class, and an elided "... 3 more" all give nullopt.
TEST(ParseStackFrame, ReadsClassFileAndLineOfFramesWithASource)
{
    struct Case
    {
        std::string line;
        std::optional<StackFrame> frame;
    };
    const Case cases[] = {
        {"\tat Main.main(Main.java:5)", StackFrame{"Main", "Main.java", 5}},
        {"    at Main.main(Main.java:5)", StackFrame{"Main", "Main.java", 5}},
        {"\tat shop.Cart.add(Cart.java:12)", StackFrame{"shop.Cart", "Cart.java", 12}},
        {"\tat Main$Inner.run(Main.java:30)", StackFrame{"Main$Inner", "Main.java", 30}},
        {"\tat Main.lambda$main$0(Main.java:7)", StackFrame{"Main", "Main.java", 7}},
        {"\tat java.base/java.lang.Integer.parseInt(Integer.java:652)",
         StackFrame{"java.lang.Integer", "Integer.java", 652}},
        {"\tat app//Main.main(Main.java:9)", StackFrame{"Main", "Main.java", 9}},
        {"\tat 名前.main(名前.java:4)"_sj, StackFrame{"名前"_sj, "名前.java"_sj, 4}},
        {"\tat java.base/jdk.internal.reflect.NativeMethodAccessorImpl.invoke0(Native Method)",
         std::nullopt},
        {"\tat Main.main(Unknown Source)", std::nullopt},
        {"\tat Main.main(Main.java)", std::nullopt},
        {"\tat Main.main(Main.java:0)", std::nullopt},
        {"\tat Main.main(Main.java:x)", std::nullopt},
        {"at Main.main(Main.java:5)", std::nullopt}, // not indented: the program's own text
        {"\tat main(Main.java:5)", std::nullopt},
        {"\t... 3 more", std::nullopt},
        {"", std::nullopt},
    };
    // Streaming the input line into each expectation shows which table row failed.
    for (const Case &c : cases)
        EXPECT_EQ(ParseStackFrame(c.line), c.frame) << c.line;
}

// Angle-bracket method names still parse, because only the part before the last dot of the
// qualified method is kept as the class.
TEST(ParseStackFrame, AConstructorsFrameLeadsToItsLine)
{
    // Constructors and static initialisers are frames a learner meets first.
    EXPECT_EQ(ParseStackFrame("\tat Main.<init>(Main.java:3)"),
              (StackFrame{"Main", "Main.java", 3}));
    EXPECT_EQ(ParseStackFrame("\tat Main.<clinit>(Main.java:2)"),
              (StackFrame{"Main", "Main.java", 2}));
}

// The throwable's name is the token after "Exception in thread "…" ", "Caused by: " or an indented
// "Suppressed: ", or at the very start of the line. It must end at the line's end or at a colon
// followed by a blank. Judged from the table, a dotless name is accepted only after the thread
// prefix ("MyError"), so "Exception: something" and "Caused by: Error: x" give "". The thread name
// may itself hold a quote, and "\tjava.lang.NullPointerException" is rejected because of its
// indent.
TEST(ExceptionClassOf, NamesTheThrowableALineBegins)
{
    struct Case
    {
        const char *line;
        const char *name;
    };
    const Case cases[] = {
        {"Exception in thread \"main\" java.lang.ArithmeticException: / by zero",
         "java.lang.ArithmeticException"},
        {"Exception in thread \"main\" java.lang.StackOverflowError",
         "java.lang.StackOverflowError"},
        {"Exception in thread \"my \" thread\" java.lang.IllegalStateException: x",
         "java.lang.IllegalStateException"},
        {"Exception in thread \"main\" MyError: broken", "MyError"},
        {"Caused by: java.io.FileNotFoundException: a.txt (No such file or directory)",
         "java.io.FileNotFoundException"},
        {"\tSuppressed: java.lang.RuntimeException: closing", "java.lang.RuntimeException"},
        {"java.lang.NullPointerException", "java.lang.NullPointerException"},
        {"java.lang.NullPointerException: Cannot invoke \"String.length()\"",
         "java.lang.NullPointerException"},
        {"Exception: something", ""},
        {"Caused by: Error: x", ""},
        {"Error: Could not find or load main class Foo", ""}, // the launcher, not a throwable
        {"Exception in thread \"main\" ", ""},
        {"Exceptional results:", ""},
        {"java.lang.NullPointerException:no blank", ""},
        {"\tjava.lang.NullPointerException", ""},
        {"The answer is: 42", ""},
        {"", ""},
    };
    // An empty string means the line does not begin a throwable.
    for (const Case &c : cases)
        EXPECT_EQ(ExceptionClassOf(c.line), c.name) << c.line;
}

namespace {

// Files the user has, for StackTraceMessages.
struct Files
{
    // Holds the native path strings of files that count as existing. StackTraceMessages learns
    // about files only through this callable.
    std::set<std::string> present;
    bool operator()(const platform::FilePath &file) const
    {
        // A set holds each path at most once, so the count is 0 or 1.
        return present.count(file.native()) > 0;
    }
};

// Keeps only the texts, so a failing comparison prints readable lines rather than whole messages.
std::vector<std::string> texts(const std::vector<Message> &messages)
{
    std::vector<std::string> result;
    for (const Message &m : messages)
        result.push_back(m.text);
    return result;
}

} // namespace

// The walk drops "Hello", which comes before any throwable. Each throwable line becomes a head
// message whose position is the first following frame whose file exists. Frames of JDK classes, of
// Library (no file) and the "... 1 more" line are dropped. The "Caused by" head skips the two
// java.base frames and points at Helper.java:8. Its trailing "\r" is removed from the text.
TEST(StackTraceMessages, KeepsTheThrowablesAndTheFramesOfTheUsersFiles)
{
    const std::string trace
        = "Hello\n"
          "Exception in thread \"main\" java.lang.IllegalStateException: broken cart\n"
          "\tat shop.Cart.check(Cart.java:20)\n"
          "\tat Main.main(Main.java:5)\n"
          "Caused by: java.lang.NumberFormatException: For input string: \"x\"\r\n"
          "\tat java.base/java.lang.NumberFormatException.forInputString("
          "NumberFormatException.java:67)\n"
          "\tat java.base/java.lang.Integer.parseInt(Integer.java:668)\n"
          "\tat Helper.read(Helper.java:8)\n"
          "\tat Library.call(Library.java:3)\n"
          "\t... 1 more\n";
    // shop.Cart resolves to /w/shop/Cart.java: the package gives the folder, and the frame gives
    // the file name. Library.java is absent, so its frame disappears.
    const Files files{{"/w/Main.java", "/w/Helper.java", "/w/shop/Cart.java"}};
    const std::vector<Message> m = StackTraceMessages(trace, fp("/w/"), files);
    const std::vector<Message> expected = {
        {"Exception in thread \"main\" java.lang.IllegalStateException: broken cart",
         fp("/w/shop/Cart.java"),
         20,
         true,
         {}},
        {"\tat shop.Cart.check(Cart.java:20)", fp("/w/shop/Cart.java"), 20, false, {}},
        {"\tat Main.main(Main.java:5)", fp("/w/Main.java"), 5, false, {}},
        {"Caused by: java.lang.NumberFormatException: For input string: \"x\"",
         fp("/w/Helper.java"),
         8,
         true,
         {}},
        {"\tat Helper.read(Helper.java:8)", fp("/w/Helper.java"), 8, false, {}},
    };
    // Printing the texts makes an unexpected message list easy to read.
    EXPECT_EQ(m, expected) << testing::PrintToString(texts(m));
}

// When no frame names an existing file, the throwable line is still kept as a head, but with no
// position, and all its frames are dropped.
TEST(StackTraceMessages, AThrowableWithoutAFrameOfTheUserLeadsNowhere)
{
    const std::string trace = "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap "
                              "space\n"
                              "\tat java.base/java.util.Arrays.copyOf(Arrays.java:3512)\n"
                              "\tat Main.main(Main.java:4)\n";
    // Main.java is not in the folder (the class came from elsewhere): nothing to go to.
    const std::vector<Message> m = StackTraceMessages(trace, fp("/w/"), Files{});
    // Only the head survives: neither frame names an existing file.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].head);
    EXPECT_FALSE(m[0].hasPosition());
    // A frame before any throwable is the program's own printing.
    EXPECT_TRUE(
        StackTraceMessages("\tat Main.main(Main.java:4)\n", fp("/w/"), Files{{"/w/Main.java"}})
            .empty());
}

// English and Japanese launcher messages map to the same problem and class. A thrown
// java.lang.Error whose message merely looks like the launcher's is a throwable and gives None.
// Empty input gives None with an empty class name.
TEST(ReadLauncherError, ReadsTheProblemAndTheClassInEnglishAndJapanese)
{
    struct Case
    {
        const char *text;
        LauncherProblem problem;
        const char *className;
    };
    const Case cases[] = {
        {"Error: Could not find or load main class Foo\nCaused by: "
         "java.lang.ClassNotFoundException: Foo\n",
         LauncherProblem::ClassNotFound,
         "Foo"},
        {"エラー: メイン・クラスFooを検出およびロードできませんでした\n原因: "
         "java.lang.ClassNotFoundException: Foo\n",
         LauncherProblem::ClassNotFound,
         "Foo"},
        {"Error: Main method not found in class Foo, please define the main method as:\n"
         "   public static void main(String[] args)\n",
         LauncherProblem::NoMainMethod,
         "Foo"},
        {"エラー: メイン・メソッドがクラスFooで見つかりません。次のようにメイン・メソッドを定義して"
         "ください。\n   public static void main(String[] args)\n",
         LauncherProblem::NoMainMethod,
         "Foo"},
        {"Error: Main method is not static in class Foo, please define the main method as:\n",
         LauncherProblem::MainNotStatic,
         "Foo"},
        {"エラー: メイン・メソッドがクラスFooのstaticではありません。次のように\n",
         LauncherProblem::MainNotStatic,
         "Foo"},
        {"Error: Main method must return a value of type void in class Foo, please\n",
         LauncherProblem::MainNotVoid,
         "Foo"},
        {"エラー: メイン・メソッドはクラスFooのvoid型の値を返す必要があります。\n",
         LauncherProblem::MainNotVoid,
         "Foo"},
        {"Exception in thread \"main\" java.lang.Error: Could not find or load main class X\n",
         LauncherProblem::None,
         ""},
        {"", LauncherProblem::None, ""},
    };
    for (const Case &c : cases) {
        const LauncherError e = ReadLauncherError(c.text);
        EXPECT_EQ(e.problem, c.problem) << c.text;
        EXPECT_EQ(e.className, c.className) << c.text;
    }
    // Lines the program wrote before the launcher's are skipped, and where it begins is known.
    const std::string text = "picked up options\nError: Could not find or load main class A\n";
    // lineEnd is the offset where the launcher's line begins: "picked up options\n" is 18
    // characters, so substr(18) starts at "Error:".
    const LauncherError e = ReadLauncherError(text);
    EXPECT_EQ(text.substr(e.lineEnd), "Error: Could not find or load main class A\n");
}

TEST(OutlineSource, FindsPackageClassesAndMainOutsideCommentsAndLiterals)
{
    const std::vector<std::string> lines = {
        "/* class Commented { } package no;",
        "   */ // class Neither",
        "package shop;",
        "import java.util.*;",
        "public class Cart {",
        "    String s = \"class Quoted {\";",
        "    char c = '\\'';",
        "    class Inner { void main() { } }",
        "    public static void main(String[] args) {",
        "    }",
        "}",
        "interface Priced { }",
        "enum 色 { RED }"_sj,
    };
    const SourceOutline o = OutlineSource(lines);
    EXPECT_EQ(o.packageLine, 3);
    ASSERT_EQ(o.classes.size(), 3u);
    EXPECT_EQ(o.classes[0].name, "Cart");
    EXPECT_EQ(o.classes[0].line, 5);
    EXPECT_EQ(o.classes[1].name, "Priced");
    EXPECT_EQ(o.classes[2].name, "色"_sj);
    EXPECT_EQ(o.classes[2].line, 13);
    // The first method named main, wherever it is: an inner class's too.
    EXPECT_EQ(o.mainLine, 8);
}

TEST(MainClassMessage, SaysInJapaneseWhatKeepsTheMainFileFromRunning)
{
    struct Case
    {
        const char *what;
        LauncherProblem problem;
        std::vector<std::string> source;
        int line;
        // The expected phrase is UTF-8; the message text is decoded before searching.
        const char *says; // a part of the message, UTF-8
    };
    const std::vector<std::string> other = {"// Foo",
                                            "class Other {",
                                            "  public static void main(String[] a) { }",
                                            "}"};
    const Case cases[] = {
        {"another class name",
         LauncherProblem::ClassNotFound,
         other,
         2,
         "Foo.java にはクラス Foo がありません (あるのは Other)"},
        {"letter case",
         LauncherProblem::ClassNotFound,
         {"class foo {", "}"},
         1,
         "クラス名 foo とファイル名 Foo.java の大文字・小文字が違います"},
        {"a class in a package, not found as it is",
         LauncherProblem::ClassNotFound,
         {"", "package lesson;", "class Foo { }"},
         3,
         "クラス lesson.Foo が見つからないため"},
        {"a class in a package, letter case",
         LauncherProblem::ClassNotFound,
         {"package lesson;", "class foo { }"},
         2,
         "クラス名をファイル名と同じ Foo にしてください"},
        {"a class in a package without main",
         LauncherProblem::NoMainMethod,
         {"package lesson;", "class Foo {", "}"},
         2,
         "クラス lesson.Foo には main メソッドがありません"},
        {"no class at all", LauncherProblem::ClassNotFound, {"// empty"}, 1, "クラスがありません"},
        {"no main",
         LauncherProblem::NoMainMethod,
         {"class Foo {", "  void run() { }", "}"},
         1,
         "main メソッドがありません"},
        {"main written wrongly",
         LauncherProblem::NoMainMethod,
         {"class Foo {", "  public static void main() { }", "}"},
         2,
         "main メソッドの書き方が違います"},
        {"main not static",
         LauncherProblem::MainNotStatic,
         {"class Foo {", "", "  public void main(String[] a) { }", "}"},
         3,
         "static がありません"},
        {"main not void",
         LauncherProblem::MainNotVoid,
         {"class Foo {", "  public static int main(String[] a) { return 0; }", "}"},
         2,
         "void ではありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> source;
        for (const std::string &line : c.source)
            source.push_back(line);
        // The launcher names a class in a package by its qualified name.
        const std::string launcherName = OutlineSource(source).packageLine > 0 ? "lesson.Foo"
                                                                               : "Foo";
        const Message m = MainClassMessage({c.problem, launcherName, 0},
                                           OutlineSource(source),
                                           fp("/w/Foo.java"),
                                           "Error: launcher's line");
        EXPECT_TRUE(m.head);
        EXPECT_EQ(m.file, fp("/w/Foo.java"));
        EXPECT_EQ(m.line, c.line);
        // The launcher's own line is kept unchanged as the explanation.
        EXPECT_EQ(m.explainText, "Error: launcher's line");
        // The message text is in the local encoding, so it is decoded to UTF-8 before the phrase
        // is searched for.
        const std::string text = platform::cp932::decodeLocal(m.text).toStdString();
        EXPECT_TRUE(text.starts_with("実行エラー: ")) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

TEST(RunErrorMessages, TheLaunchersProblemComesFirstThenItsLines)
{
    const std::string errors = "Error: Main method not found in class Foo, please define the main "
                               "method as:\n   public static void main(String[] args)\n";
    const auto m = RunErrorMessages(errors,
                                    fp("/w/Foo.java"),
                                    {"class Foo {", "}"},
                                    Files{{"/w/Foo.java"}});
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0].head);
    EXPECT_EQ(m[0].line, 1);
    EXPECT_EQ(m[1].text,
              "Error: Main method not found in class Foo, please define the main method as:");
    EXPECT_FALSE(m[1].hasPosition());
    EXPECT_EQ(m[2].text, "   public static void main(String[] args)");

    // Without the launcher's words it is the stack traces.
    const auto traces = RunErrorMessages("Exception in thread \"main\" java.lang.Error\n"
                                         "\tat Foo.main(Foo.java:2)\n",
                                         fp("/w/Foo.java"),
                                         {},
                                         Files{{"/w/Foo.java"}});
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].line, 2);
}

// The package root comes from the main file's package: Main.java in package app sits in /w/app, so
// the root is /w/. app.util.Helper then resolves to /w/app/util/Helper.java. The head points at
// the first user frame, Helper.java:4.
TEST(RunErrorMessages, TheFramesOfAProgramInAPackageAreFoundUnderItsRoot)
{
    // /w/app/Main.java in package app, calling app.util.Helper in /w/app/util/Helper.java.
    const auto m = RunErrorMessages("Exception in thread \"main\" java.lang.ArithmeticException\n"
                                    "\tat app.util.Helper.share(Helper.java:4)\n"
                                    "\tat app.Main.main(Main.java:6)\n",
                                    fp("/w/app/Main.java"),
                                    {"package app;", "class Main { }"},
                                    Files{{"/w/app/Main.java", "/w/app/util/Helper.java"}});
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].file, fp("/w/app/util/Helper.java"));
    EXPECT_EQ(m[0].line, 4);
    EXPECT_EQ(m[1].file, fp("/w/app/util/Helper.java"));
    EXPECT_EQ(m[2].file, fp("/w/app/Main.java"));
    EXPECT_EQ(m[2].line, 6);
}
