/*
 * Tests the main window's edit commands end to end on a shown window: which menu items, context
 * items and tool buttons are enabled, that each runs its own command, how menu shortcuts take
 * editor keys, and how the find and replace windows work on the editor. The fixture focuses the
 * editor and puts "clip" on the clipboard. load() sets text with change tracking off, so each case
 * starts unmodified. Message boxes come from ScriptedDialogs, whose queued answers each test sets
 * before the command that asks.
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
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace editor;

using platform::MsgResult;

namespace {

// A real main window, shown on the offscreen platform, with the editor focused: the edit
// commands' menu items, tool buttons and shortcuts, and the search windows.
class EditorWindow : public ::testing::Test
{
protected:
    EditorWindow()
    {
        // The window is shown and events are processed before it is activated, so the editor can
        // take focus and receive key clicks.
        form.show();
        QApplication::processEvents();
        form.activateWindow();
        ed().setFocus();
        // Every test starts with "clip" on the clipboard, which the expected outcomes rely on.
        QApplication::clipboard()->setText("clip");
    }

    platform::SourceRichEd &ed() { return *form.SourceRichEd; }

    // A page as it is after being loaded: unmodified, no mark.
    void load(const std::string &text)
    {
        // With tracking off while the text is set, the load raises no modified mark; panel 1 is
        // then cleared in case it held one.
        form.keys().TrackChanges().set(false);
        ed().setText(text);
        form.keys().TrackChanges().set(true);
        form.setPanelText(1, "");
        // Focus goes back to the editor for the key clicks that follow.
        ed().setFocus();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form.SourceRichEd, k, modifiers);
    }
    void type(const char *text) { QTest::keyClicks(form.SourceRichEd, text); }

    std::string panel(int i) { return utf8(form.panelText(i)); }

    // The selection is set as start and then length, the length counted from start.
    void select(std::int64_t start, std::int64_t length)
    {
        ed().setSelStart(start);
        ed().setSelLength(length);
    }

    // Declared before form, so the scripted dialogs are built before the window and destroyed
    // after it.
    ScriptedDialogs dialogs;
    testenv::MainWindow form;
};

void setClipboardImage()
{
    // setMimeData takes ownership of data, so it is not deleted here; the clipboard then holds an
    // image but no text, which disables Paste.
    auto *data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

namespace {

struct Enabling
{
    // One flag per group of controls: undo, selection commands, paste, and commands that need
    // text.
    bool undo, selection, paste, text;
    bool operator==(const Enabling &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Enabling &e)
{
    return out << "undo " << e.undo << " selection " << e.selection << " paste " << e.paste
               << " text " << e.text;
}

// The snapshot of all eighteen controls, checked to agree within each group.
Enabling enabling(testenv::MainWindow &form)
{
    // Every state in a group must match the first one, each mismatch failing the test, and the
    // first is returned as the group's state.
    auto same = [](std::initializer_list<bool> states) {
        const bool first = *states.begin();
        for (bool s : states)
            EXPECT_EQ(s, first);
        return first;
    };
    // The groups are undo with 3 controls; cut, copy and delete with 8, there being no delete
    // button; paste with 3; and select-all, find and replace with 4.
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
    // An empty page enables only Paste, because the clipboard holds text.
    load("");
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, false}));

    load("x"); // one line without a line break counts
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, true}));
    // A lone line break also counts as text.
    load("\r\n");
    EXPECT_EQ(enabling(form), (Enabling{false, false, true, true}));

    load("abc");
    type("d");
    EXPECT_EQ(enabling(form), (Enabling{true, false, true, true}));
    ed().setModified(false); // as after a save: the change can still be undone
    form.edits().UpdateEditCommands();
    EXPECT_EQ(enabling(form), (Enabling{true, false, true, true}));

    select(1, 2);
    EXPECT_EQ(enabling(form), (Enabling{true, true, true, true}));

    // An image on the clipboard disables Paste once the edit menu refreshes on opening; text
    // enables it again when the context menu opens.
    setClipboardImage();
    form.edits().EditMenuClick();
    EXPECT_EQ(enabling(form), (Enabling{true, true, false, true}));
    QApplication::clipboard()->setText("t");
    form.edits().PopupMenu1Popup();
    EXPECT_EQ(enabling(form), (Enabling{true, true, true, true}));
}

TEST_F(EditorWindow, EditCommands)
{
    load("hello world");
    select(0, 5);
    // From "hello world" with "hello" selected: copy, cut, paste at the end, delete the first
    // blank, then one undo brings the blank back.
    form.edits().CommonEditClick(EditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    form.edits().CommonEditClick(EditCommand::Cut);
    EXPECT_EQ(ed().text(), " world");
    EXPECT_EQ(panel(1), "変更あり");
    select(6, 0);
    form.edits().CommonEditClick(EditCommand::Paste);
    EXPECT_EQ(ed().text(), " worldhello");
    select(0, 1);
    form.edits().CommonEditClick(EditCommand::Delete);
    EXPECT_EQ(ed().text(), "worldhello");
    form.edits().CommonEditClick(EditCommand::Undo);
    EXPECT_EQ(ed().text(), " worldhello");

    load("ab\r\ncd");
    form.edits().CommonEditClick(EditCommand::SelectAll);
    EXPECT_EQ(ed().selStart(), 0);
    EXPECT_EQ(ed().selLength(), 6);

    setClipboardImage();
    select(0, 0);
    form.edits().CommonEditClick(EditCommand::Paste);
    // Pasting from an image-only clipboard leaves the text alone.
    EXPECT_EQ(ed().text(), "ab\r\ncd");
}

// Each menu item, context menu item and tool button runs its own command: from one state
// (a change to undo, "hello" selected, "clip" on the clipboard) the six commands each leave
// another text, clipboard and selection.
TEST_F(EditorWindow, EachEditControlRunsItsCommand)
{
    struct Outcome
    {
        std::string text;
        QString clipboard;
        std::int64_t selLength;
    };
    // Results from "hello world!" with "hello" selected and "clip" on the clipboard: Undo removes
    // the typed "!", Paste replaces "hello" with "clip", and SelectAll selects all 12 characters.
    const std::map<EditCommand, Outcome> outcomes = {
        {EditCommand::Undo, {"hello world", "clip", 0}},
        {EditCommand::Cut, {" world!", "hello", 0}},
        {EditCommand::Copy, {"hello world!", "hello", 5}},
        {EditCommand::Paste, {"clip world!", "clip", 0}},
        {EditCommand::Delete, {" world!", "clip", 0}},
        {EditCommand::SelectAll, {"hello world!", "clip", 12}},
    };
    // Delete and SelectAll have no tool button, so there are sixteen controls.
    const std::pair<QObject *, EditCommand> controls[] = {
        {form.EditMenuUndo, EditCommand::Undo},
        {form.UndoItem, EditCommand::Undo},
        {form.UndoButton, EditCommand::Undo},
        {form.EditMenuCut, EditCommand::Cut},
        {form.CutItem, EditCommand::Cut},
        {form.CutButton, EditCommand::Cut},
        {form.EditMenuCopy, EditCommand::Copy},
        {form.CopyItem, EditCommand::Copy},
        {form.CopyButton, EditCommand::Copy},
        {form.EditMenuPaste, EditCommand::Paste},
        {form.PasteItem, EditCommand::Paste},
        {form.PasteButton, EditCommand::Paste},
        {form.EditMenuDel, EditCommand::Delete},
        {form.DelItem, EditCommand::Delete},
        {form.EditMenuSelAll, EditCommand::SelectAll},
        {form.SelAllItem, EditCommand::SelectAll},
    };
    for (const auto &[control, command] : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        load("hello world");
        // Typing "!" at the end makes the one change that Undo can take back.
        select(11, 0);
        type("!");
        select(0, 5);
        QApplication::clipboard()->setText("clip");
        // Refreshes the controls for this state; a disabled action or button would not run its
        // command.
        form.edits().UpdateEditCommands();
        // Menu and context items are actions and are triggered; anything else is a tool button and
        // is clicked.
        if (auto *item = qobject_cast<QAction *>(control))
            item->trigger();
        else
            qobject_cast<QToolButton *>(control)->click();
        const Outcome &expected = outcomes.at(command);
        EXPECT_EQ(ed().text(), expected.text);
        EXPECT_EQ(QApplication::clipboard()->text(), expected.clipboard);
        EXPECT_EQ(ed().selLength(), expected.selLength);
    }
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
    ed().setModified(false); // as after a save
    // Ctrl+Z still undoes after the modified flag is cleared.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "abc");

    // The clipboard is asked when the key comes, not at the last refresh.
    load("abc");
    // The refresh sees an image and disables Paste, yet the text put on the clipboard after it is
    // still pasted.
    setClipboardImage();
    form.edits().UpdateEditCommands();
    QApplication::clipboard()->setText("P");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "Pabc");
    setClipboardImage();
    // With only an image on the clipboard again, Ctrl+V inserts nothing.
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "Pabc");

    select(0, 2);
    // With a selection, Ctrl+Delete deletes it: taking "Pa" out of "Pabc" leaves "bc".
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "bc");
}

TEST_F(EditorWindow, ShortcutDispatchTakesMenuKeysOnly)
{
    load("abc");
    // taken reports whether DispatchEditorShortcut used the key for a menu command.
    auto taken = [&](QKeyCombination k) { return form.edits().DispatchEditorShortcut(k); };
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_F4)); // closes (empties) the main page
    dialogs.messageAnswers = {MsgResult::OK};  // so F9's Run finds no code to compile
    EXPECT_TRUE(taken(QKeyCombination(Qt::Key_F9)));
    EXPECT_EQ(dialogs.messages.back().title, "コードエラー");
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(taken(Qt::CTRL | Qt::Key_C));
    // Ctrl+A, Shift+F8 and keys without a modifier are not taken.
    EXPECT_FALSE(taken(Qt::CTRL | Qt::Key_A));
    dialogs.messageAnswers = {MsgResult::OK}; // Shift+F9 is the debug run's, which finds no JDK
    EXPECT_TRUE(taken(Qt::SHIFT | Qt::Key_F9));
    EXPECT_FALSE(taken(Qt::SHIFT | Qt::Key_F8));
    EXPECT_FALSE(taken(QKeyCombination(Qt::Key_A)));
    EXPECT_FALSE(taken(QKeyCombination(Qt::Key_Insert)));
}

TEST_F(EditorWindow, CtrlFOpensTheFindWindowOnlyWithText)
{
    // With no text, Ctrl+F does not open the find window.
    load("");
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(form.search().FindDialog1()->isVisible());

    load("Foo foo");
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form.search().FindDialog1()->isVisible());
    // Match case is on when the window opens.
    EXPECT_TRUE(form.search().FindDialog1()->matchCase());

    form.search().FindDialog1()->setMatchCase(false);
    form.search().FindDialog1()->setFindText("foo");
    form.search().FindDialog1()->hide();
    form.search().SearchMenuFindClick();
    EXPECT_TRUE(form.search().FindDialog1()->matchCase()); // on again at each opening
    EXPECT_EQ(form.search().FindDialog1()->findText(), "foo");

    // Match case is on again, so FindNext passes "Foo" and selects "foo" at offset 4; panel 0 then
    // shows column 8, one past the selection's end at 7.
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
    // The first answer, Yes, goes to the replace-all question, and the second, OK, to the count
    // message.
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    form.search().ReplaceDialog1()->request(TFindDialog::Action::ReplaceAll);
    EXPECT_EQ(ed().text(), "long int a; long int b;");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The count message reports both replacements.
    EXPECT_EQ(dialogs.messages[1].text, "2 個の項目を置換しました。     ");
    for (const auto &message : dialogs.messages)
        EXPECT_EQ(message.owner, form.search().ReplaceDialog1()); // above the window that asked
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_TRUE(form.EditMenuUndo->isEnabled());
    // One Ctrl+Z undoes both replacements together.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed().text(), "int a; int b;");
}
