// The help and version windows on a real display, under a window manager that focuses nothing
// by itself.

#include "MainFormFixture.h"
#include "WindowManager.h"

#include "info/About.h"
#include "info/Help.h"

#include <QApplication>
#include <QTest>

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
        void (TMainForm::*command)();
        const char *screenshot;
    } cases[] = {
        {"TAboutBox", &TMainForm::HelpMenuAboutClick, "about-window-wm.png"},
        {"THelpForm", &TMainForm::HelpMenuHelpClick, "help-window-wm.png"},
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
        (form.get()->*c.command)();
        EXPECT_TRUE(shown);
    }
}

} // namespace
