// The table of Japanese explanations: its format, and that it explains what the real javac and
// java say to a learner, in English and in Japanese.
#include "toolchain/Explanations.h"
#include "toolchain/JdkRelease.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/MessagePane.h"
#include "toolchain/ProcessLaunch.h"
#include "toolchain/RunMessages.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include <QTest>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

using namespace toolchain;

namespace {

std::string explainedId(const ExplanationTable &table, const QString &message)
{
    const auto found = table.explain(message);
    return found ? found->id.toStdString() : "(none)";
}

} // namespace

TEST(ExplanationTable, MatchesPatternsInOrderAndPutsInWhatTheStarsTook)
{
    ExplanationTable table;
    QStringList problems;
    // The text mixes a UTF-8 byte-order mark, a comment line, CRLF and LF line ends and a blank
    // line between sections, and the test expects no problems, so add must accept all of these in
    // one table.
    table.add("\xEF\xBB\xBF# a teacher's table\r\n"
              "[divide]\r\n"
              "match: / by zero\r\n"
              "text: 0 で割りました。\r\n"
              "\r\n"
              "[index]\n"
              "match: Index * out of bounds for length *\n"
              "text: 長さ {2} の配列の {1} 番。\n"
              "text: 0 から数えます。\n"
              "[star]\n"
              "match: a \\* b\n"
              "text: 星\n"
              "[deref]\n"
              "match: * cannot be dereferenced\n"
              "match: *は間接参照できません\n"
              "text: {1} は基本型\n"
              "[import]\n"
              "match: cannot find symbol\\nsymbol: class *\n"
              "text: import {1}\n"
              "[any]\n"
              "match: Exception\n"
              "text: 何かの例外\n",
              "t.txt",
              &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    // ids() lists the sections in the order they were read, and that is the order in which explain
    // tries their patterns.
    EXPECT_EQ(table.ids(), (QStringList{"divide", "index", "star", "deref", "import", "any"}));
    struct Case
    {
        const char *message;
        const char *id;
        const char *text;
    };
    // Traced: "Index 5 out of bounds for length 3" puts 5 into {1} and 3 into {2}, and the two
    // text: lines are joined with nothing between them. The escaped "\*" matches only a literal
    // star, so "a x b" finds nothing. "/ by zero" also contains "Exception", but [divide] comes
    // before [any], so only the IllegalStateException line reaches [any].
    const Case cases[] = {
        {"java.lang.ArithmeticException: / by zero", "divide", "0 で割りました。"},
        {"java.lang.ArrayIndexOutOfBoundsException: Index 5 out of bounds for length 3",
         "index",
         "長さ 3 の配列の 5 番。0 から数えます。"},
        {"a * b", "star", "星"},
        {"a x b", "(none)", ""},
        // A star at the start takes the words after javac's word for the kind, not that word.
        {"error: char cannot be dereferenced", "deref", "char は基本型"},
        {"エラー: charは間接参照できません", "deref", "char は基本型"},
        {"warning: x cannot be dereferenced", "deref", "x は基本型"},
        // A pattern goes on into a message's next lines with \n; a star stays in its line.
        {"error: cannot find symbol\nsymbol: class Scanner\nlocation: class A",
         "import",
         "import Scanner"},
        {"error: cannot find symbol\nsymbol: variable x\nlocation: class A", "(none)", ""},
        {"java.lang.IllegalStateException", "any", "何かの例外"},
        {"nothing", "(none)", ""},
    };
    // Each case checks both the chosen section and its filled-in text, and "(none)" with empty
    // text stands for no match.
    for (const Case &c : cases) {
        const auto found = table.explain(QString::fromUtf8(c.message));
        EXPECT_EQ(found ? found->id.toStdString() : "(none)", c.id) << c.message;
        EXPECT_EQ(found ? found->text.toStdString() : "", c.text) << c.message;
    }
}

// Nothing in this test matches another section's pattern, so it checks which table wins for a
// repeated name and how mistakes are reported.
TEST(ExplanationTable, AnEarlierTableWinsAndMistakesAreToldWithTheirLine)
{
    ExplanationTable table;
    QStringList problems;
    // The first table to name [divide] keeps it, so the later builtin.txt [divide] is dropped
    // without being reported as a problem.
    table.add("[divide]\nmatch: / by zero\ntext: 先生の説明\n", "teacher.txt", &problems);
    table.add("[divide]\n"
              "match: / by zero\n"
              "text: 組み込みの説明\n"
              "[bad name!]\n"
              "match: x\n"
              "text: y\n"
              "[no-text]\n"
              "match: nothing to say\n"
              "[other]\n"
              "pattern: z\n"
              "match: zzz\n"
              "text:\n"
              "text: ok\n",
              "builtin.txt",
              &problems);
    // Sections with a bad name or no text: line are left out, and [other] is kept because its bad
    // and empty lines are skipped while match: zzz and text: ok remain.
    EXPECT_EQ(table.ids(), (QStringList{"divide", "other"}));
    EXPECT_EQ(table.explain("/ by zero")->text, "先生の説明");
    EXPECT_EQ(problems,
              (QStringList{"builtin.txt:4: bad name [bad name!]",
                           "builtin.txt:7: [no-text] needs match: and text: lines",
                           "builtin.txt:10: expected match: or text: or [name]",
                           "builtin.txt:12: empty text:"}));
}

TEST(CompilerMessageText, IsTheMessageAfterFileAndLine)
{
    // A folder's name must not decide the explanation.
    EXPECT_EQ(CompilerMessageText("/home/u/error: notes/A.java:3: error: ';' expected"),
              "error: ';' expected");
    // A line with no file and line prefix, such as javac's summary, comes back unchanged.
    EXPECT_EQ(CompilerMessageText("1 error"), "1 error");
}

// Message text is built from a head line, leaving out file and position. Following detail lines
// are joined with "\n" and their runs of spaces are collapsed, so "symbol:   class Scanner"
// becomes "symbol: class Scanner".
TEST(CompilerMessageText, TakesAMessagesDetailsAndJavacsNotes)
{
    // As javac writes them: a line of the source and the caret under it, then details; a source
    // line that looks like a detail is not one.
    const QStringList lines = {
        "A.java:2: error: cannot find symbol",
        "        Scanner in;",
        "        ^",
        "  symbol:   class Scanner",
        "  location: class A",
        "A.java:3: error: ';' expected",
        "  symbol: x",
        "           ^",
        "Note: A.java uses unchecked or unsafe operations.",
        "ノート:詳細は、-Xlint:uncheckedオプションを指定して再コンパイルしてください。",
        "2 errors",
    };
    struct Case
    {
        int head;
        const char *text;
    };
    // Head 5 gets no details: "  symbol: x" has a caret under it, so it counts as a source line.
    // Notes at 8 and 9 are heads of their own, in either language.
    const Case cases[] = {
        {0, "error: cannot find symbol\nsymbol: class Scanner\nlocation: class A"},
        {5, "error: ';' expected"},
        {8, "Note: A.java uses unchecked or unsafe operations."},
        {9, "ノート:詳細は、-Xlint:uncheckedオプションを指定して再コンパイルしてください。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompilerMessageText(lines, c.head).toStdString(), c.text) << c.head;
    // The summary line "2 errors", source lines, carets and details are not heads, so only the
    // four message starts are found.
    QList<int> heads;
    for (int i = 0; i < lines.size(); ++i) {
        if (IsCompilerMessageHead(lines[i]))
            heads << i;
    }
    EXPECT_EQ(heads, (QList<int>{0, 5, 8, 9}));
}

// The pane is filled with javac's raw lines, and its explanations are compared with those the
// built-in table gives for the joined message text.
TEST(MessagePane, ExplainsAMessageByItsDetailsAndANoteOnItsOwn)
{
    QWidget window;
    QListWidget list(&window);
    QLabel label(&window);
    MessagePane pane(list, label, window);
    pane.fill({"A.java:2: error: cannot find symbol",
               "        Scanner in;",
               "        ^",
               "  symbol:   class Scanner",
               "  location: class A",
               "Note: A.java uses or overrides a deprecated API.",
               "1 error"});
    // explained looks a message up in the built-in table and returns empty text when nothing
    // matches.
    const auto explained = [](const char *message) {
        const auto found = Explanations().explain(QString::fromUtf8(message));
        return found ? found->text : QString();
    };
    const QString missingImport = explained("error: cannot find symbol\nsymbol: class Scanner");
    const QString deprecated = explained("Note: A.java uses or overrides a deprecated API.");
    ASSERT_FALSE(missingImport.isEmpty());
    ASSERT_FALSE(deprecated.isEmpty());
    // The two explanations must differ, or a row mapped to the wrong message could still pass.
    ASSERT_NE(missingImport, deprecated);
    // Any line of a message is explained by its first line with its details.
    for (int row : {0, 3, 4})
        EXPECT_EQ(pane.explanation(row), missingImport) << row;
    // Row 5 is the note and is explained on its own, not as a detail of the error above it. Rows 1
    // and 2, the source line and the caret, are not checked.
    EXPECT_EQ(pane.explanation(5), deprecated);
}

TEST(Explanations, TheWordsOfJava21And25ForALearnersMistakesAreExplained)
{
    // As javac 21 and 25 write them where their words differ from 17's (a compact source with 21,
    // a stray "}" with 25, a missing ")" with both); compiled against those JDKs too, through
    // QUORVA_TEST_JDK, by the learner-errors tests.
    struct Case
    {
        const char *message;
        const char *id;
        // Only part of the text is checked, so the rest of a built-in explanation can change
        // without breaking this test.
        const char *text; // a part of the explanation, with what the stars took put in
    };
    const Case cases[] = {
        {"error: unnamed classes are a preview feature and are disabled by default.\n"
         "(use --enable-preview to enable unnamed classes)",
         "compact-source-preview",
         "Java 25 から使える書き方"},
        {"エラー: 無名クラスはプレビュー機能であり、デフォルトで無効になっています。\n"
         "(無名クラスを有効にするには--enable-previewを使用します)",
         "compact-source-preview",
         "Java 25 から使える書き方"},
        {"error: class, interface, annotation type, enum, record, method or field expected",
         "class-expected",
         "クラスの外に余分なものがあります"},
        {"エラー: クラス、インタフェース、注釈型、列挙、レコード、メソッドまたはフィールドが必要です",
         "class-expected",
         "クラスの外に余分なものがあります"},
        {"error: ')' or ',' expected", "token-expected", "ここに ) が必要です"},
        {"エラー: ')'または','がありません", "token-expected", "ここに ) が必要です"},
        {"error: ')' expected", "token-expected", "ここに ) が必要です"},
        {"error: package java.applet does not exist", "applet-package-missing", "Java 26 で"},
        {"エラー: パッケージjava.appletは存在しません", "applet-package-missing", "Java 26 で"},
        {"error: package java.utl does not exist", "package-not-found", "パッケージ java.utl はありません"},
        {"エラー: final変数aに値を割り当てることはできません", "final-assign", "final の変数 a には"},
    };
    // ASSERT_TRUE stops the loop at the first unexplained message, before found is dereferenced.
    for (const Case &c : cases) {
        const auto found = Explanations().explain(QString::fromUtf8(c.message));
        ASSERT_TRUE(found) << c.message;
        EXPECT_EQ(found->id.toStdString(), c.id) << c.message;
        EXPECT_TRUE(found->text.contains(QString::fromUtf8(c.text))) << found->text.toStdString();
    }
}

TEST(ExplanationLoader, ReadsATeachersTableFirstAndPassesOverWhatIsNoRegularFile)
{
    const QString dir = testenv::freshDir("teacher");
    testenv::writeFile(dir + "/explanations.txt",
                       "[divide-by-zero]\nmatch: / by zero\ntext: 先生の説明\n");
    // Read, a FIFO without a writer and an endless device would hold the table for ever.
    ASSERT_EQ(mkfifo((dir + "/fifo.txt").toLocal8Bit().constData(), 0600), 0);
    // Paths are read in the order given: the FIFO and /dev/zero are passed over, the teacher's
    // file is read, and the missing file adds nothing.
    const ExplanationLoader loader(
        {dir + "/fifo.txt", "/dev/zero", dir + "/explanations.txt", dir + "/missing.txt"});
    const ExplanationTable &table = loader.table();
    // loaded() gives the same table object that table() returned.
    EXPECT_EQ(loader.loaded(), &table);
    EXPECT_EQ(explainedId(table, "java.lang.ArithmeticException: / by zero"), "divide-by-zero");
    EXPECT_EQ(table.explain("java.lang.ArithmeticException: / by zero")->text, "先生の説明");
    // Quorva's own table follows the teacher's.
    EXPECT_EQ(explainedId(table, "error: char cannot be dereferenced"), "char-dereferenced");
}

// The pane is given the loader, so its explanations come from the teacher's file read through it.
TEST(MessagePane, ShowsTheExplanationOnceTheTableIsRead)
{
    const QString dir = testenv::freshDir("pane-teacher");
    testenv::writeFile(dir + "/explanations.txt",
                       "[semicolon-expected]\nmatch: ';' expected\ntext: 先生の説明\n");
    const ExplanationLoader loader({dir + "/explanations.txt"});
    QWidget window;
    QListWidget list(&window);
    QLabel label(&window);
    MessagePane pane(list, label, window, &loader);
    pane.fill({"A.java:3: error: ';' expected"});
    list.setCurrentRow(0);
    // QTRY_COMPARE keeps polling the event loop, so the label is given time to show the teacher's
    // text after the row is chosen.
    QTRY_COMPARE(label.text(), QString("先生の説明"));
}

namespace {

// The fixture runs tests against a real JDK found by the test environment and skips them when
// there is none.
class LearnerErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // binDir is the JDK's bin folder, and the javac and java paths below are built from it.
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        // javac writes its messages in the locale's encoding; Japanese needs one that holds it.
        qputenv("LC_ALL", "C.UTF-8");
    }
    // LC_ALL is cleared again so later tests do not inherit the UTF-8 locale.
    void TearDown() override { qunsetenv("LC_ALL"); }

    platform::FilePath binDir;
};

// The fixtures of a folder of tests/data/toolchain/learner-errors: file name -> the explanation
// its first line names.
std::map<std::string, QString> expectedIds(const QString &folder)
{
    std::map<std::string, QString> ids;
    for (const QString &name : QDir(folder).entryList({"*.java"}, QDir::Files)) {
        const std::string text = testenv::readFile(folder + "/" + name);
        // The id is the rest of the file's first line after its first three characters: a first
        // line "// x-y" gives "x-y". Any text after the first newline is ignored.
        ids[name.toStdString()] = QString::fromStdString(text.substr(3, text.find('\n') - 3));
    }
    return ids;
}

} // namespace

// Each group is compiled twice, once with English and once with Japanese messages. For each
// source, the first message javac reports must be explained by the entry that source's first line
// names.
TEST_F(LearnerErrors, EveryCompileErrorOfALearnerIsExplainedInEachLanguageOfJavac)
{
    // One source a mistake, each naming the explanation it must get; the sources are compiled
    // together, the flow analysis too despite errors, so javac reports each one.
    for (const char *group : {"syntax", "semantic"}) {
        // QUORVA_TEST_DATA_DIR is a compile-time definition for the test data folder.
        const QString folder = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/learner-errors/" + group;
        const std::map<std::string, QString> expected = expectedIds(folder);
        ASSERT_FALSE(expected.empty()) << "no sources in " << folder.toStdString();
        // Both language runs of a group share one classes folder, which is also where javac runs.
        const QString classes = testenv::freshDir(QString("classes-") + group);
        for (const char *language : {"en", "ja"}) {
            SCOPED_TRACE(std::string(group) + " " + language);
            // "-XDshould-stop.ifError=FLOW" lets javac go on through flow analysis after errors,
            // and "-Xmaxerrs 1000" keeps it from stopping after its usual number of errors. The
            // sources are read as windows-31j.
            std::vector<std::string> arguments = {std::string("-J-Duser.language=") + language,
                                                  "-XDshould-stop.ifError=FLOW",
                                                  "-Xmaxerrs",
                                                  "1000",
                                                  "-encoding",
                                                  "windows-31j",
                                                  "-d",
                                                  classes.toStdString()};
            for (const auto &[name, id] : expected)
                arguments.push_back((folder + "/" + QString::fromStdString(name)).toStdString());
            // Run in a folder of its own: javac leaves a file of its arguments where it runs when
            // it goes on past errors.
            const auto run = RunCaptured(JavacPath(binDir),
                                         arguments,
                                         platform::FilePath::fromQt(classes));
            QStringList lines;
            // Output is split into lines and decoded with cp932::decodeLocal. Each line is encoded
            // back before ParseCompilerMessage, which works on the encoded form.
            for (const std::string &line : SplitOutputLines(run.output))
                lines << platform::cp932::decodeLocal(line);
            std::map<std::string, QString> got;
            for (int i = 0; i < lines.size(); ++i) {
                const CompilerPosition p = ParseCompilerMessage(
                    platform::cp932::encodeLocal(lines[i]));
                // Only lines with a file position start a message; source lines, carets, details
                // and summaries are passed over here.
                if (!p.hasPosition())
                    continue;
                const std::string name = fp(p.ErrorFile).fileName().native();
                const QString text = CompilerMessageText(lines, i);
                const auto found = Explanations().explain(text);
                // What the stars took never brings javac's word for the kind along.
                if (found) {
                    EXPECT_FALSE(found->text.contains("error:") || found->text.contains("エラー:"))
                        << found->text.toStdString();
                }
                // Only the first message per file is kept, recorded as "id <- text" so a failure
                // shows what javac said.
                if (!got.count(name))
                    got[name] = (found ? found->id : QString("(none)")) + " <- " + text;
            }
            for (const auto &[name, id] : expected) {
                const QString said = got.count(name) ? got[name] : "(no error)";
                // A file javac reported nothing for shows as "(no error)" and fails the check.
                EXPECT_TRUE(said.startsWith(id + " <- ")) << name << ": " << said.toStdString();
            }
        }
    }
    // At least 40 built-in entries are required.
    EXPECT_GE(Explanations().size(), 40u);
}

// Three small sources each trigger one kind of warning or note, and the explanations are checked
// in the order javac writes them.
TEST_F(LearnerErrors, JavacsWarningsAndNotesAreExplainedInEachLanguage)
{
    const QString dir = testenv::freshDir("notes");
    // Marked for removal in Java 17 to 25 (Integer's constructors are no longer in 25).
    testenv::writeFile(dir + "/Removal.java",
                       "class Removal { Object s = System.getSecurityManager(); }\n");
    testenv::writeFile(dir + "/Old.java",
                       "class Old { java.util.Date d = new java.util.Date(99, 1, 1); }\n");
    testenv::writeFile(dir + "/Raw.java", "class Raw { void f(java.util.List l) { l.add(1); } }\n");
    struct Case
    {
        std::vector<std::string> options;
        QStringList ids;
    };
    // Without options javac gives the removal warning and short notes for deprecation and
    // unchecked use, each note followed by a note to recompile. With -Xlint for deprecation and
    // unchecked those notes become warnings.
    const Case cases[] = {
        // What javac says to a learner: its notes, and the warnings it always gives.
        {{},
         {"removal-warning", "deprecated-note", "recompile-note", "unchecked-note", "recompile-note"}},
        {{"-Xlint:deprecation,unchecked"},
         {"removal-warning", "deprecation-warning", "unchecked-warning"}},
    };
    for (const char *language : {"en", "ja"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + " " + (c.options.empty() ? "" : c.options[0]));
            std::vector<std::string> arguments = {std::string("-J-Duser.language=") + language,
                                                  "-d",
                                                  dir.toStdString()};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            for (const char *name : {"Removal.java", "Old.java", "Raw.java"})
                arguments.push_back((dir + "/" + name).toStdString());
            // These runs use kCompileFolder as their working folder rather than a folder of their
            // own.
            const auto run = RunCaptured(JavacPath(binDir), arguments, kCompileFolder);
            QStringList lines;
            for (const std::string &line : SplitOutputLines(run.output))
                lines << platform::cp932::decodeLocal(line);
            QStringList ids;
            // Every message head is looked up, so an unexplained one appears as "(none)" in the
            // list of ids.
            for (int i = 0; i < lines.size(); ++i) {
                if (IsCompilerMessageHead(lines[i]))
                    ids << QString::fromStdString(
                        explainedId(Explanations(), CompilerMessageText(lines, i)));
            }
            EXPECT_EQ(ids, c.ids) << run.output;
        }
    }
}

// Failures.java is compiled and run, and each stack trace in its output must be explained and must
// point back into that file.
TEST_F(LearnerErrors, TheCommonRuntimeErrorsAreExplained)
{
    const QString dir = testenv::freshDir("runtime");
    QFile::copy(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/runtime/Failures.java",
                dir + "/Failures.java");
    const platform::FilePath file = platform::FilePath::fromQt(dir) / "Failures.java";
    // ASSERT stops the test if the source does not compile, since nothing would run.
    ASSERT_FALSE(CompileSource(binDir, file).hasErrors);
    const auto run = RunCaptured(binDir / "java",
                                 {"-cp", file.folder().native(), "Failures"},
                                 kCompileFolder);
    // The last argument tells StackTraceMessages which files exist, so frames can be resolved to
    // Failures.java in the source folder.
    const std::vector<Message> messages = StackTraceMessages(run.output,
                                                             file.folder(),
                                                             [](const platform::FilePath &f) {
                                                                 return QFile::exists(f.toQt());
                                                             });
    QStringList ids;
    for (const Message &m : messages) {
        // Only head messages are explained; messages without head set are passed over.
        if (!m.head)
            continue;
        ids << QString::fromStdString(
            explainedId(Explanations(), platform::cp932::decodeLocal(m.text)));
        // Each leads to the line in Failures.java where it was thrown or called from.
        EXPECT_EQ(m.file, file) << m.text;
    }
    // Twelve failures are expected, in the order they appear in the program's output.
    EXPECT_EQ(ids,
              (QStringList{"null-pointer",
                           "array-index-with-length",
                           "string-index",
                           "divide-by-zero",
                           "number-format-input",
                           "input-mismatch",
                           "class-cast",
                           "stack-overflow",
                           "out-of-memory",
                           "no-such-element",
                           "index-out-of-bounds",
                           "illegal-argument"}))
        << run.output.substr(0, 4000);
}

TEST_F(LearnerErrors, TheLaunchersWordsOnTheMainClassAreReadInEachLanguage)
{
    const QString dir = testenv::freshDir("launcher");
    testenv::writeFile(dir + "/NoMain.java", "class NoMain { }\n");
    testenv::writeFile(dir + "/NotStatic.java",
                       "class NotStatic { public void main(String[] a) { } }\n");
    testenv::writeFile(dir + "/NotVoid.java",
                       "class NotVoid { public static int main(String[] a) { return 0; } }\n");
    const platform::FilePath folder = platform::FilePath::fromQt(dir) / "";
    // The three classes must compile with no output at all, so any warning fails this step.
    ASSERT_TRUE(RunCaptured(JavacPath(binDir),
                            {"-d",
                             dir.toStdString(),
                             (dir + "/NoMain.java").toStdString(),
                             (dir + "/NotStatic.java").toStdString(),
                             (dir + "/NotVoid.java").toStdString()},
                            kCompileFolder)
                    .output.empty());
    struct Case
    {
        const char *className;
        LauncherProblem problem;
        const char *id;
    };
    // From Java 25 a main that is not static runs, and one that returns a value is no main.
    const bool java25 = SupportsCompactSource(ReadJdkRelease(binDir));
    // "Missing" has no source, so the launcher cannot find the class at all.
    const Case cases[] = {
        {"Missing", LauncherProblem::ClassNotFound, "main-class-not-found"},
        {"NoMain", LauncherProblem::NoMainMethod, "main-method-not-found"},
        {"NotStatic", LauncherProblem::MainNotStatic, "main-not-static"},
        {"NotVoid",
         java25 ? LauncherProblem::NoMainMethod : LauncherProblem::MainNotVoid,
         java25 ? "main-method-not-found" : "main-not-void"},
    };
    for (const char *language : {"en", "ja"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.className);
            const auto run = RunCaptured(binDir / "java",
                                         {std::string("-Duser.language=") + language,
                                          "-cp",
                                          folder.native(),
                                          c.className},
                                         kCompileFolder);
            // On Java 25 NotStatic runs its empty main and prints nothing, so there is no launcher
            // error to read.
            if (java25 && c.problem == LauncherProblem::MainNotStatic) {
                EXPECT_EQ(run.output, "");
                continue;
            }
            // ReadLauncherError takes both the problem and the class name from the launcher's
            // output, in either language.
            const LauncherError e = ReadLauncherError(run.output);
            EXPECT_EQ(e.problem, c.problem) << run.output;
            EXPECT_EQ(e.className, c.className);
            // Only the launcher's first line is explained; if the output has no newline, find
            // gives npos and the whole output is used.
            const std::string first = run.output.substr(0, run.output.find('\n'));
            // The line is decoded with decodeLocal before lookup, so the Japanese launcher
            // messages are matched as text.
            EXPECT_EQ(explainedId(Explanations(), platform::cp932::decodeLocal(first)), c.id);
        }
    }
}
