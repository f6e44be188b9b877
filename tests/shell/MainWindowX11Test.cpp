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

    void restartWithStoredBounds(const QRect &bounds)
    {
        closeForm();
        platform::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        registry.WriteInteger("WindowWidth", bounds.width());
        registry.WriteInteger("WindowHeight", bounds.height());
        registry.WriteInteger("WindowLeft", bounds.left());
        registry.WriteInteger("WindowTop", bounds.top());
        registry.CloseKey();
        form = std::make_unique<shell::TMainForm>();
        form->show();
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

} // namespace
