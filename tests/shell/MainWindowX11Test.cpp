// The main window's placement on a real display, under a window manager.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "platform/Registry.h"
#include "shell/Settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace shell;

namespace {

class MainWindowX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        MainFormFixture::SetUp();
    }

    // The frame as the window manager placed it, once it has framed the window.
    QRect frame() const
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry() != form->geometry(); }))
            << "the window manager put no frame around the window";
        return form->frameGeometry();
    }

    void closeForm()
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(form.get(), &close);
        ASSERT_TRUE(close.isAccepted());
        form.reset();
    }

    void restartWithStoredBounds(const QRect &bounds, int state = 0)
    {
        closeForm();
        platform::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        registry.WriteInteger("WindowWidth", bounds.width());
        registry.WriteInteger("WindowHeight", bounds.height());
        registry.WriteInteger("WindowLeft", bounds.left());
        registry.WriteInteger("WindowTop", bounds.top());
        registry.WriteInteger("WindowState", state);
        registry.CloseKey();
        restart();
    }

    void restart()
    {
        form = std::make_unique<testenv::MainWindow>();
        form->show();
    }

    // Left, top, width and height as stored, and the state; -1 for a value not stored.
    static std::pair<QRect, int> stored()
    {
        platform::TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(kSettingsKey, false));
        const auto value = [&](const char *name) { return registry.ReadInteger(name).value_or(-1); };
        return {QRect(value("WindowLeft"),
                      value("WindowTop"),
                      value("WindowWidth"),
                      value("WindowHeight")),
                value("WindowState")};
    }

    // The window as the window manager shows it once it has maximised it.
    void expectMaximised()
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QStringList state = testenv::x11::windowProperty(*form, "_NET_WM_STATE");
            return state.contains("_NET_WM_STATE_MAXIMIZED_VERT")
                   && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
        })) << "not maximised";
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
    }

    // The user's click on the title bar's button that restores a maximised window.
    void restoreByTheTitleBar()
    {
        testenv::x11::clickMaximiseButton(*form);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !testenv::x11::windowProperty(*form, "_NET_WM_STATE")
                        .contains("_NET_WM_STATE_MAXIMIZED_VERT");
        })) << "not restored";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isMaximized(); }));
    }
};

TEST_F(MainWindowX11, AFirstStartOpensAtTheFormsPosition)
{
    const QRect placed = frame();
    EXPECT_EQ(placed.x(), 221);
    EXPECT_EQ(placed.y(), 138);
    EXPECT_EQ(form->width(), 700);
    EXPECT_EQ(form->height(), 500);
    testenv::x11::saveScreen("first-start.png");
}

// Left and top are stored from the frame; they must be given back to the frame, or the window
// opens lower by its title bar at every start.
TEST_F(MainWindowX11, AStoredPositionComesBackUnchanged)
{
    restartWithStoredBounds({300, 200, 640, 420});
    const QRect placed = frame();
    EXPECT_EQ(placed.x(), 300);
    EXPECT_EQ(placed.y(), 200);
    EXPECT_EQ(form->width(), 640);
    EXPECT_EQ(form->height(), 420);
    closeForm();
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadInteger("WindowLeft"), 300);
    EXPECT_EQ(registry.ReadInteger("WindowTop"), 200);
}

TEST_F(MainWindowX11, APositionOnAMonitorThatIsGoneOpensOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    restartWithStoredBounds({screen.right() + 2000, 138, 700, 500});
    const QRect placed = frame();
    // Placed before the window manager framed it, the window may reach past the screen's edge
    // by its frame's border, never more.
    const int border = placed.width() - form->width();
    EXPECT_TRUE(screen.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.top(), 138);
    EXPECT_LE(placed.right(), screen.right() + border);
    EXPECT_EQ(form->width(), 700);
    EXPECT_EQ(form->height(), 500);
    testenv::x11::saveScreen("placed-on-screen.png");
}

// A window Quorva moves back onto the screen, or one larger than the screen (as a window is at a
// scale factor of 2 on a small screen), fits there whole with the window manager's frame: its
// status bar is in view.
TEST_F(MainWindowX11, AWindowMovedBackOrTooLargeFitsOnTheScreenWithItsFrame)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *what;
        QRect bounds;
    } cases[] = {
        {"below the screen", {221, screen.bottom() + 300, 700, 500}},
        {"right of the screen", {screen.right() + 2000, screen.bottom() - 100, 700, 500}},
        {"larger than the screen", {10, 10, screen.width() + 200, screen.height() + 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restartWithStoredBounds(c.bounds);
        frame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(form->frameGeometry()); }))
            << "the frame " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
            << form->frameGeometry().width() << "x" << form->frameGeometry().height();
        QRect status;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            status = QRect(form->StatusBar->mapToGlobal(QPoint(0, 0)), form->StatusBar->size());
            return screen.contains(status);
        })) << "the status bar " << status.x() << "," << status.y() << " " << status.width()
            << "x" << status.height();
    }
    testenv::x11::saveScreen("fitted-with-frame.png");
}

// The user's case: closed maximised, started again (maximised), restored with the title bar:
// the window is where it was before it was maximised, and nothing stored has moved.
TEST_F(MainWindowX11, AfterAMaximisedCloseRestoringPutsTheWindowWhereItWas)
{
    const QRect bounds(300, 200, 640, 420);
    restartWithStoredBounds(bounds, 2);
    expectMaximised();
    closeForm();
    EXPECT_EQ(stored(), std::make_pair(bounds, 2));

    restart();
    expectMaximised();
    restoreByTheTitleBar();
    const QRect placed = frame();
    EXPECT_EQ(placed.topLeft(), bounds.topLeft());
    EXPECT_EQ(form->size(), bounds.size());
    testenv::x11::saveScreen("restored-after-maximised-close.png");
    closeForm();
    EXPECT_EQ(stored(), std::make_pair(bounds, 0));
}

// Closing and starting again and again leaves the window where it was and the stored values as
// they were, in either state.
TEST_F(MainWindowX11, TenClosesAndStartsLeaveTheWindowWhereItWas)
{
    const QRect bounds(300, 200, 640, 420);
    for (const int state : {0, 2}) {
        SCOPED_TRACE(state == 2 ? "maximised" : "normal");
        restartWithStoredBounds(bounds, state);
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(round);
            if (state == 2) {
                expectMaximised();
            } else {
                const QRect placed = frame();
                EXPECT_EQ(placed.topLeft(), bounds.topLeft());
                EXPECT_EQ(form->size(), bounds.size());
            }
            closeForm();
            ASSERT_EQ(stored(), std::make_pair(bounds, state));
            restart();
        }
    }
}

} // namespace
