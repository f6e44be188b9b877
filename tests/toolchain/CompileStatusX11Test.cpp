// The compile status window on a real display, under a window manager that focuses nothing by
// itself.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "toolchain/Compile.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace toolchain;

namespace {

class CompileStatusX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        MainFormFixture::SetUp();
        // A compiler that finds nothing to say: the status window reports a clean compile.
        const QString jdk = testenv::freshDir("jdk");
        testenv::writeFile(jdk + "/javac", "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(jdk + "/javac", QFile::ReadOwner | QFile::ExeOwner);
        form->environment().setBinDir(platform::FilePath::fromQt(jdk));
        form->ProgTypeComboBox->setCurrentIndex(1);
        form->files().FileMenuNewClick();
        ASSERT_TRUE(testenv::x11::makeActive(*form));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == form->SourceRichEd; }));
    }
};

TEST_F(CompileStatusX11, ReturnAfterACompilePressesOkAndNeverReachesTheEditor)
{
    const std::string source = text();
    form->java().ToolMenuCompileClick();
    auto *status = form->findChild<TCompileForm *>();
    ASSERT_TRUE(status);
    EXPECT_EQ(utf8(platform::fromQt(status->RetLabel->text())), "終了 :             コンパイル");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == status; }))
        << "the active window is "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                         : "none");
    EXPECT_EQ(QApplication::focusWidget(), status->OKBtn);
    testenv::x11::saveScreen("compile-status-active.png");

    testenv::x11::pressKeys("Return");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->isVisible(); })) << "Return did not press OK";
    QCoreApplication::processEvents();
    EXPECT_EQ(text(), source);
    EXPECT_FALSE(form->SourceRichEd->isModified());
}

// A small window of the main window's: it stays above it, offers only a close box besides its OK
// button, and is minimised only with the main window.
TEST_F(CompileStatusX11, TheStatusWindowAsksForACloseBoxOnlyAndIsNeverMinimisedAlone)
{
    form->java().ToolMenuCompileClick();
    auto *status = form->findChild<TCompileForm *>();
    ASSERT_TRUE(status);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    EXPECT_EQ(testenv::x11::transientFor(*status), form->winId());
    EXPECT_TRUE(
        testenv::x11::windowProperty(*status, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    testenv::x11::expectOnlyACloseBox(*status);
    testenv::x11::expectMinimisedOnlyWith(*status, *form);
    EXPECT_TRUE(status->isVisible());
}

} // namespace
