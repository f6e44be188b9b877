#include "MainFormFixture.h"

#include "platform/Colors.h"

#include <QCloseEvent>
#include <QComboBox>

namespace {

class SettingsRoundTripTest : public MainFormFixture
{
protected:
    void closeAndReopen()
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(form.get(), &close);
        ASSERT_TRUE(close.isAccepted());
        form.reset();
        form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
    }
};

TEST_F(SettingsRoundTripTest, EverySettingComesBackAfterARestart)
{
    form->setGeometry(100, 80, 640, 420);
    form->SourceRichEd->setColor(platform::colors::clNavy);
    form->SourceRichEd->setFontColor(platform::colors::clYellow);
    form->SourceRichEd->setFontName("ＭＳ ゴシック"_sj);
    form->SourceRichEd->setFontSize(36);
    form->FontUpDown->setPosition(36); // clamped to 30
    form->TabPos = 8;
    form->ProgTypeComboBox->setCurrentIndex(1);
    form->BinDir = fp("/usr/lib/jvm/java-17-openjdk-amd64/bin");
    closeAndReopen();

    EXPECT_EQ(form->width(), 640);
    EXPECT_EQ(form->height(), 420);
    EXPECT_EQ(form->SourceRichEd->color(), platform::colors::clNavy);
    EXPECT_EQ(form->SourceRichEd->fontColor(), platform::colors::clYellow);
    EXPECT_EQ(form->SourceRichEd->fontSize(), 30); // saved from the size box
    EXPECT_EQ(form->FontEdit->text(), "30");
    EXPECT_TRUE(form->ViewMenuColor->isChecked());
    EXPECT_EQ(form->TabPos, 8);
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 1);
    EXPECT_EQ(form->BinDir, fp("/usr/lib/jvm/java-17-openjdk-amd64/bin"));
    EXPECT_EQ(form->ToolMenuEnv->toolTip().toStdString(),
              "Java 2 SDKのbinパスは /usr/lib/jvm/java-17-openjdk-amd64/bin に設定されています。");
}

TEST_F(SettingsRoundTripTest, AFirstStartSetsNoHintAndNoCheckMark)
{
    // Without a hint of its own an item's tool tip is its caption.
    EXPECT_EQ(form->ToolMenuEnv->toolTip().toStdString(), "環境設定(E)");
    EXPECT_FALSE(form->ViewMenuColor->isChecked());
    EXPECT_EQ(form->FontUpDown->position(), 9);
}

TEST_F(SettingsRoundTripTest, AMaximizedWindowComesBackMaximizedOverItsNormalBounds)
{
    form->setGeometry(120, 90, 600, 400);
    form->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    closeAndReopen();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    form->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), 600);
    EXPECT_EQ(form->height(), 400);
}

} // namespace
