/*
 * Exercises TFindDialog in its Find and Replace kinds through its accessors and the child widgets
 * it names. The tests cover the controls each kind builds, the 255-byte limit on its texts, how
 * options survive a hide and show, and which action and signal each button produces.
 */
#include "editor/FindDialog.h"

#include "platform/Cp932.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

TEST(FindDialog, WindowsLookLikeTheSystemOnes)
{
    // The Find kind is modeless and searches down with both options off. It has the Up radio but
    // neither the replace field nor the Replace All button.
    TFindDialog find(TFindDialog::Kind::Find);
    EXPECT_EQ(find.windowTitle(), QString::fromUtf8("検索"));
    EXPECT_FALSE(find.isModal());
    EXPECT_TRUE(find.down());
    EXPECT_FALSE(find.matchCase());
    EXPECT_FALSE(find.wholeWord());
    EXPECT_NE(find.findChild<QRadioButton *>("UpRadio"), nullptr);
    EXPECT_EQ(find.findChild<QLineEdit *>("ReplaceEdit"), nullptr);
    EXPECT_EQ(find.findChild<QPushButton *>("ReplaceAllButton"), nullptr);

    // The Replace kind has no Up radio, yet down() still reports true. It also builds the four
    // push buttons checked below.
    TFindDialog replace(TFindDialog::Kind::Replace);
    EXPECT_EQ(replace.windowTitle(), QString::fromUtf8("置換"));
    EXPECT_EQ(replace.findChild<QRadioButton *>("UpRadio"), nullptr);
    EXPECT_TRUE(replace.down());
    for (const char *name : {"FindNextButton", "ReplaceButton", "ReplaceAllButton", "CancelButton"})
        EXPECT_NE(replace.findChild<QPushButton *>(name), nullptr) << name;
}

TEST(FindDialog, TextsAreLimitedTo255BytesAtACharacterBoundary)
{
    TFindDialog replace(TFindDialog::Kind::Replace);
    auto *edit = replace.findChild<QLineEdit *>("FindEdit");
    // Typing 300 characters into the edit leaves 255 bytes, so findText returns exactly 255 'a's.
    QTest::keyClicks(edit, QString(300, QLatin1Char('a')));
    EXPECT_EQ(replace.findText(), std::string(255, 'a'));

    replace.setFindText(std::string(20, 'a'));
    std::string wide;
    // 200 double-byte characters make 400 bytes. Setting them keeps 127 characters (254 bytes),
    // because the 128th would end at byte 256. With one 'a' in front, 1 + 127 * 2 = 255 fits
    // exactly, and the substring shows the first character after the 'a' is whole.
    for (int i = 0; i < 200; ++i)
        wide += "表"_sj;
    replace.setReplaceText(wide);
    EXPECT_EQ(replace.replaceText().size(), 254u); // 127 characters: the 128th would not fit
    replace.setReplaceText("a" + wide);
    EXPECT_EQ(replace.replaceText().size(), 255u);
    EXPECT_EQ(replace.replaceText().substr(1, 4), "表表"_sj);
}

TEST(FindDialog, KeepsTextsAndOptionsAcrossClosing)
{
    TFindDialog find(TFindDialog::Kind::Find);
    find.show();
    find.setFindText("abc");
    find.setWholeWord(true);
    find.setDown(false);
    // Cancel only hides the dialog, so the text, Whole Word and direction set before it are still
    // there after the next show.
    find.findChild<QPushButton *>("CancelButton")->click();
    EXPECT_FALSE(find.isVisible());
    find.show();
    EXPECT_EQ(find.findText(), "abc");
    EXPECT_TRUE(find.wholeWord());
    EXPECT_FALSE(find.down());
}

TEST(FindDialog, ButtonsReportTheirAction)
{
    TFindDialog replace(TFindDialog::Kind::Replace);
    QSignalSpy finds(&replace, &TFindDialog::findRequested);
    QSignalSpy replaces(&replace, &TFindDialog::replaceRequested);
    auto *findNext = replace.findChild<QPushButton *>("FindNextButton");
    EXPECT_FALSE(findNext->isEnabled()); // nothing to search for yet
    replace.setFindText("x");
    EXPECT_TRUE(findNext->isEnabled());
    // Each button stores its action before signalling. Find Next raises findRequested, while
    // Replace and Replace All both raise replaceRequested, which is why that spy counts two.
    findNext->click();
    EXPECT_EQ(finds.count(), 1);
    EXPECT_EQ(replace.action(), TFindDialog::Action::FindNext);
    replace.findChild<QPushButton *>("ReplaceButton")->click();
    EXPECT_EQ(replace.action(), TFindDialog::Action::Replace);
    replace.findChild<QPushButton *>("ReplaceAllButton")->click();
    EXPECT_EQ(replace.action(), TFindDialog::Action::ReplaceAll);
    EXPECT_EQ(replaces.count(), 2);
}
