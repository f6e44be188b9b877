/*
 * Drives the main window's tool menu through MainFormFixture, with ScriptedDialogs answering each
 * message and folder dialog. ToolMenuClick refreshes which association command is enabled, so the
 * tests click it again after each change before checking. ToolMenuEnvClick runs the JDK folder
 * choice and writes its status to panel 3.
 */
#include "platform/Desktop.h"
#include "tests/support/MainFormFixture.h"

#include "integration/Association.h"

#include <QFile>
#include <QMenu>

using namespace integration;

namespace {

using ToolMenuTest = MainFormFixture;

TEST_F(ToolMenuTest, OnlyTheCommandThatMakesSenseIsEnabled)
{
    // A fresh XDG_DATA_HOME puts the desktop entry under the test tree, and DeleteAssociation
    // starts from none.
    qputenv("XDG_DATA_HOME", testenv::freshDir("data").toUtf8());
    DeleteAssociation();
    form->environment().ToolMenuClick();
    EXPECT_TRUE(form->ToolMenuSetLink->isEnabled());
    EXPECT_FALSE(form->ToolMenuDelLink->isEnabled());

    // Two OK answers are scripted: one for setting the association here, one for the delete below,
    // which brings the count to 2.
    dialogs.messageAnswers = {platform::MsgResult::OK, platform::MsgResult::OK};
    form->environment().ToolMenuSetLinkClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "関連付け");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(
        QFile::exists(platform::desktop::applicationsDir() + "/io.github.norvane.quorva.desktop"));
    form->environment().ToolMenuClick();
    EXPECT_FALSE(form->ToolMenuSetLink->isEnabled());
    EXPECT_TRUE(form->ToolMenuDelLink->isEnabled());

    form->environment().ToolMenuDelLinkClick();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(
        QFile::exists(platform::desktop::applicationsDir() + "/io.github.norvane.quorva.desktop"));
    form->environment().ToolMenuClick();
    EXPECT_TRUE(form->ToolMenuSetLink->isEnabled());
}

TEST_F(ToolMenuTest, ChoosingTheJdkFolderReportsItAndCancellingKeepsIt)
{
    dialogs.folderAnswers = {fp("/opt/jdk/bin"), std::nullopt};
    dialogs.messageAnswers = {platform::MsgResult::OK};
    form->environment().ToolMenuEnvClick();
    EXPECT_EQ(form->environment().BinDir(), fp("/opt/jdk/bin"));
    EXPECT_EQ(dialogs.folderTitles[0], "Java 2 SDKのbinフォルダを選んでください。");
    EXPECT_EQ(panel(3), "Java 2 SDKのbinパスは \"/opt/jdk/bin\" に設定されました。");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "設定結果");

    // The second click meets the scripted cancel: the folder is kept, the kept status is shown and
    // no message is added.
    form->environment().ToolMenuEnvClick();
    EXPECT_EQ(form->environment().BinDir(), fp("/opt/jdk/bin"));
    EXPECT_EQ(panel(3), "Java 2 SDKのbinパスは現在 \"/opt/jdk/bin\" に設定されています。");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace
