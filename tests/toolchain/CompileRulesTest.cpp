/*
 * Tests the compile rules without running javac. It covers CanCompile's checks against a fake
 * existence test, the warning each failed check reports through scripted dialogs, and the javac
 * path and argument list built for a source file. It also covers how EvaluateCompile turns a
 * captured javac run into an error flag, output lines and the index of the first error.
 */
#include "toolchain/CompileRules.h"

#include "platform/Cp932.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>

using namespace toolchain;

TEST(CanCompile, ChecksInOrderAndStopsAtTheFirstFailure)
{
    // Only these paths exist for the checks. "/jdk/bin" passes because "/jdk/bin/javac" is in the
    // set, and "/nojdk/bin" gives BadBinDir because nothing under it is.
    const std::set<std::string> files = {"/jdk/bin/javac", "/jdk root/javac", "/javac"};
    const auto exists = [&files](const platform::FilePath &p) {
        return files.count(p.native()) > 0;
    };
    struct Case
    {
        bool hasLines;
        const char *binDir;
        const char *file;
        CompileCheck expected;
    };
    // Each case shows which check wins when several could fail. With no lines, the empty bin
    // folder does not matter. The extension test ignores case ("Hello.JAVA") and looks only at the
    // file's own name ("/w.java/Hello" fails). The extension is checked before UTF-8, so
    // "caf\xe9.txt" gives NotJavaSource.
    const Case cases[] = {
        {false, "", "x.txt", CompileCheck::NoCode},
        {true, "", "x.txt", CompileCheck::NoBinDir},
        {true, "/nojdk/bin", "x.txt", CompileCheck::BadBinDir},
        {true, "/jdk/bin", "/w/Hello.java", CompileCheck::Ready},
        {true, "/jdk/bin", "/w/Hello.JAVA", CompileCheck::Ready},
        {true, "/jdk root", "/w/My App.java", CompileCheck::Ready},
        {true, "/", "/w/Hello.java", CompileCheck::Ready},
        {true, "/jdk/bin", "/w/Hello.jav", CompileCheck::NotJavaSource},
        {true, "/jdk/bin", "/w/Hello", CompileCheck::NotJavaSource},
        {true, "/jdk/bin", "/w.java/Hello", CompileCheck::NotJavaSource},
        {true, "/jdk/bin", "/w/Hello.java.txt", CompileCheck::NotJavaSource},
        // javac cannot open a name that is not UTF-8, in the file's name or a folder's.
        {true, "/jdk/bin", "/w/caf\xe9.java", CompileCheck::NameNotUtf8},
        {true, "/jdk/bin", "/\x83\x5c/Hello.java", CompileCheck::NameNotUtf8},
        {true, "/jdk/bin", "/w/café 表.java", CompileCheck::Ready},
        {true, "/jdk/bin", "/w/caf\xe9.txt", CompileCheck::NotJavaSource},
    };
    // The streamed paths name the failing case in the test's output.
    for (const Case &c : cases)
        EXPECT_EQ(CanCompile(c.hasLines, fp(c.binDir), fp(c.file), exists), c.expected)
            << c.binDir << " " << c.file;
}

TEST(CanCompile, ReportsEachFailureWithItsWarning)
{
    struct Case
    {
        CompileCheck check;
        const char *title;
        const char *text;
    };
    // The texts are compared exactly, trailing blanks and blank lines included, so any change to
    // the wording or spacing fails here.
    const Case cases[] = {
        {CompileCheck::NoCode, "コードエラー", "コンパイルするコードがありません。     "},
        {CompileCheck::NoBinDir,
         "環境エラー",
         "Java 2 SDKのbinパスがないのでコンパイルできません。     \n\nJava 2 "
         "SDKのbinパスを設定してください。"},
        {CompileCheck::BadBinDir,
         "binパスエラー",
         "Java 2 SDKのbinパスが不正なためコンパイルできません。     "
         "\n\nbinパスを確認してください。"},
        {CompileCheck::NotJavaSource,
         "ファイルエラー",
         "Java ソースファイル以外はコンパイルできません。     "},
        {CompileCheck::NameNotUtf8,
         "ファイルエラー",
         "ファイル名またはフォルダ名に文字として読めないバイトがあるため、javac がこのファイルを"
         "開けません。     \n\nファイル名 (とフォルダ名) を英字・数字と _ だけの名前にして、"
         "名前を付けて保存し直してください。"},
    };
    for (const Case &c : cases) {
        // Each case gets its own ScriptedDialogs, so messages holds only that case's report, and a
        // single OK answer is queued for it.
        ScriptedDialogs dialogs;
        dialogs.messageAnswers = {platform::MsgResult::OK};
        // False for every failed check; only Ready below returns true.
        EXPECT_FALSE(ReportCanCompile(nullptr, c.check));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, c.title);
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::OK);
        EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
    }
    // No answers are queued here: Ready must show no box at all.
    ScriptedDialogs none;
    EXPECT_TRUE(ReportCanCompile(nullptr, CompileCheck::Ready));
    EXPECT_TRUE(none.messages.empty());
}

TEST(JavacCommand, TheFilesFolderIsTheSourcePathAndAPathWithBlanksOneArgument)
{
    // The bin folder and "javac" are joined with one slash, also for the root folder, giving
    // "/javac" rather than "//javac".
    EXPECT_EQ(JavacPath(fp("/usr/lib/jvm/x/bin")), fp("/usr/lib/jvm/x/bin/javac"));
    EXPECT_EQ(JavacPath(fp("/")), fp("/javac"));
    using Args = std::vector<std::string>;
    // The file's folder becomes -sourcepath without a trailing slash, and the path stays one
    // argument even with blanks, since each argument is its own vector element rather than shell
    // text.
    const struct
    {
        const char *file;
        Args arguments;
    } cases[] = {
        {"/w/My café.java", {"-encoding", "windows-31j", "-sourcepath", "/w", "/w/My café.java"}},
        {"/Main.java", {"-encoding", "windows-31j", "-sourcepath", "/", "/Main.java"}},
        // javac would split the source path at the colon: the file is compiled alone.
        {"/w/a:b/Main.java", {"-encoding", "windows-31j", "/w/a:b/Main.java"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JavacArguments(fp(c.file)), c.arguments) << c.file;

    // A file in a package: the package's root is the source path.
    EXPECT_EQ(JavacArguments(fp("/w/app/util/Main.java"), fp("/w/")),
              (Args{"-encoding", "windows-31j", "-sourcepath", "/w", "/w/app/util/Main.java"}));
    // The colon rule holds for a package root too: no -sourcepath, only the file.
    EXPECT_EQ(JavacArguments(fp("/a:b/app/Main.java"), fp("/a:b/")),
              (Args{"-encoding", "windows-31j", "/a:b/app/Main.java"}));
}

TEST(EvaluateCompile, ErrorsExactlyWhenJavacFails)
{
    using platform::process::RunCapturedResult;
    const std::string warning = "/w/untitled.java:4: warning: [removal] Applet\n1 warning\n";

    // Exit code 0 with only warning lines in the output: warnings alone are not errors.
    RunCapturedResult warningsOnly{warning, true, false, 0};
    CompileResult r = EvaluateCompile(warningsOnly, fp("/jdk/javac"));
    EXPECT_FALSE(r.hasErrors);

    RunCapturedResult failed{warning + "/w/untitled.java:6: error: ';' expected\n1 error\n",
                             true,
                             false,
                             1};
    r = EvaluateCompile(failed, fp("/jdk/javac"));
    EXPECT_TRUE(r.hasErrors);
    // The output splits into four lines: the warning, "1 warning", the error and "1 error". The
    // error is at index 2, so firstError is a zero-based index into lines.
    EXPECT_EQ(r.firstError, 2);
    EXPECT_EQ(r.lines.size(), 4u);

    // A failure without any position still counts, and its output is kept for the pane.
    RunCapturedResult noPosition{"error: file not found: X.java\n", true, false, 2};
    r = EvaluateCompile(noPosition, fp("/jdk/javac"));
    EXPECT_TRUE(r.hasErrors);
    // -1 when no line carries a file position; the stored line has lost its trailing newline.
    EXPECT_EQ(r.firstError, -1);
    EXPECT_EQ(r.lines, std::vector<std::string>{"error: file not found: X.java"});

    // Exit code 0, yet the result counts as errors, so more than the exit code decides hasErrors.
    RunCapturedResult crashed{"", true, true, 0};
    EXPECT_TRUE(EvaluateCompile(crashed, fp("/jdk/javac")).hasErrors);

    RunCapturedResult notStarted{};
    r = EvaluateCompile(notStarted, fp("/jdk/javac"));
    EXPECT_TRUE(r.hasErrors);
    ASSERT_EQ(r.lines.size(), 1u);
    // A run that never started gets exactly one line, naming the compiler's path in quotes.
    EXPECT_EQ(r.lines[0], "コンパイラ \"/jdk/javac\" を起動できませんでした。");
}
