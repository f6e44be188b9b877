// Qt's message boxes on a real display, under a window manager that focuses nothing by itself.

#include "tests/support/WindowManager.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

namespace {

namespace x11 = testenv::x11;

class MessageBoxX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        platform::keepKeyboardWithModalWindows();
        window.setWindowTitle("Quorva");
        window.setGeometry(200, 150, 700, 500);
        window.show();
        ASSERT_TRUE(x11::makeActive(window));
    }

    QMainWindow window;
};

// A box belongs to its owner or, without one, to the window the user works in: the window
// manager keeps it above that window and minimises it only with it, and the box keeps the
// keyboard when the user clicks that window's title bar.
TEST_F(MessageBoxX11, ABoxBelongsToItsOwnerOrElseToTheWindowInUse)
{
    int shown = 0;
    x11::WhenShown<QMessageBox> user([&](QMessageBox &box) {
        ++shown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }))
            << "the box did not take the keyboard";
        EXPECT_EQ(x11::transientFor(box), window.winId());
        EXPECT_TRUE(x11::windowProperty(box, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
        x11::expectOnlyACloseBox(box);
        x11::saveScreen("message-box.png");

        const QRect frame = window.frameGeometry();
        x11::clickAt({frame.left() + 100, (frame.top() + window.geometry().top()) / 2});
        QTest::qWait(300);
        EXPECT_TRUE(x11::isAbove(box, window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }))
            << "the box lost the keyboard";

        x11::expectMinimisedOnlyWith(box, window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }))
            << "the box came back without the keyboard";

        x11::pressKeys("Return");
        if (!QTest::qWaitFor([&] { return !box.isVisible(); })) {
            ADD_FAILURE() << "Return did not reach the box";
            box.reject();
        }
    });

    for (QWidget *owner : {static_cast<QWidget *>(&window), static_cast<QWidget *>(nullptr)}) {
        SCOPED_TRACE(owner ? "owned by the window" : "without an owner");
        EXPECT_EQ(platform::messageBox(owner,
                                       "ファイルの関連付けが終了しました。     "_sj,
                                       "関連付け"_sj,
                                       platform::MsgButtons::OK,
                                       platform::MsgIcon::Information),
                  platform::MsgResult::OK);
    }
    EXPECT_EQ(shown, 2);
}

} // namespace
