// The message pane holds one message value for each item: what double-click, Return and the
// explanation read is that value, whatever the item's text was changed to.
#include "toolchain/MessagePane.h"

#include "toolchain/Explanations.h"

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

using namespace toolchain;

TEST(MessagePane, EachItemIsTheMessageItShowsAndIsExplainedByItsHead)
{
    QWidget window;
    QListWidget list(&window);
    QLabel label(&window);
    MessagePane pane(list, label, window);
    pane.fill({"/w/A.java:3: warning: [removal] x", "/w/A.java:5: error: ';' expected", "1 error"});
    Message verdict{"1: 不正解"};
    verdict.head = true;
    verdict.kind = Message::Kind::Verdict;
    verdict.sample = 0;
    Message launcher{"実行エラー: ...", platform::FilePath::fromNative("/w/A.java"), 2, true};
    launcher.explainText = "Error: Main method not found in class A";
    launcher.kind = Message::Kind::Error;
    Message detail{"   public static void main(String[] args)"};
    detail.kind = Message::Kind::Detail;
    pane.append({verdict, launcher, detail});
    ASSERT_EQ(list.count(), 6);

    // Nothing is chosen until an item is selected.
    EXPECT_EQ(pane.chosen(), nullptr);
    list.setCurrentRow(3);
    ASSERT_NE(pane.chosen(), nullptr);
    EXPECT_EQ(pane.chosen()->sample, 0);

    // A changed text changes the item and its message alike.
    pane.setText(3, "1: 正解");
    EXPECT_EQ(list.item(3)->text(), QString("1: 正解"));
    EXPECT_EQ(pane.message(3)->text, "1: 正解");
    EXPECT_EQ(pane.message(6), nullptr);

    // The first error is the compiler's; the first that leads anywhere after the compile's
    // lines is the launcher's.
    EXPECT_EQ(pane.firstLeading(Message::Kind::Error), 1);
    EXPECT_EQ(pane.firstLeading(3), 4);
    EXPECT_EQ(pane.firstLeading(5), -1);

    // A detail line is explained as the message it belongs to, by what explains that message.
    const auto found = Explanations().explain("Error: Main method not found in class A");
    ASSERT_TRUE(found);
    EXPECT_EQ(pane.explanation(5), found->text);
    EXPECT_EQ(pane.explanation(4), found->text);

    pane.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(pane.message(0), nullptr);
}
