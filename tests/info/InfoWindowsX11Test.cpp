// The help and version windows on a real display, under a window manager that focuses nothing
// by itself.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "info/About.h"
#include "info/Help.h"
#include "info/InfoCommands.h"

#include <QApplication>
#include <QTest>

using namespace info;

namespace {

namespace x11 = testenv::x11;

class InfoWindowsX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        MainFormFixture::SetUp();
        ASSERT_TRUE(testenv::x11::makeActive(*form));
    }
};

// Each window belongs to the main window it blocks: only a close box, and never minimised alone
// (minimising it minimises the main window too, which brings it back when it comes back).
TEST_F(InfoWindowsX11, TheHelpAndVersionWindowsAskForACloseBoxOnlyAndAreNeverMinimisedAlone)
{
    const struct
    {
        const char *name;
        void (*command)(QWidget *mainWindow);
        const char *screenshot;
    } cases[] = {
        {"info::TAboutBox", &HelpMenuAboutClick, "about-window-wm.png"},
        {"info::THelpForm", &HelpMenuHelpClick, "help-window-wm.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        x11::WhenShown<QDialog> user([&](QDialog &window) {
            shown = true;
            EXPECT_STREQ(window.metaObject()->className(), c.name);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
            EXPECT_EQ(x11::transientFor(window), form->winId());
            EXPECT_TRUE(
                x11::windowProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
            x11::expectOnlyACloseBox(window);
            x11::saveScreen(c.screenshot);

            x11::expectMinimisedOnlyWith(window, *form);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }))
                << "back without the keyboard";
            window.close();
        });
        c.command(form.get());
        EXPECT_TRUE(shown);
    }
}

} // namespace
