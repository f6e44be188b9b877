// Run (F9) with the real terminal on a real display, under a window manager that focuses
// nothing by itself: the terminal must take the keyboard when it comes up.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class RunTerminalX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        if (QStandardPaths::findExecutable("xterm").isEmpty())
            GTEST_SKIP() << "no xterm";
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        MainFormFixture::SetUp();
        form->environment().setBinDir(jdk);
        form->ProgTypeComboBox->setCurrentIndex(1);
        qputenv("TERMINAL", "xterm");
    }
    void TearDown() override
    {
        qunsetenv("TERMINAL");
        MainFormFixture::TearDown();
    }
};

} // namespace

TEST_F(RunTerminalX11, TheTerminalTitledWithTheProgramTakesTheKeyboardWhenItComesUp)
{
    const platform::FilePath main = path("Echo.java");
    testenv::writeFile(
        main.toQt(),
        "class Echo {\r\n"
        "  public static void main(String[] a) throws Exception {\r\n"
        "    String line = new java.util.Scanner(System.in).nextLine();\r\n"
        "    java.nio.file.Files.writeString(java.nio.file.Path.of(\"echo.txt\"),\r\n"
        "                                    line);\r\n"
        "  }\r\n"
        "}\r\n");
    form->files().OpenFileIntoPage(main);
    ASSERT_TRUE(testenv::x11::makeActive(*form));
    form->SourceRichEd->setFocus();
    const std::string source = text();
    const QString echo = path("echo.txt").toQt();

    // Once the terminal (found by its title) is the active window, the user types an answer and
    // then the key its pause waits for. A terminal that never becomes active is closed.
    QString terminal;
    bool active = false;
    int ticks = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, form.get(), [&] {
        ++ticks;
        if (terminal.isEmpty())
            terminal = xdotool({"search", "--name", "^Echo$"}).section('\n', 0, 0);
        if (!active && !terminal.isEmpty() && xdotool({"getactivewindow"}) == terminal) {
            active = true;
            testenv::x11::pressKeys("h");
            testenv::x11::pressKeys("i");
            testenv::x11::pressKeys("Return");
        }
        if (active && QFile::exists(echo)) {
            user.stop();
            QTimer::singleShot(500, [] { testenv::x11::pressKeys("k"); });
        } else if (ticks > 300 && !terminal.isEmpty()) {
            user.stop();
            xdotool({"windowkill", terminal});
        }
    });
    user.start(100);
    form->java().ToolMenuDoClick();

    EXPECT_FALSE(terminal.isEmpty()) << "no terminal window titled with the program's name";
    EXPECT_TRUE(active) << "the terminal never became the active window";
    EXPECT_EQ(testenv::readFile(echo), "hi");
    EXPECT_EQ(text(), source) << "what was typed went into the editor";
}
