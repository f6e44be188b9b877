// The Run and Stop commands in the real window, with the real javac and java, in a terminal on
// a pseudo-terminal that a script types into.

#include "tests/support/MainFormFixture.h"
#include "tests/support/ModalCloser.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "toolchain/JdkRelease.h"
#include "toolchain/RunScript.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace toolchain;

namespace {

// Fixture for running programs through the real window. It points TERMINAL at the test terminal,
// which follows a script file and writes what it shows to a log. Each test writes its sources into
// the fixture's folder, sets a script, and calls ToolMenuDoClick. That call returns once the run
// and its terminal are over, so the log and the pane can be checked right after it.
class RunWindowTest : public MainFormFixture
{
protected:
    // If there is no JDK, GTEST_SKIP leaves SetUp early but TearDown still runs. hadClassPath is
    // then still false, so TearDown does not touch CLASSPATH.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        form->environment().setBinDir(jdk);
        // Index 0 is the applet choice (see AnApplicationRunsAsOneWhenTheToolBarSaysApplet); these
        // tests start from index 1 unless they set it themselves.
        form->ProgTypeComboBox->setCurrentIndex(1);
        // Classes are found beside the main file, not through a class path.
        hadClassPath = qEnvironmentVariableIsSet("CLASSPATH");
        oldClassPath = qgetenv("CLASSPATH");
        qunsetenv("CLASSPATH");
        // The log, the script and any release file share this fresh folder; terminalScript and the
        // tests find it again through QFileInfo(log).absolutePath().
        log = testenv::freshDir("terminal") + "/log.txt";
        // QUORVA_TEST_TERMINAL is a build definition naming the scripted terminal program that
        // runs take instead of a real one.
        qputenv("TERMINAL", QUORVA_TEST_TERMINAL);
        qputenv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    }

    void TearDown() override
    {
        // Every variable any test may set is cleared here, including the script and timeout that
        // only some tests set, so none leaks into the next test in the same process.
        qunsetenv("TERMINAL");
        qunsetenv("QUORVA_TEST_TERMINAL_LOG");
        qunsetenv("QUORVA_TEST_TERMINAL_SCRIPT");
        qunsetenv("QUORVA_TEST_TERMINAL_TIMEOUT");
        if (hadClassPath)
            qputenv("CLASSPATH", oldClassPath);
        MainFormFixture::TearDown();
    }

    // Writes the text into the fixture's folder and returns its path, ready for OpenFileIntoPage.
    // The sources in these tests use CRLF line endings.
    platform::FilePath file(const std::string &name, const std::string &utf8Text)
    {
        const platform::FilePath p = path(name);
        testenv::writeFile(p.toQt(), platform::fromQt(QString::fromStdString(utf8Text)));
        return p;
    }
    // What the terminal does, step by step (see support/PtyTerminal.cpp).
    void terminalScript(const std::string &steps)
    {
        // Writing the script again overwrites it, so a later run follows the new steps. The
        // second-run test relies on this. A `\\r` in a step reaches the file as a backslash
        // followed by r.
        const QString script = QFileInfo(log).absolutePath() + "/script.txt";
        testenv::writeFile(script, steps);
        qputenv("QUORVA_TEST_TERMINAL_SCRIPT", script.toLocal8Bit());
    }
    QStringList paneItems() const
    {
        // Item texts in row order, so tests compare the whole pane at once.
        QStringList items;
        for (int i = 0; i < form->CompileListBox->count(); ++i)
            items << form->CompileListBox->item(i)->text();
        return items;
    }
    std::string shown() const { return testenv::readFile(log); }
    // The files runs left in the private temporary folder and in the program's folder.
    QStringList runFilesLeft() const
    {
        // Run files are matched by prefix alone: names starting with ~$$ in the private temp
        // folder and ~ret in the program's folder. QDir::Hidden lists hidden files too. An empty
        // result means every run cleaned up after itself.
        QStringList left;
        const QString temp = platform::folders::privateTempDir().toQt();
        for (const QString &name : QDir(temp).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith("~$$"))
                left << name;
        }
        for (const QString &name : QDir(home).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith("~ret"))
                left << name;
        }
        return left;
    }
    // Calls `then` (once) as soon as the pane gets an item containing `text`.
    void whenPaneShows(const QString &text, const std::function<void()> &then)
    {
        // The flag is shared because the lambda is copied into a connection that outlives this
        // call. It makes `then` run once even though the connection stays for the rest of the
        // test.
        auto done = std::make_shared<bool>(false);
        QObject::connect(form->CompileListBox->model(),
                         &QAbstractItemModel::rowsInserted,
                         form.get(),
                         [this, text, then, done] {
                             // Each insertion re-checks the whole pane joined by newlines, so the
                             // match does not depend on which row the insert added.
                             if (*done || !paneItems().join('\n').contains(text))
                                 return;
                             *done = true;
                             then();
                         });
    }

    QString log;
    bool hadClassPath = false;
    QByteArray oldClassPath;
};

const char *const helperSource = "class Helper {\r\n"
                                 "  static int share(int total, int people) {\r\n"
                                 "    return total / people;\r\n"
                                 "  }\r\n"
                                 "}\r\n";

} // namespace

TEST_F(RunWindowTest, AProgramOfSeveralFilesRunsAndItsRuntimeErrorLeadsToItsLines)
{
    file("Helper.java", helperSource);
    const platform::FilePath main = file("Share.java",
                                         "import java.util.Scanner;\r\n"
                                         "class Share {\r\n"
                                         "  public static void main(String[] a) {\r\n"
                                         "    System.out.print(\"人数? \");\r\n"
                                         "    int n = new Scanner(System.in).nextInt();\r\n"
                                         "    System.out.println(Helper.share(100, n));\r\n"
                                         "  }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);

    // The learner answers the program's question in the terminal: first 4, then 0.
    terminalScript("expect 人数? \nsend 4\\r\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    EXPECT_NE(shown().find("25"), std::string::npos) << shown();
    EXPECT_TRUE(form->CompileListBox->isHidden()) << "a run without errors shows nothing";
    // Helper.java was never opened, yet its class is built beside the main file.
    EXPECT_TRUE(platform::paths::fileExists(path("Helper.class")));

    terminalScript("expect 人数? \nsend 0\\r\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    // The terminal still shows the whole trace, as java wrote it.
    const std::string terminal = shown();
    EXPECT_NE(terminal.find("java.lang.ArithmeticException: / by zero"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("at Helper.share(Helper.java:3)"), std::string::npos) << terminal;

    ASSERT_FALSE(form->CompileListBox->isHidden());
    // The pane holds the trace as java printed it: the exception line, then each frame with its
    // leading tab.
    EXPECT_EQ(paneItems(),
              (QStringList{"Exception in thread \"main\" java.lang.ArithmeticException: / by zero",
                           "\tat Helper.share(Helper.java:3)",
                           "\tat Share.main(Share.java:6)"}));
    // The exception's line leads to where it happened: Helper.java, opened for it.
    EXPECT_EQ(form->CompileListBox->currentRow(), 0);
    ASSERT_EQ(pageCount(), 2);
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(tabCaption(1), "Helper.java");
    EXPECT_EQ(form->SourceRichEd->selText(), "    return total / people;");
    EXPECT_TRUE(form->ExplainLabel->isVisible());
    EXPECT_TRUE(form->ExplainLabel->text().contains("0 で割ろう"))
        << form->ExplainLabel->text().toStdString();

    // A double-click on a frame goes to its line, as for a compiler's message.
    form->CompileListBox->setCurrentRow(2);
    form->java().CompileListBoxDblClick();
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(form->SourceRichEd->selText(), "    System.out.println(Helper.share(100, n));");
    // A frame is explained by the exception it belongs to.
    EXPECT_TRUE(form->ExplainLabel->text().contains("0 で割ろう"));
    // No message box came at any point in either run.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RunWindowTest, AMainClassThatCannotBeRunIsExplainedInJapanese)
{
    // The file is named Greeting.java but its class is Hello, so java is asked for a class that
    // does not exist.
    const platform::FilePath main = file("Greeting.java",
                                         "// 挨拶\r\n"
                                         "class Hello {\r\n"
                                         "  public static void main(String[] a) {\r\n"
                                         "  }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    terminalScript("expect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    // The terminal log shows java's own failure naming Greeting.
    EXPECT_NE(shown().find("Greeting"), std::string::npos) << shown();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    const QStringList items = paneItems();
    ASSERT_GE(items.size(), 2);
    // The first item is the window's own explanation. java's line follows it, and the selection
    // goes to the class declaration the learner must rename.
    EXPECT_EQ(items[0],
              "実行エラー: Greeting.java にはクラス Greeting がありません (あるのは Hello)。"
              "main メソッドのあるクラスの名前を、ファイル名と同じ Greeting にしてください。");
    EXPECT_TRUE(items[1].contains("Greeting")) << items[1].toStdString(); // java's own line
    EXPECT_EQ(form->SourceRichEd->selText(), "class Hello {");
    EXPECT_TRUE(form->ExplainLabel->text().contains("ファイル名と、main メソッドのあるクラス"))
        << form->ExplainLabel->text().toStdString();
}

TEST_F(RunWindowTest, StopEndsAnEndlessProgramAndTheTerminalKeepsItsPause)
{
    // The program starts a sleep in a new session with setsid and prints its pid. It then prints
    // "started", starts a second sleep sharing its output, and loops forever, so only Stop can end
    // it.
    const platform::FilePath main
        = file("Forever.java",
               "class Forever {\r\n"
               "  public static void main(String[] a) throws Exception {\r\n"
               "    Process left = new ProcessBuilder(\"setsid\", \"sleep\", \"600\").start();\r\n"
               "    System.out.println(\"left \" + left.pid());\r\n"
               "    System.out.println(\"started\");\r\n"
               "    new ProcessBuilder(\"sleep\", \"600\").inheritIO().start();\r\n"
               "    while (true) Thread.sleep(1000);\r\n"
               "  }\r\n"
               "}\r\n");
    form->files().OpenFileIntoPage(main);
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());

    // The learner presses Stop once the program has said it started; what the program started
    // (the sleeps, one of them in a session of its own) goes too.
    std::optional<platform::process::ProcessIds> program;
    bool buttonFollowed = false;
    QTimer started;
    // This polls every 50 ms. Once the log shows "started", it stops polling and triggers Stop, so
    // Stop comes only after the program is really running.
    QObject::connect(&started, &QTimer::timeout, form.get(), [&] {
        if (shown().find("started") == std::string::npos)
            return;
        started.stop();
        form->ToolMenuStop->trigger();
    });
    // This runs on the first change that enables Stop. `program` is set then, so later changes are
    // ignored. It records whether the button followed the menu item, reads the pid record found
    // from the run's batch path, and starts polling for "started".
    QObject::connect(form->ToolMenuStop, &QAction::changed, form.get(), [&] {
        if (!form->ToolMenuStop->isEnabled() || program)
            return;
        buttonFollowed = form->StopButton->isEnabled();
        std::string record;
        platform::files::readContent(PidFilePath(form->java().BatchPath()), record, 4096);
        program = ReadPidFileText(record);
        started.start(50);
    });
    // The script waits for the stop notice and the pause before pressing k. ToolMenuDoClick
    // therefore returns only after Stop did its work.
    terminalScript("expect プログラムを停止しました。\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();

    ASSERT_TRUE(program.has_value()) << "Stop was never enabled:\n" << shown();
    EXPECT_TRUE(buttonFollowed);
    // The whole process group recorded in the pid file is gone, not just java.
    EXPECT_FALSE(platform::process::processGroupAlive(program->group));
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    // The log has no [timeout] marker: each expected line came before the terminal's timeout.
    EXPECT_EQ(shown().find("[timeout]"), std::string::npos) << shown();
    EXPECT_TRUE(form->CompileListBox->isHidden());
    // The process that left the program's session with setsid went with it.
    const QRegularExpressionMatch left = QRegularExpression("left (\\d+)")
                                             .match(QString::fromStdString(shown()));
    ASSERT_TRUE(left.hasMatch()) << shown();
    // The setsid sleep left the program's group, so it is checked by its own pid. The loop below
    // gives it up to 100 × 100 ms = 10 s to disappear.
    const long leftPid = left.captured(1).toLong();
    for (int i = 0; i < 100 && platform::process::processIds(leftPid); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(platform::process::processIds(leftPid)) << "the setsid sleep is still there";
    // The terminal says so on a line of its own, and the shell reports nothing.
    EXPECT_EQ(shown().find("Killed"), std::string::npos) << shown();
    EXPECT_NE(shown().find("\r\nプログラムを停止しました。"), std::string::npos) << shown();
    EXPECT_EQ(runFilesLeft(), QStringList());
}

namespace {

// A program that fails with the message in which.txt beside it, so that two runs of one program
// tell their results apart.
const char *const failsWithSource
    = "class Fails {\r\n"
      "  public static void main(String[] a) throws Exception {\r\n"
      "    String which = new String(java.nio.file.Files.readAllBytes(\r\n"
      "        java.nio.file.Paths.get(\"which.txt\"))).trim();\r\n"
      "    throw new IllegalStateException(which);\r\n"
      "  }\r\n"
      "}\r\n";

} // namespace

TEST_F(RunWindowTest, TheRuntimeErrorIsInThePaneWhileTheTerminalStillShowsItsPause)
{
    // Reading which.txt lets each run throw with a different message. Here it is "only".
    const platform::FilePath main = file("Fails.java", failsWithSource);
    file("which.txt", "only");
    form->files().OpenFileIntoPage(main);
    // The terminal keeps its pause until the test has seen the pane filled.
    const QString release = QFileInfo(log).absolutePath() + "/release";
    // The terminal is given a timeout of 30. If the pane never filled, the wait step would run out
    // and [timeout] would appear in the log.
    qputenv("QUORVA_TEST_TERMINAL_TIMEOUT", "30");
    // After the pause, the terminal blocks until the release file exists.
    terminalScript("expect 続行するには\nwait " + release.toStdString() + "\nsend k\n");
    bool filledDuringPause = false;
    // When the pane shows the exception, the release file does not exist yet exactly when the
    // terminal is still paused. Writing it afterwards frees the terminal, and ToolMenuDoClick can
    // return.
    whenPaneShows("IllegalStateException: only", [&] {
        filledDuringPause = !QFile::exists(release);
        testenv::writeFile(release, "");
    });
    form->java().ToolMenuDoClick();

    EXPECT_EQ(shown().find("[timeout]"), std::string::npos)
        << "the pane stayed empty while the terminal waited:\n"
        << shown();
    EXPECT_TRUE(filledDuringPause);
    EXPECT_EQ(paneItems(),
              (QStringList{"Exception in thread \"main\" java.lang.IllegalStateException: only",
                           "\tat Fails.main(Fails.java:5)"}));
    EXPECT_EQ(runFilesLeft(), QStringList());
}

TEST_F(RunWindowTest, ASecondRunWhileTheFirstTerminalWaitsGivesEachRunItsResultsOnce)
{
    const platform::FilePath main = file("Fails.java", failsWithSource);
    file("which.txt", "first");
    form->files().OpenFileIntoPage(main);
    const QString release = QFileInfo(log).absolutePath() + "/release";
    // 60 instead of 30, as the first terminal waits through the whole second run.
    qputenv("QUORVA_TEST_TERMINAL_TIMEOUT", "60");
    terminalScript("expect 続行するには\nwait " + release.toStdString() + "\nsend k\n");

    // The first program has ended and its terminal waits: the learner runs the program again.
    bool secondRan = false;
    QStringList afterSecond;
    whenPaneShows("IllegalStateException: first", [&] {
        // singleShot(0) starts the second run after the pane's row-insertion handler returns, not
        // inside it.
        QTimer::singleShot(0, form.get(), [&] {
            file("which.txt", "second");
            // The second terminal has no wait step, so it closes after k. The release file is
            // written only once the second run has returned.
            terminalScript("expect 続行するには\nsend k\n");
            form->java().ToolMenuDoClick();
            secondRan = true;
            afterSecond = paneItems();
            testenv::writeFile(release, "");
        });
    });
    form->java().ToolMenuDoClick();

    // If the first run's pane never showed "first", the second run never happened.
    ASSERT_TRUE(secondRan);
    const QStringList second{"Exception in thread \"main\" java.lang.IllegalStateException: second",
                             "\tat Fails.main(Fails.java:5)"};
    EXPECT_EQ(afterSecond, second);
    // The first terminal's closing brings nothing more: its results came when it ended.
    EXPECT_EQ(paneItems(), second);
    EXPECT_EQ(runFilesLeft(), QStringList());
}

TEST_F(RunWindowTest, AProgramInAPackageRunsFromItsRootAndItsErrorsLeadToItsFiles)
{
    // src/app/Main.java in package app, using app.util.Helper in src/app/util/Helper.java.
    QDir().mkpath(path("src/app/util").toQt());
    const platform::FilePath helper = file("src/app/util/Helper.java",
                                           "package app.util;\r\n"
                                           "\r\n"
                                           "public class Helper {\r\n"
                                           "  public static int share(int total, int people) {\r\n"
                                           "    return total / people\r\n"
                                           "  }\r\n"
                                           "}\r\n");
    const platform::FilePath main = file("src/app/Main.java",
                                         "// 課題: 割り勘\r\n"
                                         "package app;\r\n"
                                         "\r\n"
                                         "import app.util.Helper;\r\n"
                                         "import java.util.Scanner;\r\n"
                                         "\r\n"
                                         "public class Main {\r\n"
                                         "  public static void main(String[] a) {\r\n"
                                         "    System.out.print(\"人数? \");\r\n"
                                         "    int n = new Scanner(System.in).nextInt();\r\n"
                                         "    System.out.println(Helper.share(100, n));\r\n"
                                         "  }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);

    // javac finds the helper through the package's root, and its error leads into it.
    form->java().ToolMenuCompileClick();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    ASSERT_GE(paneItems().size(), 1);
    EXPECT_TRUE(paneItems()[0].startsWith(path("src/app/util/Helper.java:5:").toQt()))
        << paneItems()[0].toStdString();
    ASSERT_EQ(pageCount(), 2);
    EXPECT_EQ(tabCaption(1), "Helper.java");
    EXPECT_EQ(form->SourceRichEd->selText(), "    return total / people");

    std::string fixed = testenv::readFile(helper.toQt());
    // "people\r\n" is 8 characters: six letters, then CR and LF. They are replaced with the same
    // text plus the semicolon.
    fixed.replace(fixed.find("people\r\n"), 8, "people;\r\n");
    testenv::writeFile(helper.toQt(), fixed);
    // This closes the current page, the Helper.java page opened for the error, leaving only
    // Main.java.
    form->files().FileMenuCloseClick();
    ASSERT_EQ(pageCount(), 1);

    terminalScript("expect 人数? \nsend 0\\r\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    const std::string terminal = shown();
    // The terminal names the class by its package, app.Main, so java ran from src, the package
    // root.
    EXPECT_NE(terminal.find("app.Main を実行しています。"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("at app.util.Helper.share(Helper.java:5)"), std::string::npos)
        << terminal;
    // The class file is written beside its source in the package folders.
    EXPECT_TRUE(platform::paths::fileExists(path("src/app/util/Helper.class")));
    EXPECT_EQ(paneItems(),
              (QStringList{"Exception in thread \"main\" java.lang.ArithmeticException: / by zero",
                           "\tat app.util.Helper.share(Helper.java:5)",
                           "\tat app.Main.main(Main.java:11)"}));
    ASSERT_EQ(pageCount(), 2);
    EXPECT_EQ(tabCaption(1), "Helper.java");
    EXPECT_EQ(form->SourceRichEd->selText(), "    return total / people;");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RunWindowTest, AMainFileOutsideItsPackagesFoldersIsNotCompiled)
{
    // This declares package app but sits in the folder root, not in a folder app.
    const platform::FilePath main = file("Main.java",
                                         "package app;\r\n"
                                         "public class Main {\r\n"
                                         "  public static void main(String[] a) { }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    // One OK answer is queued for the message box the run shows.
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    form->java().ToolMenuDoClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("は package app のフォルダ app の中にないため"),
              std::string::npos)
        << dialogs.messages[0].text;
    // No class file and no log: the run stopped before javac and before any terminal opened.
    EXPECT_FALSE(platform::paths::fileExists(path("Main.class")));
    EXPECT_FALSE(QFile::exists(log)) << "nothing ran";
}

TEST_F(RunWindowTest, AnApplicationRunsAsOneWhenTheToolBarSaysApplet)
{
    // The type box as a fresh install leaves it: applet.
    form->ProgTypeComboBox->setCurrentIndex(0);
    const platform::FilePath main = file("Hello.java",
                                         "public class Hello {\r\n"
                                         "  public static void main(String[] a) {\r\n"
                                         "    System.out.println(\"こんにちは\");\r\n"
                                         "  }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    // The applet page chooser must not come; should it, it is closed so the test goes on.
    {
        // ModalCloser counts the modal dialogs it had to close while it is alive. A count of 0
        // means the applet page chooser never appeared.
        const ModalCloser chooser;
        terminalScript("expect 続行するには\nsend k\n");
        form->java().ToolMenuDoClick();
        EXPECT_EQ(chooser.closed(), 0);
    }
    EXPECT_NE(shown().find("こんにちは"), std::string::npos) << shown();
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 0) << "the tool bar keeps its choice";
    // Panel 3 tells the learner the program runs as an application.
    EXPECT_EQ(panel(3),
              "main メソッドがありアプレットではないため、アプリケーションとして実行します。");
}

TEST_F(RunWindowTest, ACompactSourceRunsFromJava25AndBeforeItTheLearnerIsToldItNeedsJava25)
{
    // With the JDK the tests are given (QUORVA_TEST_JDK) or the machine's: a `void main()`
    // without a class runs as an application from Java 25 on; before, javac refuses it and the
    // pane says why in Japanese.
    const int feature = ReadJdkRelease(testenv::jdkBinDir()).feature;
    if (feature == 0)
        GTEST_SKIP() << "the JDK has no release file to tell its version";
    // Index 0 shows that even the applet choice does not keep this source from running as an
    // application.
    form->ProgTypeComboBox->setCurrentIndex(0); // what the tool bar says does not matter
    const platform::FilePath main = file("Compact.java",
                                         "void main() {\r\n"
                                         "    IO.println(\"こんにちは、\" + \"Java\");\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    // The applet page chooser must not come; should it, it is closed so the test goes on.
    {
        const ModalCloser chooser;
        terminalScript("expect 続行するには\nsend k\n");
        form->java().ToolMenuDoClick();
        EXPECT_EQ(chooser.closed(), 0);
    }
    const QString note = "Java 25 から使える書き方";
    // From Java 25 the compact source runs and prints its greeting. Before 25, javac refuses it,
    // nothing runs, and the pane carries the note naming Java 25.
    if (feature >= 25) {
        EXPECT_NE(shown().find("こんにちは、Java"), std::string::npos) << shown();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(paneItems().join('\n').contains(note));
    } else {
        EXPECT_FALSE(QFile::exists(log)) << "nothing ran";
        EXPECT_FALSE(platform::paths::fileExists(path("Compact.class")));
        EXPECT_TRUE(paneItems().join('\n').contains(note)) << paneItems().join('\n').toStdString();
    }
}
