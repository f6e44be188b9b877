/*
 * Checks that the main window's settings survive closing and reopening the form. A close event
 * makes the form write its state under kSettingsKey, and a fresh form reads it back. The fixture
 * splits that round trip into close and reopen, so a test can write values with store in between.
 * storedBounds reads back what the last close wrote, giving -1 for any value that is absent. The
 * tests cover the window's bounds and maximised state, the editor's colours and font, the tab
 * position, the program type and the JDK folder.
 */
#include "tests/support/MainFormFixture.h"

#include "platform/Colors.h"
#include "platform/Registry.h"
#include "shell/Settings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

using namespace shell;

namespace {

class SettingsRoundTripTest : public MainFormFixture
{
protected:
    void closeAndReopen()
    {
        close();
        reopen();
    }
    void close()
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(form.get(), &close);
        // The round trip needs an accepted close. Only then is the form destroyed, before a new
        // one is made.
        ASSERT_TRUE(close.isAccepted());
        form.reset();
    }
    void reopen()
    {
        form = std::make_unique<testenv::MainWindow>();
        form->show();
        // Delivers the events queued by show() before the test reads the window's geometry.
        QCoreApplication::processEvents();
    }
    static QRect storedBounds()
    {
        platform::TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(kSettingsKey, false));
        return {registry.ReadInteger("WindowLeft").value_or(-1),
                registry.ReadInteger("WindowTop").value_or(-1),
                registry.ReadInteger("WindowWidth").value_or(-1),
                registry.ReadInteger("WindowHeight").value_or(-1)};
    }
    static void store(const QRect &bounds, int state)
    {
        platform::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        registry.WriteInteger("WindowWidth", bounds.width());
        registry.WriteInteger("WindowHeight", bounds.height());
        registry.WriteInteger("WindowLeft", bounds.left());
        registry.WriteInteger("WindowTop", bounds.top());
        // State 2 reopens the window maximised, as the last case below expects, and 0 reopens it
        // normal.
        registry.WriteInteger("WindowState", state);
        registry.CloseKey();
    }
};

// Formats a rectangle as "x,y wxh", for example "40,30 500x400", so a failed comparison shows all
// four values at once.
std::string bounds(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width())
           + "x" + std::to_string(r.height());
}

// A position stored while a second monitor was plugged in must not open the window where no
// screen shows it, nor be written back so that it stays lost.
TEST_F(SettingsRoundTripTest, AWindowStoredOffTheScreensOpensWhereTheUserCanReachIt)
{
    // The stored left and top are those of the frame; width and height those of the window.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The border that the frame adds around the window, measured on the form the fixture opened.
    // Expected positions subtract it, because the stored left and top belong to the frame.
    const int frameWidth = form->frameGeometry().width() - form->width();
    const int frameHeight = form->frameGeometry().height() - form->height();
    // One past the screen's last column. With right - 700 - frameWidth, the frame ends on the
    // screen's edge. For example, a 1920-wide screen at 0 with a 2-pixel border gives 1920 - 700 -
    // 2 = 1218, and 1218 + 702 = 1920.
    const int right = screen.right() + 1;
    const struct
    {
        const char *what;
        QRect stored;
        int state;
        // Where the window must open, and also what the next close must store. pos() is the
        // frame's corner, while the size is the window's own.
        QRect opened;
    } cases[] = {
        {"on the screen", {40, 30, 500, 400}, 0, {40, 30, 500, 400}},
        {"right of the screen",
         {right + 2000, 138, 700, 500},
         0,
         {right - 700 - frameWidth, 138, 700, 500}},
        {"above and left", {-3000, -2000, 640, 420}, 0, {screen.left(), screen.top(), 640, 420}},
        {"larger than the screen",
         {right + 10, 50, screen.width() + 300, screen.height() + 200},
         0,
         {screen.left(), screen.top(), screen.width() - frameWidth, screen.height() - frameHeight}},
        {"maximized over bounds off the screen",
         {right + 2000, 100, 600, 400},
         2,
         {right - 600 - frameWidth, 100, 600, 400}},
    };
    // Each case closes the open form, writes its stored values, reopens, checks the placement,
    // then closes again to see what is written back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        close();
        store(c.stored, c.state);
        reopen();
        if (c.state == 2) {
            EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
            // Leaving maximised shows the normal bounds, which must already have been moved onto
            // the screen.
            form->setWindowState(Qt::WindowNoState);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(bounds({form->pos(), form->size()}), bounds(c.opened));
        close();
        // The corrected bounds are written back rather than the stored ones, so the window is not
        // lost again at the next start.
        EXPECT_EQ(bounds(storedBounds()), bounds(c.opened));
        // Leaves a form open for the next case's close and for the fixture.
        reopen();
    }
}

TEST_F(SettingsRoundTripTest, EverySettingComesBackAfterARestart)
{
    form->setGeometry(100, 80, 640, 420);
    form->SourceRichEd->setColor(platform::colors::clNavy);
    form->SourceRichEd->setFontColor(platform::colors::clYellow);
    form->SourceRichEd->setFontName("ＭＳ ゴシック"_sj);
    form->SourceRichEd->setFontSize(36);
    form->FontUpDown->setPosition(36); // clamped to 30
    form->keys().setTabPos(8);
    form->ProgTypeComboBox->setCurrentIndex(1);
    form->environment().setBinDir(fp("/usr/lib/jvm/java-17-openjdk-amd64/bin"));
    // Every value set above must be written by the close and read by the new form.
    closeAndReopen();

    EXPECT_EQ(form->width(), 640);
    EXPECT_EQ(form->height(), 420);
    EXPECT_EQ(form->SourceRichEd->color(), platform::colors::clNavy);
    EXPECT_EQ(form->SourceRichEd->fontColor(), platform::colors::clYellow);
    EXPECT_EQ(form->SourceRichEd->fontSize(), 30); // saved from the size box
    EXPECT_EQ(form->FontEdit->text(), "30");
    EXPECT_TRUE(form->ViewMenuColor->isChecked());
    EXPECT_EQ(form->keys().TabPos(), 8);
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 1);
    EXPECT_EQ(form->environment().BinDir(), fp("/usr/lib/jvm/java-17-openjdk-amd64/bin"));
    // Once a bin folder is stored, the item's hint names it instead of repeating the caption.
    EXPECT_EQ(form->ToolMenuEnv->toolTip().toStdString(),
              "Java 2 SDKのbinパスは /usr/lib/jvm/java-17-openjdk-amd64/bin に設定されています。");

    // A JDK folder whose name CP932 cannot hold comes back as it is.
    form->environment().setBinDir(fp("/opt/café한국 jdk/bin"));
    closeAndReopen();
    EXPECT_EQ(form->environment().BinDir(), fp("/opt/café한국 jdk/bin"));
}

TEST_F(SettingsRoundTripTest, AFirstStartSetsNoHintAndNoCheckMark)
{
    // Without a hint of its own an item's tool tip is its caption.
    EXPECT_EQ(form->ToolMenuEnv->toolTip().toStdString(), "環境設定(E)");
    EXPECT_FALSE(form->ViewMenuColor->isChecked());
    // With nothing stored, the size box starts at 9.
    EXPECT_EQ(form->FontUpDown->position(), 9);
}

TEST_F(SettingsRoundTripTest, AMaximizedWindowComesBackMaximizedOverItsNormalBounds)
{
    // The normal bounds are set before maximising, so that the maximised close has them to store.
    form->setGeometry(120, 90, 600, 400);
    form->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    closeAndReopen();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    form->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    // Leaving the maximised state gives back the 600x400 stored with state 2, not the maximised
    // size.
    EXPECT_EQ(form->width(), 600);
    EXPECT_EQ(form->height(), 400);
}

} // namespace
