#include "MainFormFixture.h"

#include "integration/Association.h"

#include <QFile>
#include <QMenu>

namespace {

using ToolMenuTest = MainFormFixture;

TEST_F(ToolMenuTest, OnlyTheCommandThatMakesSenseIsEnabled)
{
    qputenv("XDG_DATA_HOME", testenv::freshDir("data").toUtf8());
    DeleteAssociation();
    form->ToolMenuClick();
    EXPECT_TRUE(form->ToolMenuSetLink->isEnabled());
    EXPECT_FALSE(form->ToolMenuDelLink->isEnabled());

    dialogs.messageAnswers = {platform::MsgResult::OK, platform::MsgResult::OK};
    form->ToolMenuSetLinkClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "関連付け");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(QFile::exists(association::applicationsDir() + "/io.github.norvane.quorva.desktop"));
    form->ToolMenuClick();
    EXPECT_FALSE(form->ToolMenuSetLink->isEnabled());
    EXPECT_TRUE(form->ToolMenuDelLink->isEnabled());

    form->ToolMenuDelLinkClick();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(
        QFile::exists(association::applicationsDir() + "/io.github.norvane.quorva.desktop"));
    form->ToolMenuClick();
    EXPECT_TRUE(form->ToolMenuSetLink->isEnabled());
}

TEST_F(ToolMenuTest, ChoosingTheJdkFolderReportsItAndCancellingKeepsIt)
{
    dialogs.folderAnswers = {fp("/opt/jdk/bin"), std::nullopt};
    dialogs.messageAnswers = {platform::MsgResult::OK};
    form->ToolMenuEnvClick();
    EXPECT_EQ(form->BinDir, fp("/opt/jdk/bin"));
    EXPECT_EQ(dialogs.folderTitles[0], "Java 2 SDKのbinフォルダを選んでください。");
    EXPECT_EQ(panel(3), "Java 2 SDKのbinパスは \"/opt/jdk/bin\" に設定されました。");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "設定結果");

    form->ToolMenuEnvClick();
    EXPECT_EQ(form->BinDir, fp("/opt/jdk/bin"));
    EXPECT_EQ(panel(3), "Java 2 SDKのbinパスは現在 \"/opt/jdk/bin\" に設定されています。");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace
