// The window of a sample's outputs on a real display, under a window manager that focuses nothing
// by itself: it belongs to the main window, F8 brings it up active, Escape closes it.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "toolchain/SampleView.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

using namespace toolchain;

namespace {

class SampleViewX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        MainFormFixture::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        form->environment().setBinDir(jdk);
        form->ProgTypeComboBox->setCurrentIndex(1);
        form->java().setSampleTimeLimit(20000);
        // Prints 2 where 1 is expected.
        const platform::FilePath main = path("Two.java");
        testenv::writeFile(main.toQt(),
                           "class Two {\r\n"
                           "  public static void main(String[] a) {\r\n"
                           "    System.out.println(2);\r\n"
                           "  }\r\n"
                           "}\r\n");
        QDir().mkpath(path("Two.samples").toQt());
        testenv::writeFile(path("Two.samples/1.in").toQt(), "");
        testenv::writeFile(path("Two.samples/1.out").toQt(), "1\n");
        form->files().OpenFileIntoPage(main);
        ASSERT_TRUE(testenv::x11::makeActive(*form));
    }

    // F8 pressed in the main window as the user presses it; the outputs' window once it is up.
    TSampleView *pressF8()
    {
        testenv::x11::pressKeys("F8");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form->java().sampleView() && form->java().sampleView()->isVisible(); },
            60000))
            << "no outputs shown";
        return form->java().sampleView();
    }
};

TEST_F(SampleViewX11, F8BringsUpTheOutputsActiveAboveTheMainWindowAndEscapeClosesThem)
{
    TSampleView *view = pressF8();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), form.get());
    EXPECT_TRUE(view->isWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(testenv::x11::transientFor(*view), form->winId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }))
        << "the outputs' window is not active";
    EXPECT_TRUE(testenv::x11::isAbove(*view, *form));
    testenv::x11::saveScreen("sample-view-active.png");

    testenv::x11::pressKeys("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); })) << "Escape did not close it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));

    // Again, while the main window is active over a window left open behind it.
    view->show();
    ASSERT_TRUE(testenv::x11::makeActive(*form));
    ASSERT_EQ(pressF8(), view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == view; }))
        << "F8 raised the outputs' window but left it inactive";
}

} // namespace
