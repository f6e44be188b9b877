/*
 * Checks the texts and the folder-choosing flow for the JDK bin folder setting. ChooseBinDir opens
 * a folder dialog whose title and start come from the current folder. On cancel it keeps the
 * folder and reports the kept status; on a choice it replaces the folder, reports the set status
 * and shows one result message. ScriptedDialogs feeds the answers and records what was asked.
 */
#include "integration/SdkLocation.h"

#include "platform/Cp932.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace integration;

// Each text has a form for an empty folder and one that names the folder; the empty forms say
// compiling is not possible.
TEST(SdkLocation, Texts)
{
    const platform::FilePath dir = fp("/opt/jdk 17/bin");
    EXPECT_EQ(utf8(BinFolderBrowserTitle({})), "Java 2 SDKのbinフォルダを選んでください。");
    EXPECT_EQ(utf8(BinFolderBrowserTitle(dir)),
              "現在の設定は \"/opt/jdk 17/bin\" です。変更する場合はフォルダを選んでください。");
    EXPECT_EQ(utf8(BinDirKeptStatus({})), "Java 2 SDKのbinパスがないのでコンパイルできません。");
    EXPECT_EQ(utf8(BinDirKeptStatus(dir)),
              "Java 2 SDKのbinパスは現在 \"/opt/jdk 17/bin\" に設定されています。");
    EXPECT_EQ(utf8(BinDirSetStatus(dir)),
              "Java 2 SDKのbinパスは \"/opt/jdk 17/bin\" に設定されました。");
    EXPECT_EQ(utf8(BinDirResultTitle()), "設定結果");
    EXPECT_EQ(utf8(BinDirResultMessage(dir)),
              "Java 2 SDKのbinパスを \"/opt/jdk 17/bin \"に設定しました。     \n"
              "これでQuorvaからJava 2 SDKの利用が可能になりました。");
    EXPECT_EQ(utf8(EnvHintText({})), "Java 2 SDKのbinパスがないのでコンパイルできません。");
    EXPECT_EQ(utf8(EnvHintText(dir)), "Java 2 SDKのbinパスは /opt/jdk 17/bin に設定されています。");
}

TEST(SdkLocation, CancelKeepsTheFolderAndShowsNoMessage)
{
    // Run with an empty and a set folder, since the title, the dialog's start and the kept status
    // differ between them.
    for (const platform::FilePath &before : {fp(""), fp("/opt/jdk/bin")}) {
        ScriptedDialogs dialogs;
        dialogs.folderAnswers.push_back(std::nullopt);
        platform::FilePath binDir = before;
        std::vector<std::string> status;
        ChooseBinDir(nullptr, binDir, [&](const std::string &s) { status.push_back(s); });
        EXPECT_EQ(binDir, before);
        EXPECT_EQ(status, std::vector<std::string>{BinDirKeptStatus(before)});
        EXPECT_EQ(dialogs.folderTitles,
                  std::vector<std::string>{utf8(BinFolderBrowserTitle(before))});
        EXPECT_EQ(dialogs.folderStarts, std::vector<platform::FilePath>{before}); // opens on it
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// The choice replaces binDir and the set status is reported once. A single OK-only information
// message confirms it, using the one scripted OK.
TEST(SdkLocation, AChoiceReplacesTheFolderAndReports)
{
    ScriptedDialogs dialogs;
    const platform::FilePath chosen = fp("/home/学習者/jdk 17/bin");
    dialogs.folderAnswers.push_back(chosen);
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    platform::FilePath binDir = chosen; // choosing the same folder still reports
    std::vector<std::string> status;
    ChooseBinDir(nullptr, binDir, [&](const std::string &s) { status.push_back(s); });
    EXPECT_EQ(binDir, chosen);
    EXPECT_EQ(status, std::vector<std::string>{BinDirSetStatus(chosen)});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "設定結果");
    EXPECT_EQ(dialogs.messages[0].text, utf8(BinDirResultMessage(chosen)));
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::OK);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Information);
}
