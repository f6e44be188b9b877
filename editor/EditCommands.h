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

// Tags of the edit commands, shared by their menu items and tool buttons.
namespace editcmd {
inline constexpr int Undo = 10;
inline constexpr int Cut = 20;
inline constexpr int Copy = 30;
inline constexpr int Paste = 40;
inline constexpr int Delete = 50;
inline constexpr int SelectAll = 60;
} // namespace editcmd

// Carries out the edit command numbered `tag` on the editor; other numbers do nothing.
void DoEditCommand(int tag, platform::SourceRichEd &editor);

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

    // All sixteen items and buttons: the command is the sender's tag.
    void CommonEditClick(QObject *Sender);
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
