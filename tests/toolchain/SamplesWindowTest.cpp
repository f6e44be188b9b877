// Checking a program against its samples in the real window, with the real javac and java.

#include "tests/support/MainFormFixture.h"

#include "platform/Folders.h"
#include "platform/Process.h"
#include "toolchain/Compile.h"
#include "toolchain/SampleView.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace toolchain;

namespace {

// Fixture for the sample check driven through the real main form: each test writes a source and a
// folder of numbered .in/.out pairs under path(), opens the source into a page, triggers the check
// and reads the outcome back from CompileListBox, ExplainLabel and the sample view. Every test is
// skipped when testenv::jdkBinDir() finds no JDK.
class SamplesWindowTest : public MainFormFixture
{
protected:
    // The base SetUp runs first because everything after it uses form; GTEST_SKIP returns from
    // SetUp, so a skipped test never touches CLASSPATH and TearDown then finds hadClassPath false.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        form->environment().setBinDir(jdk);
        // Index 1, not the 0 that the package test below sets back to, so every other test starts
        // away from the fresh-install choice of the type box.
        form->ProgTypeComboBox->setCurrentIndex(1);
        // Whether CLASSPATH was set is kept apart from its value, so TearDown can tell a variable
        // that was unset from one that was set to an empty string.
        hadClassPath = qEnvironmentVariableIsSet("CLASSPATH");
        oldClassPath = qgetenv("CLASSPATH");
        // Cleared so that a CLASSPATH in the environment running the tests cannot change what
        // javac and java find for the sources written here.
        qunsetenv("CLASSPATH");
        // Generous for a loaded machine: only the endless programs wait for it.
        form->java().setSampleTimeLimit(20000);
    }

    // Puts CLASSPATH back before the base teardown; when it was not set before, it stays unset
    // because SetUp already removed it.
    void TearDown() override
    {
        if (hadClassPath)
            qputenv("CLASSPATH", oldClassPath);
        MainFormFixture::TearDown();
    }

    // A source file (UTF-8 here, CP932 on disk, as Quorva keeps it).
    platform::FilePath source(const std::string &name, const std::string &utf8Text)
    {
        const platform::FilePath p = path(name);
        // platform::fromQt turns the UTF-8 text into the bytes written to disk; the returned path
        // is what the tests hand to OpenFileIntoPage.
        testenv::writeFile(p.toQt(), platform::fromQt(QString::fromStdString(utf8Text)));
        return p;
    }
    // A sample's file, as its bytes.
    void sample(const std::string &folder, const std::string &name, const std::string &bytes)
    {
        // mkpath creates every missing level, so nested folders such as src/app/Main.samples need
        // no separate call, and it also succeeds when the folder exists, so it is called for every
        // file.
        QDir().mkpath(path(folder).toQt());
        testenv::writeFile(path(folder + "/" + name).toQt(), bytes);
    }
    // The pane's texts in row order, times included; row 0 is the summary, and exception lines
    // follow the verdict line of their sample.
    QStringList paneItems() const
    {
        QStringList items;
        for (int i = 0; i < form->CompileListBox->count(); ++i)
            items << form->CompileListBox->item(i)->text();
        return items;
    }
    // The pane's items with the times taken left out.
    QStringList verdicts() const
    {
        QStringList items = paneItems();
        for (QString &item : items)
            item.remove(QRegularExpression(" \\(\\d+\\.\\d\\d 秒\\)$"));
        return items;
    }

    bool hadClassPath = false;
    QByteArray oldClassPath;
};

} // namespace

TEST_F(SamplesWindowTest, APassingSampleAndAWrongSecondOneShownSideBySide)
{
    // Multiplies where it should add: right for 2 2, wrong for 2 3.
    const platform::FilePath main = source("Sum.java",
                                           "import java.util.Scanner;\r\n"
                                           "class Sum {\r\n"
                                           "  public static void main(String[] a) {\r\n"
                                           "    Scanner in = new Scanner(System.in);\r\n"
                                           "    int x = in.nextInt(), y = in.nextInt();\r\n"
                                           "    System.out.println(\"合計\");\r\n"
                                           "    System.out.println(x * y);\r\n"
                                           "  }\r\n"
                                           "}\r\n");
    // A teacher's files from another system: CR LF, blanks at the ends, no final line break.
    sample("Sum.samples", "1.in", "2 2\r\n");
    sample("Sum.samples", "1.out", "合計  \r\n4");
    sample("Sum.samples", "2.in", "2 3\n");
    sample("Sum.samples", "2.out", "合計\n5\n");
    form->files().OpenFileIntoPage(main);

    // Triggering the menu item returns only after the whole check, so the pane can be read
    // straight away.
    form->ToolMenuSamples->trigger();

    EXPECT_EQ(verdicts(),
              (QStringList{"サンプル 2 個のうち 1 個が正解です。",
                           "1: 正解",
                           "2: 出力が違います: 2 行 1 文字目"}));
    // verdicts() hides the time, so its form is checked here on the raw item: two decimals and the
    // unit.
    EXPECT_TRUE(paneItems()[1].contains(QRegularExpression("^1: 正解 \\(\\d+\\.\\d\\d 秒\\)$")));
    EXPECT_TRUE(platform::paths::fileExists(path("Sum.class")));
    // Row 2 is the verdict line of the wrong sample, the first one that did not pass.
    EXPECT_EQ(form->CompileListBox->currentRow(), 2);
    EXPECT_TRUE(form->ExplainLabel->text().contains("期待される出力とプログラムの出力"))
        << form->ExplainLabel->text().toStdString();
    // Stop is enabled only while a check is running, so it must be off again once trigger returns.
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());

    // The wrong output is shown beside the expected one, at its first difference.
    TSampleView *view = form->java().sampleView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // The expected output is shown without its final line break, as the compared lines rather than
    // the raw file.
    EXPECT_EQ(view->expectedText()->toPlainText(), "合計\n5");
    EXPECT_EQ(view->actualText()->toPlainText(), "合計\n6");
    EXPECT_TRUE(view->placeLabel()->text().startsWith("2 行 1 文字目から違います"));
    // Block 1 is the second line, where the outputs first differ.
    EXPECT_EQ(view->actualText()->textCursor().blockNumber(), 1);

    // Closed, it opens again from its line in the pane.
    view->close();
    // Selecting the failing row and double-clicking it brings back the same view object that was
    // closed.
    form->CompileListBox->setCurrentRow(2);
    form->java().CompileListBoxDblClick();
    EXPECT_TRUE(view->isVisible());
    // Nothing along the way may have raised a message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SamplesWindowTest, TheProgramsJavaSpeaksTheLanguageChosenInTheToolMenu)
{
    // A fixed C.UTF-8 locale keeps the machine's own language out of the System case, so only the
    // Japanese menu choice yields ja_JP.
    testenv::ScopedEnv locale("LC_ALL", "C.UTF-8");
    const platform::FilePath main
        = source("Lang.java",
                 "class Lang {\r\n"
                 "  public static void main(String[] a) {\r\n"
                 "    System.out.println(java.util.Locale.getDefault());\r\n"
                 "  }\r\n"
                 "}\r\n");
    sample("Lang.samples", "1.in", "");
    sample("Lang.samples", "1.out", "ja_JP\n");
    form->files().OpenFileIntoPage(main);
    struct Case
    {
        QAction *item;
        const char *verdict;
    };
    const Case cases[] = {
        {form->ToolMenuLanguageJapanese, "1: 正解"},
        {form->ToolMenuLanguageSystem, "1: 出力が違います: 1 行 1 文字目"},
        {form->ToolMenuLanguageEnglish, "1: 出力が違います: 1 行 1 文字目"},
    };
    // Each case picks the language and runs the whole check again; the pane is read fresh after
    // every run, so row 1 is always this run's sample line.
    for (const Case &c : cases) {
        c.item->trigger();
        form->ToolMenuSamples->trigger();
        ASSERT_GE(verdicts().size(), 2) << verdicts().join('\n').toStdString();
        EXPECT_EQ(verdicts()[1].toStdString(), c.verdict) << c.item->text().toStdString();
    }
}

// Samples typed and saved in Quorva are CP932, as its sources are; a teacher's may be UTF-8.
// Japanese input reaches the program and Japanese output compares right either way.
TEST_F(SamplesWindowTest, SamplesSavedInCp932OrUtf8ReadAndCompareTheSame)
{
    const platform::FilePath main
        = source("Greet.java",
                 "import java.util.Scanner;\r\n"
                 "class Greet {\r\n"
                 "  public static void main(String[] a) {\r\n"
                 "    String name = new Scanner(System.in).nextLine();\r\n"
                 "    System.out.println(\"こんにちは、\" + name + \"さん\");\r\n"
                 "  }\r\n"
                 "}\r\n");
    // Converts a UTF-8 literal into the bytes platform::fromQt produces, the same conversion
    // source() uses for the Java file.
    const auto cp932 = [](const char *utf8) { return platform::fromQt(QString::fromUtf8(utf8)); };
    sample("Greet.samples", "1.in", cp932("山田 太郎\r\n"));
    sample("Greet.samples", "1.out", cp932("こんにちは、山田 太郎さん\r\n"));
    // Sample 2 is written as raw UTF-8 bytes, so the two samples differ only in encoding and both
    // must pass.
    sample("Greet.samples", "2.in", "表示\n");
    sample("Greet.samples", "2.out", "こんにちは、表示さん\n");
    form->files().OpenFileIntoPage(main);

    form->ToolMenuSamples->trigger();

    EXPECT_EQ(verdicts(),
              (QStringList{"サンプル 2 個のうち 2 個が正解です。", "1: 正解", "2: 正解"}));
}

TEST_F(SamplesWindowTest, EndlessLoopsEndlessOutputExceptionsAndMissingInputEachGetTheirVerdict)
{
    const platform::FilePath main
        = source("Judge.java",
                 "import java.util.Scanner;\r\n"
                 "class Judge {\r\n"
                 "  public static void main(String[] a) {\r\n"
                 "    Scanner in = new Scanner(System.in);\r\n"
                 "    String what = in.next();\r\n"
                 "    if (what.equals(\"loop\")) while (true) { }\r\n"
                 "    if (what.equals(\"print\")) while (true) System.out.println(\"あ\");\r\n"
                 "    if (what.equals(\"throw\")) System.out.println(1 / (what.length() - 5));\r\n"
                 "    if (what.equals(\"more\")) System.out.println(in.next());\r\n"
                 "    System.out.println(\"こんにちは、\" + what);\r\n"
                 "  }\r\n"
                 "}\r\n");
    // Input word and expected output for samples 1 to 5; the first three expect nothing because
    // their verdict never comes from comparing outputs.
    const std::pair<const char *, const char *> samples[] = {
        {"loop", ""},
        {"print", ""},
        {"throw", ""},
        {"more", "more\n"},
        {"世界", "こんにちは、世界\n"},
    };
    // Files are numbered from 1, so samples[i] goes to i + 1.in and i + 1.out.
    for (int i = 0; i < 5; ++i) {
        sample("Judge.samples", std::to_string(i + 1) + ".in", std::string(samples[i].first) + "\n");
        sample("Judge.samples", std::to_string(i + 1) + ".out", samples[i].second);
    }
    form->files().OpenFileIntoPage(main);
    // 6000 ms appears in the verdict as "6.00 秒で止めました", and an output limit of 100000 bytes
    // appears as 98 KB.
    form->java().setSampleTimeLimit(6000);
    form->java().setSampleOutputLimit(100000);

    form->ToolMenuSamples->trigger();

    const QStringList items = verdicts();
    // At least eight rows are needed before the fixed indexes below are read; otherwise the whole
    // pane is printed.
    ASSERT_GE(items.size(), 8) << items.join("\n").toStdString();
    EXPECT_EQ(items[0], "サンプル 5 個のうち 1 個が正解です。");
    EXPECT_EQ(items[1], "1: 時間切れ (6.00 秒で止めました)");
    EXPECT_EQ(items[2],
              "2: 出力が多すぎます (標準出力と標準エラー出力を合わせて 98 KB を超えたので止めま"
              "した)");
    EXPECT_EQ(items[3], "3: 実行時エラー: 例外 (終了コード 1)");
    // The exception's own lines come straight after the verdict line of its sample.
    EXPECT_EQ(items[4], "Exception in thread \"main\" java.lang.ArithmeticException: / by zero");
    EXPECT_EQ(items[5], "\tat Judge.main(Judge.java:8)");
    EXPECT_EQ(items[6], "4: 実行時エラー: 例外 (終了コード 1)");
    EXPECT_EQ(items[7], "Exception in thread \"main\" java.util.NoSuchElementException");
    // The NoSuchElementException trace passes through library frames before Judge's, so only the
    // "\tat Judge" lines after row 8 are compared, and exactly one must remain.
    EXPECT_EQ(items.mid(8).filter(QRegularExpression("^\tat Judge")),
              QStringList{"\tat Judge.main(Judge.java:9)"});
    EXPECT_EQ(items.last(), "5: 正解");

    // The first sample that failed is selected; an exception's line leads to the source.
    EXPECT_EQ(form->CompileListBox->currentRow(), 1);
    EXPECT_TRUE(form->ExplainLabel->text().contains("制限時間のうちに終わりませんでした"))
        << form->ExplainLabel->text().toStdString();
    form->CompileListBox->setCurrentRow(4);
    form->java().CompileListBoxDblClick();
    EXPECT_EQ(form->SourceRichEd->selText(),
              "    if (what.equals(\"throw\")) System.out.println(1 / (what.length() - 5));");
    EXPECT_TRUE(form->ExplainLabel->text().contains("0 で割ろう"))
        << form->ExplainLabel->text().toStdString();
    // No sample produced a wrong output, so no view of outputs was created.
    EXPECT_EQ(form->java().sampleView(), nullptr) << "no output was wrong";
}

// Sample files that are no files, too large or hidden behind a byte order mark, a program that
// ends with an exit status, a name with a line break: each verdict says what happened, nothing
// waits on a FIFO, and the input's copy does not stay behind.
TEST_F(SamplesWindowTest, SampleFilesAndExitStatusesGetVerdictsThatSayWhatHappened)
{
    // Echo prints the word it reads, exits with status 3 for exit, and for count prints 1 to 5000
    // with -1 in place of 3000.
    const platform::FilePath main
        = source("Echo.java",
                 "import java.util.Scanner;\r\n"
                 "class Echo {\r\n"
                 "  public static void main(String[] a) {\r\n"
                 "    String what = new Scanner(System.in).next();\r\n"
                 "    if (what.equals(\"exit\")) System.exit(3);\r\n"
                 "    if (what.equals(\"count\"))\r\n"
                 "      for (int i = 1; i <= 5000; i++) System.out.println(i == 3000 ? -1 : i);\r\n"
                 "    else System.out.println(what);\r\n"
                 "  }\r\n"
                 "}\r\n");
    const QString folder = path("Echo.samples").toQt();
    // ASSERT_EQ inside a lambda returns only from the lambda, so a failed mkfifo is recorded and
    // the test goes on.
    const auto fifo = [&](const std::string &name) {
        QDir().mkpath(folder);
        ASSERT_EQ(::mkfifo(path("Echo.samples/" + name).native().c_str(), 0644), 0);
    };
    // A FIFO as input: opening it for reading would wait for a writer, so the verdict must come
    // from a check made before reading.
    fifo("1.in");
    sample("Echo.samples", "1.out", "x\n");
    sample("Echo.samples", "2.in", "x\n");
    fifo("2.out");
    // A folder named like an input, which gets its own reason in the verdict.
    QDir().mkpath(path("Echo.samples/3.in").toQt());
    sample("Echo.samples", "3.out", "x\n");
    sample("Echo.samples", "4.in", "bom\n");
    // A byte order mark and CR LF in the expected output still compare equal to the program's
    // plain "bom".
    sample("Echo.samples",
           "4.out",
           "\xEF\xBB\xBF"
           "bom\r\n");
    // An exit with status 3 and no exception is reported by its exit code alone.
    sample("Echo.samples", "5.in", "exit\n");
    sample("Echo.samples", "5.out", "");
    // An expected output larger than the output limit could never be matched.
    sample("Echo.samples", "6.in", "big\n");
    sample("Echo.samples", "6.out", "");
    // truncate grows the empty file to 200000 bytes, shown as 195 KB against the 98 KB that the
    // output limit of 100000 bytes allows.
    ASSERT_EQ(::truncate(path("Echo.samples/6.out").native().c_str(), 200000), 0);
    std::string counted;
    for (int i = 1; i <= 5000; ++i)
        counted += std::to_string(i) + "\n";
    sample("Echo.samples", "7.in", "count\n");
    sample("Echo.samples", "7.out", counted);
    // A line break inside the sample's name, which its verdict line shows as "?".
    sample("Echo.samples", "two\nlines.in", "name\n");
    sample("Echo.samples", "two\nlines.out", "name\n");
    form->files().OpenFileIntoPage(main);
    form->java().setSampleOutputLimit(100000);

    form->ToolMenuSamples->trigger();

    EXPECT_EQ(
        verdicts(),
        (QStringList{
            "サンプル 8 個のうち 2 個が正解です。",
            "1: 1.in を読み込めません: ふつうのファイルではありません (名前付きパイプやデバイスは"
            "読み込みません)。",
            "2: 2.out を読み込めません: ふつうのファイルではありません (名前付きパイプやデバイス"
            "は読み込みません)。",
            "3: 3.in を読み込めません: ファイルではなくフォルダです。",
            "4: 正解",
            "5: 実行時エラー: 終了コード 3",
            "6: 6.out を読み込めません: ファイルが大きすぎます (195 KB。読み込めるのは 98 KB "
            "までです)。",
            "7: 出力が違います: 3000 行 1 文字目",
            "two?lines: 正解",
        }));
    // The input's copy does not stay behind.
    EXPECT_TRUE(QDir(platform::folders::privateTempDir().toQt())
                    .entryList({"sample-input*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());

    // The explanations follow what each line says.
    const auto explained = [&](int row) {
        // ExplainLabel follows the selected row, so setting the row is enough to read that row's
        // explanation.
        form->CompileListBox->setCurrentRow(row);
        return form->ExplainLabel->text();
    };
    // Row 1 is sample 1's refused FIFO, row 5 sample 5's exit status.
    EXPECT_TRUE(explained(1).contains("サンプルのファイルを読み込めない"))
        << explained(1).toStdString();
    EXPECT_TRUE(explained(5).contains("終了コード 3 で終わりました")) << explained(5).toStdString();

    // Only the lines around the difference are shown, numbered as in the outputs.
    TSampleView *view = form->java().sampleView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->expectedText()->blockCount(), 401);
    EXPECT_EQ(view->expectedText()->document()->firstBlock().text(), "2800");
    // The actual side's cursor sits on the differing line, which holds -1.
    EXPECT_EQ(view->actualText()->textCursor().block().text(), "-1");
    EXPECT_TRUE(view->placeLabel()->text().contains("2800 行目から"))
        << view->placeLabel()->text().toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SamplesWindowTest, StopEndsTheRunningSampleAndTheRestAreNotRun)
{
    // The program starts a sleep in a new session through setsid, writes its pid to "left",
    // creates "started" and then waits forever; the test looks for both files under path().
    const platform::FilePath main = source(
        "Forever.java",
        "class Forever {\r\n"
        "  public static void main(String[] a) throws Exception {\r\n"
        "    Process left = new ProcessBuilder(\"setsid\", \"sleep\", \"600\").start();\r\n"
        "    java.nio.file.Files.writeString(java.nio.file.Path.of(\"left\"),\r\n"
        "                                    \"\" + left.pid());\r\n"
        "    new java.io.File(\"started\").createNewFile();\r\n"
        "    while (true) Thread.sleep(1000);\r\n"
        "  }\r\n"
        "}\r\n");
    sample("Forever.samples", "1.in", "");
    sample("Forever.samples", "1.out", "");
    sample("Forever.samples", "2.in", "");
    sample("Forever.samples", "2.out", "");
    form->files().OpenFileIntoPage(main);
    // Ten minutes, so only Stop can end the first sample within the test.
    form->java().setSampleTimeLimit(600000);

    // The learner presses Stop once the program has started; Quorva answers meanwhile.
    bool stopped = false;
    // The timer fires while ToolMenuSamples->trigger() below is still running, which works only
    // because the window keeps handling events during a check.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, form.get(), [&] {
        // Waits for "started", so Stop comes after the program is up; stopped makes the handler
        // act once.
        if (stopped || !platform::paths::fileExists(path("started")))
            return;
        stopped = true;
        EXPECT_TRUE(form->ToolMenuStop->isEnabled());
        EXPECT_TRUE(form->StopButton->isEnabled());
        // A second check while one runs is not started.
        form->ToolMenuSamples->trigger();
        form->ToolMenuStop->trigger();
    });
    poll.start(50);
    form->ToolMenuSamples->trigger();

    EXPECT_TRUE(stopped);
    // Sample 2 was never run: the summary still counts two samples, but no line follows the
    // stopped one.
    EXPECT_EQ(paneItems(),
              (QStringList{"サンプル 2 個のうち 0 個が正解です。", "1: 停止しました。"}));
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    // What the program started in a session of its own went with it.
    const long left = std::atol(testenv::readFile(path("left").toQt()).c_str());
    ASSERT_GT(left, 0);
    // Waits up to 100 × 100 ms, ten seconds, for the sleep to go, since it may be ended a little
    // after the check returns.
    for (int i = 0; i < 100 && platform::process::processIds(left); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(platform::process::processIds(left)) << "the setsid sleep is still there";
}

TEST_F(SamplesWindowTest, AProgramThatFillsItsHeapIsStoppedAtTheLimitAndSaysSo)
{
    // Each pass keeps a new array of 1 << 20 longs, 8 MiB, so a 32 MB heap fills after a few
    // passes.
    const platform::FilePath main = source("Hog.java",
                                           "import java.util.ArrayList;\r\n"
                                           "class Hog {\r\n"
                                           "  public static void main(String[] a) {\r\n"
                                           "    ArrayList<long[]> kept = new ArrayList<>();\r\n"
                                           "    while (true) kept.add(new long[1 << 20]);\r\n"
                                           "  }\r\n"
                                           "}\r\n");
    sample("Hog.samples", "1.in", "");
    sample("Hog.samples", "1.out", "");
    form->files().OpenFileIntoPage(main);
    form->java().setSampleHeapLimit(32);

    form->ToolMenuSamples->trigger();

    const QStringList items = verdicts();
    ASSERT_GE(items.size(), 3) << items.join('\n').toStdString();
    // The full heap is reported as the memory limit with the limit in megabytes, not as an
    // exception.
    EXPECT_EQ(items[1], "1: メモリ不足 (上限 32 MB を超えました)");
    // The error leads to the line that took the memory.
    EXPECT_TRUE(items[2].contains("java.lang.OutOfMemoryError")) << items[2].toStdString();
    // Row 1, the failed sample, is selected rather than the error line under it.
    EXPECT_EQ(form->CompileListBox->currentRow(), 1);
}

TEST_F(SamplesWindowTest, TheHeapLimitIsAskedInMegabytesAndAnAnswerThatIsNoSizeChangesNothing)
{
    // 256 MB is the limit before anything is asked; each trigger consumes one queued answer.
    EXPECT_EQ(form->java().SampleHeapLimit(), 256);
    dialogs.inputAnswers.push_back("512");
    form->ToolMenuSampleHeap->trigger();
    EXPECT_EQ(form->java().SampleHeapLimit(), 512);
    ASSERT_EQ(dialogs.inputTitles.size(), 1u);
    EXPECT_EQ(dialogs.inputTitles[0], "サンプルのメモリ上限");
    // A word, zero, a cancelled dialog (the empty optional) and an empty answer all leave the
    // limit at 512.
    for (const std::optional<std::string> &answer : {std::optional<std::string>("abc"),
                                                     std::optional<std::string>("0"),
                                                     std::optional<std::string>(),
                                                     std::optional<std::string>("")}) {
        dialogs.inputAnswers.push_back(answer);
        form->ToolMenuSampleHeap->trigger();
        EXPECT_EQ(form->java().SampleHeapLimit(), 512);
    }
}

TEST_F(SamplesWindowTest, CompileErrorsStopItAndMissingSamplesAreSaid)
{
    const platform::FilePath main = source("Lone.java",
                                           "class Lone {\r\n"
                                           "  public static void main(String[] a) {\r\n"
                                           "    System.out.println(1)\r\n"
                                           "  }\r\n"
                                           "}\r\n");
    sample("Lone.samples", "1.in", "");
    sample("Lone.samples", "1.out", "1\n");
    form->files().OpenFileIntoPage(main);
    form->SamplesButton->click();
    const QStringList errors = paneItems();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].contains("Lone.java:3")) << errors[0].toStdString();
    // No row starts a sample verdict, so the compile errors alone fill the pane.
    EXPECT_TRUE(errors.filter("1: ").isEmpty()) << errors.join("\n").toStdString();
    ASSERT_NE(form->java().statusWindow(), nullptr);
    // Compile errors open a status window; it is closed so it does not carry into the next check.
    form->java().statusWindow()->close();

    QDir(path("Lone.samples").toQt()).removeRecursively();
    // The fix goes into the editor rather than onto disk, and the next check gets past compiling
    // to the missing folder.
    form->SourceRichEd->setText("class Lone {\r\n"
                                "  public static void main(String[] a) {\r\n"
                                "    System.out.println(1);\r\n"
                                "  }\r\n"
                                "}\r\n");
    form->SamplesButton->click();
    // The message names the folder where the pairs belong, built from the main file's path.
    EXPECT_EQ(paneItems(),
              QStringList{QString("サンプルがありません: %1 に 1.in と 1.out のような組を置いて"
                                  "ください。")
                              .arg(path("Lone.samples").toQt())});
}

TEST_F(SamplesWindowTest, TheTimeLimitIsAskedInSecondsAndAnAnswerThatIsNoTimeChangesNothing)
{
    form->java().setSampleTimeLimit(2000);
    // "1.5" seconds is stored as 1500 ms.
    dialogs.inputAnswers.push_back("1.5");
    form->ToolMenuSampleTime->trigger();
    EXPECT_EQ(form->java().SampleTimeLimit(), 1500);
    ASSERT_EQ(dialogs.inputTitles.size(), 1u);
    EXPECT_EQ(dialogs.inputTitles[0], "サンプルの制限時間");

    // A word, zero and an empty answer are each refused, leaving 1500 in place.
    for (const char *answer : {"abc", "0", ""}) {
        dialogs.inputAnswers.push_back(answer);
        form->ToolMenuSampleTime->trigger();
        EXPECT_EQ(form->java().SampleTimeLimit(), 1500) << answer;
    }
    // The empty optional stands for Cancel, which changes nothing either.
    dialogs.inputAnswers.push_back(std::nullopt); // Cancel
    form->ToolMenuSampleTime->trigger();
    EXPECT_EQ(form->java().SampleTimeLimit(), 1500);
}

TEST_F(SamplesWindowTest, AnApplicationInAPackageIsCheckedWhateverTheToolBarSays)
{
    // The type box as a fresh install leaves it: applet. The program is plainly an application.
    form->ProgTypeComboBox->setCurrentIndex(0);
    QDir().mkpath(path("src/app/util").toQt());
    source("src/app/util/Twice.java",
           "package app.util;\r\n"
           "public class Twice {\r\n"
           "  public static int of(int n) { return 2 * n; }\r\n"
           "}\r\n");
    // A comment comes before the package line, and the main class sits in package app using a
    // class from app.util, so the run needs the package structure under src.
    const platform::FilePath main = source("src/app/Main.java",
                                           "/* 課題 */ package app;\r\n"
                                           "import java.util.Scanner;\r\n"
                                           "public class Main {\r\n"
                                           "  public static void main(String[] a) {\r\n"
                                           "    int n = new Scanner(System.in).nextInt();\r\n"
                                           "    System.out.println(app.util.Twice.of(n));\r\n"
                                           "  }\r\n"
                                           "}\r\n");
    sample("src/app/Main.samples", "1.in", "21\n");
    sample("src/app/Main.samples", "1.out", "42\n");
    form->files().OpenFileIntoPage(main);

    form->ToolMenuSamples->trigger();

    EXPECT_EQ(verdicts(), (QStringList{"サンプル 1 個のうち 1 個が正解です。", "1: 正解"}));
    EXPECT_TRUE(dialogs.messages.empty());
    // The check runs the program as an application without changing the type box.
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 0);
    // Panel 3 says why it ran as an application even though the box says applet.
    EXPECT_EQ(panel(3),
              "main メソッドがありアプレットではないため、アプリケーションとして実行します。");
}
