// The Run and Stop commands in the real window, with the real javac and java, in a terminal on
// a pseudo-terminal that a script types into.

#include "tests/support/MainFormFixture.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "toolchain/RunScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

using namespace toolchain;

namespace {

class RunWindowTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        form->environment().setBinDir(jdk);
        form->ProgTypeComboBox->setCurrentIndex(1);
        // Classes are found beside the main file, not through a class path.
        hadClassPath = qEnvironmentVariableIsSet("CLASSPATH");
        oldClassPath = qgetenv("CLASSPATH");
        qunsetenv("CLASSPATH");
        log = testenv::freshDir("terminal") + "/log.txt";
        qputenv("TERMINAL", QUORVA_TEST_TERMINAL);
        qputenv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    }

    void TearDown() override
    {
        qunsetenv("TERMINAL");
        qunsetenv("QUORVA_TEST_TERMINAL_LOG");
        qunsetenv("QUORVA_TEST_TERMINAL_SCRIPT");
        if (hadClassPath)
            qputenv("CLASSPATH", oldClassPath);
        MainFormFixture::TearDown();
    }

    platform::FilePath file(const std::string &name, const std::string &utf8Text)
    {
        const platform::FilePath p = path(name);
        testenv::writeFile(p.toQt(), platform::fromQt(QString::fromStdString(utf8Text)));
        return p;
    }
    // What the terminal does, step by step (see support/PtyTerminal.cpp).
    void terminalScript(const std::string &steps)
    {
        const QString script = QFileInfo(log).absolutePath() + "/script.txt";
        testenv::writeFile(script, steps);
        qputenv("QUORVA_TEST_TERMINAL_SCRIPT", script.toLocal8Bit());
    }
    QStringList paneItems() const
    {
        QStringList items;
        for (int i = 0; i < form->CompileListBox->count(); ++i)
            items << form->CompileListBox->item(i)->text();
        return items;
    }
    std::string shown() const { return testenv::readFile(log); }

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
    EXPECT_TRUE(platform::paths::fileExists(path("Helper.class")));

    terminalScript("expect 人数? \nsend 0\\r\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    // The terminal still shows the whole trace, as java wrote it.
    const std::string terminal = shown();
    EXPECT_NE(terminal.find("java.lang.ArithmeticException: / by zero"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("at Helper.share(Helper.java:3)"), std::string::npos) << terminal;

    ASSERT_FALSE(form->CompileListBox->isHidden());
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
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RunWindowTest, AMainClassThatCannotBeRunIsExplainedInJapanese)
{
    const platform::FilePath main = file("Greeting.java",
                                         "// 挨拶\r\n"
                                         "class Hello {\r\n"
                                         "  public static void main(String[] a) {\r\n"
                                         "  }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    terminalScript("expect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    EXPECT_NE(shown().find("Greeting"), std::string::npos) << shown();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    const QStringList items = paneItems();
    ASSERT_GE(items.size(), 2);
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
    const platform::FilePath main
        = file("Forever.java",
               "class Forever {\r\n"
               "  public static void main(String[] a) throws Exception {\r\n"
               "    System.out.println(\"started\");\r\n"
               "    new ProcessBuilder(\"sleep\", \"600\").inheritIO().start();\r\n"
               "    while (true) Thread.sleep(1000);\r\n"
               "  }\r\n"
               "}\r\n");
    form->files().OpenFileIntoPage(main);
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());

    // The learner presses Stop as soon as it can be pressed; what the program started (the
    // sleep) goes too.
    std::optional<platform::process::ProcessIds> program;
    bool buttonFollowed = false;
    QObject::connect(form->ToolMenuStop, &QAction::changed, form.get(), [&] {
        if (!form->ToolMenuStop->isEnabled() || program)
            return;
        buttonFollowed = form->StopButton->isEnabled();
        std::string record;
        platform::files::readContent(PidFilePath(form->java().BatchPath()), record, 4096);
        program = ReadPidFileText(record);
        form->ToolMenuStop->trigger();
    });
    terminalScript("expect プログラムを停止しました。\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();

    ASSERT_TRUE(program.has_value()) << "Stop was never enabled:\n" << shown();
    EXPECT_TRUE(buttonFollowed);
    EXPECT_FALSE(platform::process::processGroupAlive(program->group));
    EXPECT_FALSE(form->ToolMenuStop->isEnabled());
    EXPECT_FALSE(form->StopButton->isEnabled());
    EXPECT_EQ(shown().find("[timeout]"), std::string::npos) << shown();
    EXPECT_TRUE(form->CompileListBox->isHidden());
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
    fixed.replace(fixed.find("people\r\n"), 8, "people;\r\n");
    testenv::writeFile(helper.toQt(), fixed);
    form->files().FileMenuCloseClick();
    ASSERT_EQ(pageCount(), 1);

    terminalScript("expect 人数? \nsend 0\\r\nexpect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    const std::string terminal = shown();
    EXPECT_NE(terminal.find("app.Main を実行しています。"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("at app.util.Helper.share(Helper.java:5)"), std::string::npos)
        << terminal;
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
    const platform::FilePath main = file("Main.java",
                                         "package app;\r\n"
                                         "public class Main {\r\n"
                                         "  public static void main(String[] a) { }\r\n"
                                         "}\r\n");
    form->files().OpenFileIntoPage(main);
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    form->java().ToolMenuDoClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("は package app のフォルダ app の中にないため"),
              std::string::npos)
        << dialogs.messages[0].text;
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
    bool chooserShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, form.get(), [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            chooserShown = true;
            modal->close();
        }
    });
    closer.start(50);
    terminalScript("expect 続行するには\nsend k\n");
    form->java().ToolMenuDoClick();
    closer.stop();
    EXPECT_FALSE(chooserShown);
    EXPECT_NE(shown().find("こんにちは"), std::string::npos) << shown();
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 0) << "the tool bar keeps its choice";
    EXPECT_EQ(panel(3),
              "main メソッドがありアプレットではないため、アプリケーションとして実行します。");
}
