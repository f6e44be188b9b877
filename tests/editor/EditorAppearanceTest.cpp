// The View menu's look of the editor, on the editor room itself.
#include "tests/support/EditorFixture.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"

#include <optional>

using namespace editor;

namespace {

using EditorAppearance = EditorFixture;

} // namespace

TEST_F(EditorAppearance, FontDialogSetsTheFontAndKeepsTheModifiedMark)
{
    // Runs once on a modified page and once on an unmodified one; a font choice must leave the
    // modified flag and panel 1 as they were.
    for (const bool modified : {true, false}) {
        load("class A {}");
        if (modified)
            type("x");
        const std::string mark = panel(1);
        const int size = ed().fontSize();
        // The size box is set to 12, away from the editor's size, to show that the dialog opens
        // with the editor's size.
        fontSize->setPosition(12);
        platform::FontRequest asked;
        dialogs.fontAnswers.push_back([&](platform::FontRequest &request) {
            asked = request;
            // The dialog's answer is 36 points in red.
            request.font.setPointSize(36);
            request.color = QColor(255, 0, 0);
            return true;
        });
        appearance->ViewMenuFontClick();
        EXPECT_TRUE(asked.fixedPitchOnly);
        EXPECT_EQ(asked.owner, &widget);
        EXPECT_EQ(asked.font.pointSize(), size); // the editor's own size, not the size box
        EXPECT_EQ(ed().fontSize(), 36);
        // The size box stays within 8 to 30, so 36 shows as 30 while the editor keeps 36.
        EXPECT_EQ(fontSize->position(), 30);
        // Red, 255,0,0, is stored as the colour value 255.
        EXPECT_EQ(ed().fontColor(), 255);
        EXPECT_EQ(ed().isModified(), modified);
        EXPECT_EQ(panel(1), mark);
        // Change tracking is on again after the font is applied.
        EXPECT_TRUE(keys->TrackChanges().on());
    }

    dialogs.fontAnswers.push_back([](platform::FontRequest &request) {
        request.font.setPointSize(6);
        return true;
    });
    appearance->ViewMenuFontClick();
    // A 6-point choice sets the editor to 6, while the box shows its lower bound of 8.
    EXPECT_EQ(fontSize->position(), 8);

    // A cancelled dialog changes nothing, so the size stays 6.
    dialogs.fontAnswers.push_back([](platform::FontRequest &) { return false; });
    appearance->ViewMenuFontClick();
    EXPECT_EQ(ed().fontSize(), 6);
    EXPECT_TRUE(keys->TrackChanges().on());
}

TEST_F(EditorAppearance, FontDialogOpensOnTheEditorsFontAndOkWithoutAChoiceChangesNothing)
{
    load("class A {}");
    ed().setFontSize(36); // as a 36-point choice leaves it: the size box shows 30
    fontSize->setPosition(30);
    ed().setFontColor(platform::colors::clWindowText);
    platform::FontRequest asked;
    dialogs.fontAnswers.push_back([&](platform::FontRequest &request) {
        asked = request;
        return true;
    });
    appearance->ViewMenuFontClick();
    // The dialog starts from the editor's own font name, size and colour.
    EXPECT_EQ(asked.font.family().toStdString(), "ＭＳ ゴシック");
    EXPECT_EQ(asked.font.pointSize(), 36);
    EXPECT_EQ(asked.color, platform::colors::toQColor(platform::colors::clWindowText));
    EXPECT_EQ(ed().fontName(), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(ed().fontSize(), 36);
    EXPECT_EQ(ed().fontColor(), platform::colors::clWindowText);
    EXPECT_EQ(fontSize->position(), 30);
    // Accepting without a change leaves the page unmodified.
    EXPECT_FALSE(ed().isModified());
}

TEST_F(EditorAppearance, SizeBoxChangesTheSizeWithinItsRange)
{
    load("abc");
    // From 29, Up reaches 30, and a second Up stays at the upper bound.
    fontSize->setPosition(29);
    fontSize->click(platform::TUpDown::Button::Up);
    EXPECT_EQ(ed().fontSize(), 30);
    fontSize->click(platform::TUpDown::Button::Up);
    EXPECT_EQ(ed().fontSize(), 30);
    EXPECT_FALSE(ed().isModified());
    EXPECT_EQ(panel(1), "");

    type("x");
    fontSize->setPosition(8);
    fontSize->click(platform::TUpDown::Button::Down);
    EXPECT_EQ(ed().fontSize(), 8);
    // A size change keeps a modified flag that was already set.
    EXPECT_TRUE(ed().isModified());
}

TEST_F(EditorAppearance, ColourSchemeSwitchesBackAndForthWithoutAMark)
{
    load("abc");
    // Panel 3 is emptied so that the scheme's status message can be seen.
    window->panels[3] = "";
    ed().setFontColor(255); // as chosen in the font dialog
    navy.trigger();
    EXPECT_TRUE(navy.isChecked());
    // Checked, the scheme sets a navy background with yellow text, replacing the red font colour.
    EXPECT_EQ(ed().color(), platform::colors::clNavy);
    EXPECT_EQ(ed().fontColor(), platform::colors::clYellow);
    EXPECT_EQ(panel(3), "背景色を変更しました。");
    EXPECT_FALSE(ed().isModified());
    EXPECT_EQ(panel(1), "");

    navy.trigger();
    EXPECT_FALSE(navy.isChecked());
    // Unchecked, it returns to the window colour with black text.
    EXPECT_EQ(ed().color(), platform::colors::clWindow);
    EXPECT_EQ(ed().fontColor(), platform::colors::clBlack);

    type("x");
    navy.trigger();
    // Toggling the scheme keeps an existing modified flag and mark.
    EXPECT_TRUE(ed().isModified());
    EXPECT_EQ(panel(1), "変更あり");
}

TEST_F(EditorAppearance, TabWidthFromTheInputBox)
{
    struct Case
    {
        std::optional<std::string> answer;
        int expected;
    };
    // The answers run in order against one setting: a whole number is taken as given, even 0 or
    // -3; a cancel keeps the previous value; an empty answer, letters, trailing letters or a
    // number beyond int's range give 5.
    const Case cases[] = {
        {"8", 8},
        {"abc", 5},
        {"0", 0},
        {"-3", -3},
        {std::nullopt, -3},
        {"", 5},
        {"12x", 5},
        {"99999999999", 5},
    };
    for (const Case &c : cases) {
        dialogs.inputAnswers.push_back(c.answer);
        appearance->ViewMenuTabClick();
        EXPECT_EQ(keys->TabPos(), c.expected) << c.answer.value_or("(cancel)");
    }
    EXPECT_EQ(dialogs.inputTitles.back(), "タブ位置の指定");

    dialogs.inputAnswers.push_back("8");
    appearance->ViewMenuTabClick();
    load("");
    key(Qt::Key_Tab);
    // With tab position 8, Tab inserts eight blanks and no tab character.
    EXPECT_EQ(ed().text(), std::string(8, ' '));
}
