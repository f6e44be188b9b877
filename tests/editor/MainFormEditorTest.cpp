/*
 * Drives a real TMainForm through its editor, menus, status panels and dialogs, with
 * ScriptedDialogs supplying the answers to message, font and input boxes. The EditorWindow fixture
 * shows the form, focuses the editor and seeds the clipboard. Its load helper puts in a page with
 * change tracking off, so each case starts unmodified and without the mark. Tests then send keys
 * or call the form's edit, search and appearance handlers, and check the editor's text, selection,
 * font and colours, the status panels and which edit commands are enabled.
 */
#include "tests/support/MainWindow.h"

#include "editor/FindDialog.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

using platform::MsgResult;

namespace {

// A real main window, shown on the offscreen platform, with the editor focused.
class EditorWindow : public ::testing::Test
{
protected:
    EditorWindow()
    {
        form.show();
        QApplication::processEvents();
        form.activateWindow();
        ed().setFocus();
        // A known clipboard text lets the tests show that a refused cut left the clipboard alone.
        QApplication::clipboard()->setText("clip");
    }

    platform::SourceRichEd &ed() { return *form.SourceRichEd; }

    // A page as it is after being loaded: unmodified, no mark.
    void load(const std::string &text)
    {
        // Tracking is off while the text is set, so loading raises no mark. Panel 1 is then
        // cleared in case an earlier case left the mark there.
        form.keys().TrackChanges().set(false);
        ed().setText(text);
        form.keys().TrackChanges().set(true);
        form.setPanelText(1, "");
        ed().setFocus();
    }

    // Keys go straight to the editor widget, so they pass through whatever shortcut handling the
    // form installs on it.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form.SourceRichEd, k, modifiers);
    }
    void type(const char *text) { QTest::keyClicks(form.SourceRichEd, text); }

    std::string panel(int i) { return utf8(form.panelText(i)); }

    void select(std::int64_t start, std::int64_t length)
    {
        ed().setSelStart(start);
        ed().setSelLength(length);
    }

    // dialogs is declared before form, so the language builds it first and destroys it last, and
    // the scripted answers exist for the form's whole lifetime.
    ScriptedDialogs dialogs;
    shell::TMainForm form;
};

// Puts an image and no text on the clipboard, the case in which paste must be disabled. QClipboard
// takes ownership of the QMimeData.
void setClipboardImage()
{
    auto *data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST_F(EditorWindow, EnterIndentsLikeTheLineOfTheSelectionStart)
{
    struct Case
    {
        std::string text;
        std::int64_t start, length;
        std::string expected;
        std::int64_t caret;
    };
    // In the first case, "    abc" split at 6 gives "    ab" plus "\r\n    " plus "c", so the
    // caret lands at 6 + 2 + 4 = 12. In the third case, bytes 3 to 8 are replaced with the indent
    // of "  ab", so the caret lands at 3 + 2 + 2 = 7. A leading tab or ideographic space gives no
    // indent.
    const std::vector<Case> cases = {
        {"    abc", 6, 0, "    ab\r\n    c", 12},
        {"    abc", 0, 0, "\r\n        abc", 6}, // column 1: the line's own blanks follow
        {"  ab\r\ncd\r\nef", 3, 5, "  a\r\n  \r\nef", 7},
        {"\tabc", 4, 0, "\tabc\r\n", 6},
        {"　abc"_sj, 5, 0, "　abc\r\n"_sj, 7},
        {"x\r\n   y", 7, 0, "x\r\n   y\r\n   ", 12},
    };
    for (const Case &c : cases) {
        load(c.text);
        select(c.start, c.length);
        key(Qt::Key_Return);
        EXPECT_EQ(ed().text(), c.expected) << c.text;
        EXPECT_EQ(ed().selStart(), c.caret) << c.text;
        EXPECT_EQ(ed().selLength(), 0);
    }
}

TEST_F(EditorWindow, TabInsertsTabPosBlanksInPlaceOfTheSelection)
{
    struct Case
    {
        int tabPos;
        std::int64_t start, length;
        std::string expected;
    };
    // The selection is always removed. A TabPos of zero or less inserts nothing in its place.
    const Case cases[] = {
        {5, 1, 0, "a     bc"},
        {5, 1, 1, "a     c"},
        {2, 3, 0, "abc  "},
        {0, 1, 1, "ac"},
        {-4, 1, 1, "ac"},
    };
    for (const Case &c : cases) {
        load("abc");
        form.keys().setTabPos(c.tabPos);
        select(c.start, c.length);
        key(Qt::Key_Tab);
        EXPECT_EQ(ed().text(), c.expected) << c.tabPos;
        EXPECT_EQ(ed().text().find('\t'), std::string::npos);
    }
}

TEST_F(EditorWindow, InsertKeyFlipsTheModePanelWithAnyModifier)
{
    load("abc");
    ASSERT_TRUE(form.keys().InsertMode());
    EXPECT_EQ(panel(2), "挿入");
    // The mode starts as insert, and each Insert press flips it whatever modifier is held.
    key(Qt::Key_Insert);
    EXPECT_EQ(panel(2), "上書き");
    EXPECT_FALSE(form.keys().InsertMode());
    key(Qt::Key_Insert);
    EXPECT_EQ(panel(2), "挿入");
    EXPECT_TRUE(form.keys().InsertMode());
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(panel(2), "上書き");
    key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(panel(2), "挿入");
}

TEST_F(EditorWindow, StatusPanelsFollowTheCaretAndChanges)
{
    load("abc\r\n表d");
    select(8, 0);
    EXPECT_EQ(panel(0), "       2:   4");
    EXPECT_EQ(panel(1), "");

    form.setPanelText(3, "x を開きました。"_sj);
    type("z");
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_EQ(panel(3), "");
    EXPECT_EQ(panel(0), "       2:   5");

    // A change made by the program itself empties panel 3 but raises no mark.
    load("abc");
    form.setPanelText(3, "report");
    form.keys().TrackChanges().set(false);
    type("q");
    form.keys().TrackChanges().set(true);
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(panel(3), "");
}

namespace {

struct Enabling
{
    // One flag per group of commands that must be enabled together: undo, the selection commands,
    // paste, and the commands that need any text.
    bool undo, selection, paste, text;
    bool operator==(const Enabling &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Enabling &e)
{
    return out << "undo " << e.undo << " selection " << e.selection << " paste " << e.paste
               << " text " << e.text;
}

// The snapshot of all eighteen controls, checked to agree within each group.
Enabling enabling(shell::TMainForm &form)
{
    // The list must not be empty, since its first element is read. Any control that disagrees with
    // the first fails the test, but the first value is still returned.
    auto same = [](std::initializer_list<bool> states) {
        const bool first = *states.begin();
        for (bool s : states)
            EXPECT_EQ(s, first);
        return first;
    };
    return {same({form.EditMenuUndo->isEnabled(),
                  form.UndoItem->isEnabled(),
                  form.UndoButton->isEnabled()}),
            same({form.EditMenuCut->isEnabled(),
                  form.EditMenuCopy->isEnabled(),
                  form.EditMenuDel->isEnabled(),
                  form.CutItem->isEnabled(),
                  form.CopyItem->isEnabled(),
                  form.DelItem->isEnabled(),
                  form.CutButton->isEnabled(),
                  form.CopyButton->isEnabled()}),
            same({form.EditMenuPaste->isEnabled(),
                  form.PasteItem->isEnabled(),
                  form.PasteButton->isEnabled()}),
            same({form.EditMenuSelAll->isEnabled(),
                  form.SelAllItem->isEnabled(),
                  form.SearchMenuFind->isEnabled(),
                  form.SearchMenuReplace->isEnabled()})};
}

} // namespace

TEST_F(EditorWindow, EditCommandsAreEnabledFromTheEditorAndClipboard)
{
    load("");
    // An empty page enables only paste, because the clipboard holds text.
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, false}));

    load("x"); // one line without a line break counts
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, true}));
    load("\r\n");
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, true}));

    load("abc");
    type("d");
    EXPECT_EQ(enabling(form), (Enabling{true, false, true, true}));
    ed().setModified(false); // as after a save: undo needs the modified flag
    form.edits().UpdateEditCommands();
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, true}));

    select(1, 2);
    EXPECT_EQ(enabling(form), (Enabling{false, true, true, true}));

    // Both EditMenuClick and PopupMenu1Popup re-read the clipboard, so an image disables paste and
    // text enables it again.
    setClipboardImage();
    form.edits().EditMenuClick();
    EXPECT_EQ(enabling(form), (Enabling{false, true, false, true}));
    QApplication::clipboard()->setText("t");
    form.edits().PopupMenu1Popup();
    EXPECT_EQ(enabling(form), (Enabling{false, true, true, true}));
}

TEST_F(EditorWindow, EditCommandsByTag)
{
    load("hello world");
    select(0, 5);
    // CommonEditClick picks the command from the control it is given. Here the copy takes "hello",
    // the cut leaves " world", pasting at 6 appends "hello", deleting the first byte leaves
    // "worldhello", and undo restores the space.
    form.edits().CommonEditClick(form.CopyButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    form.edits().CommonEditClick(form.EditMenuCut);
    EXPECT_EQ(ed().text(), " world");
    EXPECT_EQ(panel(1), "変更あり");
    select(6, 0);
    form.edits().CommonEditClick(form.PasteItem);
    EXPECT_EQ(ed().text(), " worldhello");
    select(0, 1);
    form.edits().CommonEditClick(form.DelItem);
    EXPECT_EQ(ed().text(), "worldhello");
    form.edits().CommonEditClick(form.UndoButton);
    EXPECT_EQ(ed().text(), " worldhello");

    load("ab\r\ncd");
    form.edits().CommonEditClick(form.SelAllItem);
    EXPECT_EQ(ed().selStart(), 0);
    EXPECT_EQ(ed().selLength(), 6);

    // With only an image on the clipboard, paste leaves the text as it was.
    setClipboardImage();
    select(0, 0);
    form.edits().CommonEditClick(form.EditMenuPaste);
    EXPECT_EQ(ed().text(), "ab\r\ncd");
}

TEST_F(EditorWindow, MenuShortcutsInTheEditorConsumeTheirKeysEvenWhenDisabled)
{
    load("abc");
    select(1, 0);
    key(Qt::Key_X, Qt::ControlModifier); // cut without a selection
    EXPECT_EQ(ed().text(), "abc");
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
    key(Qt::Key_Delete, Qt::ControlModifier); // would delete a word in the plain editor
    EXPECT_EQ(ed().text(), "abc");

    type("d");
    ASSERT_EQ(ed().text(), "adbc");
    ed().setModified(false);
    key(Qt::Key_Z, Qt::ControlModifier); // undo disabled: the editor must not undo by itself
    EXPECT_EQ(ed().text(), "adbc");
    type("e");
    key(Qt::Key_Z, Qt::ControlModifier);
    // After typing "e" the modified flag is set again, so Ctrl+Z is allowed. The check only asks
    // that the text changed.
    EXPECT_NE(ed().text(), "adebc");

    // The clipboard is asked when the key comes, not at the last refresh.
    load("abc");
    setClipboardImage();
    form.edits().UpdateEditCommands();
    // The last refresh saw an image, yet "P" is still pasted, because the key handler reads the
    // clipboard itself.
    QApplication::clipboard()->setText("P");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "Pabc");
    setClipboardImage();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "Pabc");

    select(0, 2);
    // With a selection, Ctrl+Delete deletes it as the Delete command does.
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "bc");
}

TEST_F(EditorWindow, ShortcutDispatchTakesMenuKeysOnly)
{
    load("abc");
    // True means the form handled the key as a menu shortcut. False means the key is left to the
    // editor.
    auto taken = [&](QKeyCombination k) { return form.edits().DispatchEditorShortcut(k); };
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_F4)); // closes (empties) the main page
    dialogs.messageAnswers = {MsgResult::OK};  // so F9's Run finds no code to compile
    EXPECT_TRUE(taken(QKeyCombination(Qt::Key_F9)));
    EXPECT_EQ(dialogs.messages.back().title, "コードエラー");
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_C));
    EXPECT_FALSE(taken(Qt::CTRL | Qt::Key_A));
    EXPECT_FALSE(taken(Qt::SHIFT | Qt::Key_F9));
    EXPECT_FALSE(taken(QKeyCombination(Qt::Key_A)));
    EXPECT_FALSE(taken(QKeyCombination(Qt::Key_Insert)));
}

TEST_F(EditorWindow, CtrlFOpensTheFindWindowOnlyWithText)
{
    load("");
    // On an empty page, Ctrl+F opens nothing.
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(form.search().FindDialog1()->isVisible());

    load("Foo foo");
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form.search().FindDialog1()->isVisible());
    EXPECT_TRUE(form.search().FindDialog1()->matchCase());

    form.search().FindDialog1()->setMatchCase(false);
    form.search().FindDialog1()->setFindText("foo");
    form.search().FindDialog1()->hide();
    form.search().SearchMenuFindClick();
    EXPECT_TRUE(form.search().FindDialog1()->matchCase()); // on again at each opening
    EXPECT_EQ(form.search().FindDialog1()->findText(), "foo");

    // With Match Case back on, "foo" skips "Foo" and selects bytes 4 to 7. Panel 0 shows the
    // selection's end, column 8, and no message appears.
    form.search().FindDialog1()->request(TFindDialog::Action::FindNext);
    EXPECT_EQ(ed().selStart(), 4);
    EXPECT_EQ(panel(0), "       1:   8");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditorWindow, ReplaceWindowReplacesAllAsOneUndoableChange)
{
    load("int a; int b;");
    form.search().SearchMenuReplaceClick();
    ASSERT_TRUE(form.search().ReplaceDialog1()->isVisible());
    form.search().ReplaceDialog1()->setFindText("int");
    form.search().ReplaceDialog1()->setReplaceText("long int");
    // Two messages are scripted: the first is answered Yes, and the second, which reports the
    // count, OK.
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    form.search().ReplaceDialog1()->request(TFindDialog::Action::ReplaceAll);
    EXPECT_EQ(ed().text(), "long int a; long int b;");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "2 個の項目を置換しました。     ");
    for (const auto &message : dialogs.messages)
        EXPECT_EQ(message.owner, form.search().ReplaceDialog1()); // above the window that asked
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_TRUE(form.EditMenuUndo->isEnabled());
    // A single undo takes back both replacements.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "int a; int b;");
}

TEST_F(EditorWindow, FontDialogSetsTheFontAndKeepsTheModifiedMark)
{
    for (const bool modified : {true, false}) {
        load("class A {}");
        if (modified)
            type("x");
        const std::string mark = panel(1);
        const int size = ed().fontSize();
        // The size box is set to a different value than the editor, to show which one the dialog
        // starts from.
        form.FontUpDown->setPosition(12);
        platform::FontRequest asked;
        dialogs.fontAnswers.push_back([&](platform::FontRequest &request) {
            asked = request;
            request.font.setPointSize(36);
            request.color = QColor(255, 0, 0);
            return true;
        });
        form.appearance().ViewMenuFontClick();
        EXPECT_TRUE(asked.fixedPitchOnly);
        EXPECT_EQ(asked.owner, &form);
        EXPECT_EQ(asked.font.pointSize(), size); // the editor's own size, not the size box
        // The 36-point choice is applied to the editor, but the size box stops at its top of 30.
        // The red chosen reads back as 255. Neither the modified flag nor the mark changes.
        EXPECT_EQ(ed().fontSize(), 36);
        EXPECT_EQ(form.FontUpDown->position(), 30);
        EXPECT_EQ(ed().fontColor(), 255);
        EXPECT_EQ(ed().isModified(), modified);
        EXPECT_EQ(panel(1), mark);
        EXPECT_TRUE(form.keys().TrackChanges().on());
    }

    dialogs.fontAnswers.push_back([](platform::FontRequest &request) {
        request.font.setPointSize(6);
        return true;
    });
    form.appearance().ViewMenuFontClick();
    // A 6-point choice reaches the editor, while the size box stops at its bottom of 8.
    EXPECT_EQ(form.FontUpDown->position(), 8);

    // Cancelling changes nothing and leaves tracking on.
    dialogs.fontAnswers.push_back([](platform::FontRequest &) { return false; });
    form.appearance().ViewMenuFontClick();
    EXPECT_EQ(ed().fontSize(), 6);
    EXPECT_TRUE(form.keys().TrackChanges().on());
}

TEST_F(EditorWindow, FontDialogOpensOnTheEditorsFontAndOkWithoutAChoiceChangesNothing)
{
    load("class A {}");
    ed().setFontSize(36); // as a 36-point choice leaves it: the size box shows 30
    form.FontUpDown->setPosition(30);
    ed().setFontColor(platform::colors::clWindowText);
    platform::FontRequest asked;
    dialogs.fontAnswers.push_back([&](platform::FontRequest &request) {
        asked = request;
        return true;
    });
    // OK on an unchanged request puts back the same family, size and colour, and leaves the page
    // unmodified.
    form.appearance().ViewMenuFontClick();
    EXPECT_EQ(asked.font.family().toStdString(), "ＭＳ ゴシック");
    EXPECT_EQ(asked.font.pointSize(), 36);
    EXPECT_EQ(asked.color, platform::colors::toQColor(platform::colors::clWindowText));
    EXPECT_EQ(ed().fontName(), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(ed().fontSize(), 36);
    EXPECT_EQ(ed().fontColor(), platform::colors::clWindowText);
    EXPECT_EQ(form.FontUpDown->position(), 30);
    EXPECT_FALSE(ed().isModified());
}

TEST_F(EditorWindow, SizeBoxChangesTheSizeWithinItsRange)
{
    load("abc");
    form.FontUpDown->setPosition(29);
    // The size box follows its range of 8 to 30. A press at either end keeps the size, and a size
    // change raises no mark.
    form.FontUpDown->click(platform::TUpDown::Button::Up);
    EXPECT_EQ(ed().fontSize(), 30);
    form.FontUpDown->click(platform::TUpDown::Button::Up);
    EXPECT_EQ(ed().fontSize(), 30);
    EXPECT_FALSE(ed().isModified());
    EXPECT_EQ(panel(1), "");

    type("x");
    form.FontUpDown->setPosition(8);
    form.FontUpDown->click(platform::TUpDown::Button::Down);
    EXPECT_EQ(ed().fontSize(), 8);
    EXPECT_TRUE(ed().isModified());
}

TEST_F(EditorWindow, ColourSchemeSwitchesBackAndForthWithoutAMark)
{
    load("abc");
    form.setPanelText(3, "");
    ed().setFontColor(255); // as chosen in the font dialog
    // Switching the scheme replaces the font colour chosen earlier and reports on panel 3. The
    // flip back restores the window and black colours.
    form.ViewMenuColor->trigger();
    EXPECT_TRUE(form.ViewMenuColor->isChecked());
    EXPECT_EQ(ed().color(), platform::colors::clNavy);
    EXPECT_EQ(ed().fontColor(), platform::colors::clYellow);
    EXPECT_EQ(panel(3), "背景色を変更しました。");
    EXPECT_FALSE(ed().isModified());
    EXPECT_EQ(panel(1), "");

    form.ViewMenuColor->trigger();
    EXPECT_FALSE(form.ViewMenuColor->isChecked());
    EXPECT_EQ(ed().color(), platform::colors::clWindow);
    EXPECT_EQ(ed().fontColor(), platform::colors::clBlack);

    type("x");
    // The scheme switch leaves an existing modification and its mark in place.
    form.ViewMenuColor->trigger();
    EXPECT_TRUE(ed().isModified());
    EXPECT_EQ(panel(1), "変更あり");
}

TEST_F(EditorWindow, TabWidthFromTheInputBox)
{
    struct Case
    {
        std::optional<std::string> answer;
        int expected;
    };
    // Any whole number, including 0 and negative ones, is taken. Text that does not parse, an
    // empty answer, trailing characters and a value out of int range all set 5. Cancel keeps the
    // previous -3.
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
        form.appearance().ViewMenuTabClick();
        EXPECT_EQ(form.keys().TabPos(), c.expected) << c.answer.value_or("(cancel)");
    }
    EXPECT_EQ(dialogs.inputTitles.back(), "タブ位置の指定");

    // The new width is used by the next Tab press, which inserts eight spaces.
    dialogs.inputAnswers.push_back("8");
    form.appearance().ViewMenuTabClick();
    load("");
    key(Qt::Key_Tab);
    EXPECT_EQ(ed().text(), std::string(8, ' '));
}
