#pragma once

#include <QList>

class QAbstractButton;
class QAction;
class QKeyCombination;
class QMenu;
class QMenuBar;
class QObject;

namespace platform {
class SourceRichEd;
}

namespace editor {

// The six edit commands, each run from an Edit menu item, a context menu item and, but for
// Delete and Select All, a tool button.
enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// Carries out `command` on the editor.
void DoEditCommand(EditCommand command, platform::SourceRichEd &editor);

// The editor's state the edit commands are enabled from. Each question costs no pass over the
// text, so it can be asked after every keystroke.
bool EditorCanUndo(const platform::SourceRichEd &editor); // the page has a change to undo
bool EditorHasText(const platform::SourceRichEd &editor); // at least one line

// The controls the edit commands are enabled on, each list holding the menu items and tool
// buttons of one condition.
struct EditControls
{
    QList<QObject *> undo;      // enabled when the editor can undo a change
    QList<QObject *> selection; // cut, copy, delete: when something is selected
    QList<QObject *> paste;     // when the clipboard holds text
    QList<QObject *> text;      // select all, find, replace: when the editor holds text
};

// The six edit commands from the Edit menu, the context menu and the tool bar, their enabling,
// and the menu shortcuts pressed in the editor.
class EditCommands
{
public:
    // `mainMenu` and `contextMenu` hold the items whose shortcuts the editor hands on.
    EditCommands(platform::SourceRichEd &editor,
                 EditControls controls,
                 QMenuBar &mainMenu,
                 QMenu &contextMenu);

    // What each of the sixteen items and buttons runs.
    void CommonEditClick(EditCommand command);
    void EditMenuClick();
    void SearchMenuClick();
    void PopupMenu1Popup();
    void UpdateEditCommands();
    // A key pressed in the editor that is a menu shortcut: the menus above the item open first
    // (their handlers refresh the enabling), then an enabled item runs; true when a menu took
    // the key, enabled or not.
    bool DispatchEditorShortcut(const QKeyCombination &key);

private:
    platform::SourceRichEd &m_editor;
    EditControls m_controls;
    QMenuBar &m_mainMenu;
    QMenu &m_contextMenu;
};

} // namespace editor
