// A debugged program that stops brings the main window to the front with the keyboard, from
// behind another window, under a window manager that focuses nothing by itself.
#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "toolchain/DebugSession.h"

#include <QAction>
#include <QDir>
#include <QTextBlock>
#include <QTimer>

namespace {

class DebugFrontX11 : public MainFormFixture
{
protected:
    // Every skip comes before MainFormFixture::SetUp, so a skipped test builds no form. The test
    // needs a window manager, a JDK and the debugger's jar.
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        if (!toolchain::Debugger::DefaultLaunch(binDir))
            GTEST_SKIP() << "the debugger's jar was not built";
        MainFormFixture::SetUp();
    }
    platform::FilePath binDir;
};

} // namespace

TEST_F(DebugFrontX11, AStopBringsTheWindowToTheFront)
{
    auto &f = *this;
    f.form->environment().setBinDir(binDir);
    // With warm compile turned off, the debug run compiles the program itself instead of using a
    // compile server.
    f.form->java().SetWarmCompile(false);
    const QString data = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/debug";
    for (const char *name : {"Loop.java", "Point.java"})
        testenv::writeFile(f.path(name).toQt(), testenv::readFile(data + "/" + name));
    qputenv("TERMINAL", QUORVA_TEST_TERMINAL);
    const QString log = testenv::freshDir("terminal") + "/log.txt";
    qputenv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    f.form->files().OpenFileIntoPage(f.path("Loop.java"));
    f.form->SourceRichEd->toggleBreakpoint(9);

    // The user went to another window while the program started.
    QWidget other;
    other.setWindowTitle("other");
    other.resize(200, 100);
    other.show();
    // The other window must hold focus before the run starts. Otherwise the main window would
    // already be active and the check at the stop would prove nothing.
    ASSERT_TRUE(testenv::x11::makeActive(other));

    toolchain::DebugSession &debug = f.form->java().debug();
    bool stopped = false;
    bool cameToFront = false;
    // stateChanged fires on every change of state. The `stopped` flag makes only the first
    // suspension count. The work is queued with a zero timer, so the waiting and the Continue run
    // outside the handler that reported the stop.
    QObject::connect(&debug, &toolchain::DebugSession::stateChanged, f.form.get(), [&] {
        if (!debug.Suspended() || stopped)
            return;
        stopped = true;
        QTimer::singleShot(0, f.form.get(), [&] {
            // qWaitFor keeps the event loop turning for up to 10 s while the window is not active.
            cameToFront = QTest::qWaitFor([&] { return f.form->isActiveWindow(); }, 10000);
            // Toggling the same line again clears the breakpoint, so Continue runs to the end and
            // does not stop on the next round.
            f.form->SourceRichEd->toggleBreakpoint(9); // so that the loop runs to its end
            f.form->control<QAction>("ToolMenuContinue")->trigger();
        });
    });
    f.form->control<QAction>("ToolMenuDebug")->trigger();
    // `stopped` is read right after the trigger, so the stop and the Continue both have to happen
    // inside it.
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(cameToFront) << "the main window was not brought to the front";
    // The terminal log also serves as the failure message, so a "[timeout]" entry in it is shown
    // whole.
    EXPECT_EQ(testenv::readFile(log).find("[timeout]"), std::string::npos) << testenv::readFile(log);
    qunsetenv("TERMINAL");
    qunsetenv("QUORVA_TEST_TERMINAL_LOG");
}
