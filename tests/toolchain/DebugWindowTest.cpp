// A debug run in the real window with the real JDK: breakpoints from the margin and the Tool
// menu, the stops shown in the editor and the panes, the step commands, Stop, and a helper that
// dies. The programs are those of tests/data/toolchain/debug; the terminal is the test terminal,
// which presses a key at the run's pause.
#include "tests/support/MainFormFixture.h"
#include "tests/support/Processes.h"

#include "platform/Process.h"
#include "shell/DebugControls.h"
#include "toolchain/DebugPanes.h"
#include "toolchain/DebugSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <deque>
#include <functional>
#include <set>

#include <unistd.h>

namespace {

// Every process below this one.
std::set<long> descendants()
{
    std::set<long> found = testproc::tree(long(getpid()));
    found.erase(long(getpid()));
    return found;
}

template<typename Condition>
bool eventually(Condition done, int milliseconds = 60000)
{
    const QDeadlineTimer deadline(milliseconds);
    QTimer wake;
    wake.start(20);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

class DebugWindow : public MainFormFixture
{
protected:
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        if (!toolchain::Debugger::DefaultLaunch(binDir))
            GTEST_SKIP() << "the debugger's jar was not built";
        MainFormFixture::SetUp();
        form->environment().setBinDir(binDir);
        form->ProgTypeComboBox->setCurrentIndex(1);
        // No compile server: every process below the test is the run's or the debugger's.
        form->java().SetWarmCompile(false);
        const QString data = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/debug";
        for (const QString &name : QDir(data).entryList(QDir::Files))
            testenv::writeFile(path(name.toStdString()).toQt(),
                               testenv::readFile(data + "/" + name));
        log = testenv::freshDir("terminal") + "/log.txt";
        qputenv("TERMINAL", QUORVA_TEST_TERMINAL);
        qputenv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
        panes = &form->debugControls().panes();
        connect();
    }
    void TearDown() override
    {
        qunsetenv("TERMINAL");
        qunsetenv("QUORVA_TEST_TERMINAL_LOG");
        MainFormFixture::TearDown();
    }

    // Each stop runs the next of `atStops`, outside the handler that told of the stop.
    void connect()
    {
        QObject::connect(&debug(), &toolchain::DebugSession::stateChanged, form.get(), [this] {
            if (!debug().Suspended() || waitingForStop == false)
                return;
            waitingForStop = false;
            QTimer::singleShot(0, form.get(), [this] {
                ++stops;
                if (atStops.empty()) {
                    ADD_FAILURE() << "an unexpected stop";
                    action("ToolMenuContinue")->trigger();
                    return;
                }
                auto next = std::move(atStops.front());
                atStops.pop_front();
                waitingForStop = true;
                next();
            });
        });
    }

    toolchain::DebugSession &debug() { return form->java().debug(); }
    QAction *action(const char *name) { return form->control<QAction>(name); }

    void open(const char *name) { form->files().OpenFileIntoPage(path(name)); }

    // Debug-runs the main page (by the menu item, or as `start` says); returns when its
    // terminal has closed.
    void debugRun(const std::function<void()> &start = {})
    {
        waitingForStop = true;
        if (start)
            start();
        else
            action("ToolMenuDebug")->trigger();
        waitingForStop = false;
        EXPECT_TRUE(atStops.empty()) << atStops.size() << " stops were not reached";
    }

    QTreeWidgetItem *variable(const std::string &name, QTreeWidgetItem *parent = nullptr)
    {
        QTreeWidget *tree = panes->variables();
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *item = parent ? parent->child(i) : tree->topLevelItem(i);
            if (item->text(0) == QString::fromStdString(name))
                return item;
        }
        ADD_FAILURE() << "no variable " << name;
        static QTreeWidgetItem none;
        return &none;
    }
    std::string value(const std::string &name, QTreeWidgetItem *parent = nullptr)
    {
        return variable(name, parent)->text(1).toStdString();
    }
    // Opens a value in the tree as the user does, and waits for what is inside.
    QTreeWidgetItem *expand(const std::string &name)
    {
        QTreeWidgetItem *item = variable(name);
        item->setExpanded(true);
        EXPECT_TRUE(eventually([&] { return item->childCount() > 0; }, 20000)) << name;
        return item;
    }
    // The stop's line in the editor (1-based) and the file of its page.
    int stoppedLine() const { return form->SourceRichEd->executionLine() + 1; }
    std::string stoppedFile() const { return form->pages().currentPath().fileName().native(); }
    // Sets a breakpoint on a line (1-based) of the page shown, by a click in the margin.
    void clickMargin(int line)
    {
        platform::SourceRichEd &editor = *form->SourceRichEd;
        const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
        QTextCursor cursor(block);
        editor.setTextCursor(cursor);
        editor.ensureCursorVisible();
        auto *margin = editor.findChild<QWidget *>("LineMargin");
        QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(3, editor.cursorRect().center().y()));
    }
    std::vector<int> dots() const
    {
        return platform::SourceRichEd::breakpoints(form->SourceRichEd->document());
    }

    platform::FilePath binDir;
    QString log;
    toolchain::TDebugPanes *panes = nullptr;
    std::deque<std::function<void()>> atStops;
    bool waitingForStop = false;
    int stops = 0;
};

} // namespace

TEST_F(DebugWindow, StepsThroughALoopAndLooksIntoArraysAndObjectsAndAnotherFile)
{
    open("Loop.java");
    clickMargin(10);
    // Ctrl+F8's item, on the caret's line.
    form->SourceRichEd->setTextCursor(
        QTextCursor(form->SourceRichEd->document()->findBlockByNumber(17)));
    action("ToolMenuBreakpoint")->trigger();
    ASSERT_EQ(dots(), (std::vector<int>{9, 17}));
    EXPECT_FALSE(action("ToolMenuContinue")->isEnabled());

    atStops.push_back([this] {
        EXPECT_EQ(stoppedLine(), 10);
        EXPECT_TRUE(panes->isVisible());
        EXPECT_FALSE(action("ToolMenuDebug")->isEnabled());
        EXPECT_TRUE(action("ToolMenuStepOver")->isEnabled());
        EXPECT_EQ(value("i"), "0");
        EXPECT_EQ(value("total"), "0");
        ASSERT_EQ(panes->stack()->count(), 1);
        EXPECT_TRUE(panes->stack()->item(0)->text().startsWith("Loop.main"));
        action("ToolMenuStepOver")->trigger(); // to the loop's i++
    });
    atStops.push_back([this] {
        EXPECT_EQ(stoppedLine(), 9);
        action("ToolMenuStepOver")->trigger();
    });
    atStops.push_back([this] {
        // The counter went up, and is marked as changed; total is as it was.
        EXPECT_EQ(stoppedLine(), 10);
        EXPECT_EQ(value("i"), "1");
        EXPECT_TRUE(variable("i")->font(1).bold());
        EXPECT_FALSE(variable("total")->font(1).bold());
        // The loop's breakpoint cleared from the margin while the program stands.
        clickMargin(10);
        EXPECT_EQ(dots(), std::vector<int>{17});
        action("ToolMenuContinue")->trigger();
    });
    atStops.push_back([this] {
        EXPECT_EQ(stoppedLine(), 18);
        EXPECT_EQ(value("total"), "3");
        EXPECT_EQ(value("initial"), "'Q'");
        EXPECT_EQ(value("greeting"), "\"こんにちは、世界\"");
        QTreeWidgetItem *squares = expand("squares");
        ASSERT_EQ(squares->childCount(), 3);
        EXPECT_EQ(value("[2]", squares), "9");
        QTreeWidgetItem *p = expand("p");
        EXPECT_EQ(value("x", p), "2");
        EXPECT_EQ(value("y", p), "3");
        action("ToolMenuStepInto")->trigger();
    });
    atStops.push_back([this] {
        // In the other file, opened as a page.
        EXPECT_EQ(stoppedFile(), "Point.java");
        EXPECT_EQ(stoppedLine(), 12);
        EXPECT_EQ(pageCount(), 2);
        ASSERT_EQ(panes->stack()->count(), 2);
        EXPECT_EQ(value("this.x"), "2");
        // The caller, chosen in the stack: its line and its variables.
        panes->stack()->setCurrentRow(1);
        EXPECT_EQ(stoppedFile(), "Loop.java");
        EXPECT_EQ(stoppedLine(), 18);
        EXPECT_TRUE(eventually([&] { return panes->shownFrame() == 1; }, 20000));
        EXPECT_EQ(value("total"), "3");
        action("ToolMenuStepOut")->trigger();
    });
    atStops.push_back([this] {
        EXPECT_EQ(stoppedFile(), "Loop.java");
        EXPECT_EQ(stoppedLine(), 18);
        action("ToolMenuContinue")->trigger();
    });
    debugRun();

    EXPECT_EQ(stops, 6);
    EXPECT_FALSE(panes->isVisible());
    EXPECT_EQ(form->SourceRichEd->executionLine(), -1);
    EXPECT_TRUE(action("ToolMenuDebug")->isEnabled());
    EXPECT_FALSE(action("ToolMenuContinue")->isEnabled());
    const std::string shown = testenv::readFile(log);
    EXPECT_NE(shown.find("続行するには"), std::string::npos) << shown; // the pause is kept
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DebugWindow, AnUncaughtExceptionStopsAtItsLineAndIsExplained)
{
    open("Divide.java");
    atStops.push_back([this] {
        EXPECT_EQ(stoppedLine(), 6);
        EXPECT_EQ(value("divisor"), "0");
        EXPECT_NE(panel(3).find("ArithmeticException"), std::string::npos) << panel(3);
        EXPECT_TRUE(form->CompileListBox->isVisible());
        EXPECT_FALSE(form->ExplainLabel->text().isEmpty());
        action("ToolMenuContinue")->trigger();
    });
    debugRun();
    // The program's own trace, explained, once.
    int traces = 0;
    for (int i = 0; i < form->CompileListBox->count(); ++i)
        traces += form->CompileListBox->item(i)->text().contains("ArithmeticException");
    EXPECT_EQ(traces, 1);
}

TEST_F(DebugWindow, StopEndsTheProgramStandingAtABreakpointAndLeavesNoProcess)
{
    open("Loop.java");
    clickMargin(10);
    long helper = 0;
    atStops.push_back([this, &helper] {
        helper = debug().HelperPid();
        EXPECT_TRUE(form->java().ProgramRunning());
        form->java().ToolMenuStopClick();
    });
    debugRun();
    EXPECT_NE(helper, 0);
    EXPECT_TRUE(eventually([] { return descendants().empty(); }, 20000))
        << descendants().size() << " processes left";
    EXPECT_NE(testenv::readFile(log).find("続行するには"), std::string::npos);
    EXPECT_FALSE(panes->isVisible());
}

TEST_F(DebugWindow, BreakpointsFollowEditsMoveToCodeAndIgnoreOtherFiles)
{
    // A file of another folder with a breakpoint is no part of the program.
    const QString elsewhere = testenv::freshDir("elsewhere");
    testenv::writeFile(elsewhere + "/Loop.java", testenv::readFile(path("Loop.java").toQt()));
    open("Loop.java");
    form->files().OpenFileIntoPage(platform::FilePath::fromQt(elsewhere) / "Loop.java");
    clickMargin(10);
    clickTab(0);
    clickMargin(17); // a blank line, before "int d = p.distance();"
    // Two lines typed at the top: the dot moves with its line.
    form->SourceRichEd->setTextCursor(QTextCursor(form->SourceRichEd->document()));
    type("// one\r// two\r");
    ASSERT_EQ(dots(), std::vector<int>{18});
    atStops.push_back([this] {
        // Bound to the next line with code, where the dot now is.
        EXPECT_EQ(stoppedFile(), "Loop.java");
        EXPECT_EQ(form->pages().currentPath(), path("Loop.java"));
        EXPECT_EQ(stoppedLine(), 20);
        EXPECT_EQ(dots(), std::vector<int>{19});
        action("ToolMenuContinue")->trigger();
    });
    debugRun();
    EXPECT_TRUE(dialogs.messages.empty());
    // Kept through a save, and for the file once its page is closed and opened again.
    form->files().FileMenuSaveClick();
    EXPECT_EQ(dots(), std::vector<int>{19});
    form->pages().SelectTab(1);
    form->pages().RestorePage();
    form->files().FileMenuCloseClick();
    form->files().OpenFileIntoPage(platform::FilePath::fromQt(elsewhere) / "Loop.java");
    EXPECT_EQ(dots(), std::vector<int>{9});
}

TEST_F(DebugWindow, AProgramThatNeverReachesItsBreakpointRunsToItsEnd)
{
    open("Loop.java");
    clickMargin(32); // in never()
    // Shift+F9 in the editor, whose F9 alone compiles.
    debugRun([this] { QTest::keyClick(form->SourceRichEd, Qt::Key_F9, Qt::ShiftModifier); });
    EXPECT_EQ(stops, 0);
    const std::string shown = testenv::readFile(log);
    EXPECT_NE(shown.find("92"), std::string::npos) << shown; // what it printed
    EXPECT_NE(shown.find("続行するには"), std::string::npos) << shown;
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DebugWindow, TheHelperDyingIsToldAndTheProgramRunsOn)
{
    open("Loop.java");
    clickMargin(10);
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    atStops.push_back([this] { ::kill(pid_t(debug().HelperPid()), SIGKILL); });
    debugRun();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("デバッガが異常終了しました"), std::string::npos);
    // The program went on without the debugger, to its end.
    const std::string shown = testenv::readFile(log);
    EXPECT_NE(shown.find("92"), std::string::npos) << shown;
    EXPECT_FALSE(debug().Active());
    EXPECT_TRUE(action("ToolMenuDebug")->isEnabled());
    EXPECT_FALSE(panes->isVisible());
}
