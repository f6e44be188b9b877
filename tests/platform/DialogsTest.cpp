#include "platform/Dialogs.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

#include "../support/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(Dialogs, FilterBecomesQtNameFilters)
{
    EXPECT_EQ(platform::qtNameFilters("Javaソース|*.java|HTML|*.html;*.htm|すべて|*.*"_sj),
              (QStringList{"Javaソース (*.java)", "HTML (*.html *.htm)", "すべて (*.*)"}));
    // A description that already lists its patterns is kept as it is.
    EXPECT_EQ(platform::qtNameFilters("Java (*.java)|*.java|Web (*.htm)|*.html;*.htm"),
              (QStringList{"Java (*.java)", "Web (*.htm) (*.html *.htm)"}));
    EXPECT_TRUE(platform::qtNameFilters("").isEmpty());
    EXPECT_EQ(platform::qtNameFilters("odd|*.a|dangling"), QStringList{"odd (*.a)"});
}

TEST(Dialogs, MessageBoxAndErrorsGoThroughTheInstalledProvider)
{
    ScriptedDialogs scripted;
    EXPECT_EQ(&platform::dialogs(), &scripted);
    scripted.messageAnswers.push_back(platform::MsgResult::No);
    EXPECT_EQ(platform::messageBox(nullptr,
                                   "本文"_sj,
                                   "題"_sj,
                                   platform::MsgButtons::YesNo,
                                   platform::MsgIcon::Question),
              platform::MsgResult::No);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].title, "題");
    EXPECT_EQ(scripted.messages[0].text, "本文");
    EXPECT_EQ(scripted.messages[0].icon, platform::MsgIcon::Question);

    platform::guarded([] { throw platform::Error("書けません"_sj); });
    EXPECT_EQ(scripted.errors, std::vector<std::string>{"書けません"});
}
