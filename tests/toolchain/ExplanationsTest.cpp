// The table of Japanese explanations: its format, and that it explains what the real javac and
// java say to a learner, in English and in Japanese.
#include "toolchain/Explanations.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/ProcessLaunch.h"
#include "toolchain/RunMessages.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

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
              "[any]\n"
              "match: Exception\n"
              "text: 何かの例外\n",
              "t.txt",
              &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(table.ids(), (QStringList{"divide", "index", "star", "any"}));
    struct Case
    {
        const char *message;
        const char *id;
        const char *text;
    };
    const Case cases[] = {
        {"java.lang.ArithmeticException: / by zero", "divide", "0 で割りました。"},
        {"java.lang.ArrayIndexOutOfBoundsException: Index 5 out of bounds for length 3",
         "index",
         "長さ 3 の配列の 5 番。0 から数えます。"},
        {"a * b", "star", "星"},
        {"a x b", "(none)", ""},
        {"java.lang.IllegalStateException", "any", "何かの例外"},
        {"nothing", "(none)", ""},
    };
    for (const Case &c : cases) {
        const auto found = table.explain(QString::fromUtf8(c.message));
        EXPECT_EQ(found ? found->id.toStdString() : "(none)", c.id) << c.message;
        EXPECT_EQ(found ? found->text.toStdString() : "", c.text) << c.message;
    }
}

TEST(ExplanationTable, AnEarlierTableWinsAndMistakesAreToldWithTheirLine)
{
    ExplanationTable table;
    QStringList problems;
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
    EXPECT_EQ(CompilerMessageText("1 error"), "1 error");
}

namespace {

class LearnerErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        // javac writes its messages in the locale's encoding; Japanese needs one that holds it.
        qputenv("LC_ALL", "C.UTF-8");
    }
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
        ids[name.toStdString()] = QString::fromStdString(text.substr(3, text.find('\n') - 3));
    }
    return ids;
}

} // namespace

TEST_F(LearnerErrors, EveryCompileErrorOfALearnerIsExplainedInEachLanguageOfJavac)
{
    // One source a mistake, each naming the explanation it must get; the sources are compiled
    // together, the flow analysis too despite errors, so javac reports each one.
    for (const char *group : {"syntax", "semantic"}) {
        const QString folder = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/learner-errors/" + group;
        const std::map<std::string, QString> expected = expectedIds(folder);
        ASSERT_FALSE(expected.empty()) << "no sources in " << folder.toStdString();
        const QString classes = testenv::freshDir(QString("classes-") + group);
        for (const char *language : {"en", "ja"}) {
            SCOPED_TRACE(std::string(group) + " " + language);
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
            std::map<std::string, QString> got;
            for (const std::string &line : SplitOutputLines(run.output)) {
                const CompilerPosition p = ParseCompilerMessage(line);
                if (!p.hasPosition())
                    continue;
                const std::string name = fp(p.ErrorFile).fileName().native();
                if (!got.count(name)) {
                    const QString text = CompilerMessageText(platform::cp932::decodeLocal(line));
                    got[name] = QString::fromStdString(explainedId(Explanations(), text)) + " <- "
                                + text;
                }
            }
            for (const auto &[name, id] : expected) {
                const QString said = got.count(name) ? got[name] : "(no error)";
                EXPECT_TRUE(said.startsWith(id + " <- ")) << name << ": " << said.toStdString();
            }
        }
    }
    EXPECT_GE(Explanations().size(), 40u);
}

TEST_F(LearnerErrors, TheCommonRuntimeErrorsAreExplained)
{
    const QString dir = testenv::freshDir("runtime");
    QFile::copy(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/runtime/Failures.java",
                dir + "/Failures.java");
    const platform::FilePath file = platform::FilePath::fromQt(dir) / "Failures.java";
    ASSERT_FALSE(CompileSource(binDir, file).hasErrors);
    const auto run = RunCaptured(binDir / "java",
                                 {"-cp", file.folder().native(), "Failures"},
                                 kCompileFolder);
    const std::vector<PaneMessage> messages = StackTraceMessages(run.output,
                                                                 file.folder(),
                                                                 [](const platform::FilePath &f) {
                                                                     return QFile::exists(f.toQt());
                                                                 });
    QStringList ids;
    for (const PaneMessage &m : messages) {
        if (!m.head)
            continue;
        ids << QString::fromStdString(
            explainedId(Explanations(), platform::cp932::decodeLocal(m.text)));
        // Each leads to the line in Failures.java where it was thrown or called from.
        EXPECT_EQ(m.file, file) << m.text;
    }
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
                           "index-out-of-bounds"}))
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
    const Case cases[] = {
        {"Missing", LauncherProblem::ClassNotFound, "main-class-not-found"},
        {"NoMain", LauncherProblem::NoMainMethod, "main-method-not-found"},
        {"NotStatic", LauncherProblem::MainNotStatic, "main-not-static"},
        {"NotVoid", LauncherProblem::MainNotVoid, "main-not-void"},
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
            const LauncherError e = ReadLauncherError(run.output);
            EXPECT_EQ(e.problem, c.problem) << run.output;
            EXPECT_EQ(e.className, c.className);
            const std::string first = run.output.substr(0, run.output.find('\n'));
            EXPECT_EQ(explainedId(Explanations(), platform::cp932::decodeLocal(first)), c.id);
        }
    }
}
