#include "editor/EditCommands.h"

#include "platform/SourceRichEd.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>

#include <algorithm>

namespace editor {

namespace {

bool matches(const QAction *item, const QKeyCombination &key)
{
    if (item->isSeparator())
        return false;
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    Qt::Key code = key.key();
    // Shift+Tab comes as Backtab.
    if (code == Qt::Key_Backtab) {
        code = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    const QKeySequence pressed(key);
    const QKeySequence plain(QKeyCombination(modifiers, code));
    const QList<QKeySequence> shortcuts = item->shortcuts();
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&](const QKeySequence &shortcut) {
        return shortcut == pressed || shortcut == plain;
    });
}

// A menu item with this shortcut, in `menu` or its submenus.
QAction *findMenuItem(QMenu *menu, const QKeyCombination &key)
{
    for (QAction *item : menu->actions()) {
        if (QMenu *sub = item->menu()) {
            if (QAction *found = findMenuItem(sub, key))
                return found;
        } else if (matches(item, key)) {
            return item;
        }
    }
    return nullptr;
}

void setEnabled(const QList<QObject *> &controls, bool enabled)
{
    for (QObject *control : controls) {
        if (auto *item = qobject_cast<QAction *>(control))
            item->setEnabled(enabled);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setEnabled(enabled);
    }
}

} // namespace

void DoEditCommand(EditCommand command, platform::SourceRichEd &editor)
{
    switch (command) {
    case EditCommand::Undo:
        editor.undo();
        break;
    case EditCommand::Cut:
        editor.cut();
        break;
    case EditCommand::Copy:
        editor.copy();
        break;
    case EditCommand::Paste:
        if (editor.clipboardHasText())
            editor.paste();
        break;
    case EditCommand::Delete:
        editor.clearSelection();
        break;
    case EditCommand::SelectAll:
        editor.setSelStart(0);
        editor.setSelLength(-1);
        break;
    }
}

bool EditorCanUndo(const platform::SourceRichEd &editor)
{
    // Also after a save: the history goes on, and undoing back to the saved text clears the
    // modified mark again.
    return editor.canUndo();
}

bool EditorHasText(const platform::SourceRichEd &editor)
{
    // Any character, a line break included, makes a first line; only an empty text has none.
    return !editor.document()->isEmpty();
}

EditCommands::EditCommands(platform::SourceRichEd &editor,
                           EditControls controls,
                           QMenuBar &mainMenu,
                           QMenu &contextMenu)
    : m_editor(editor)
    , m_controls(std::move(controls))
    , m_mainMenu(mainMenu)
    , m_contextMenu(contextMenu)
{}

void EditCommands::CommonEditClick(EditCommand command)
{
    DoEditCommand(command, m_editor);
}

void EditCommands::EditMenuClick()
{
    UpdateEditCommands();
}

void EditCommands::SearchMenuClick()
{
    UpdateEditCommands();
}

void EditCommands::PopupMenu1Popup()
{
    UpdateEditCommands();
}

void EditCommands::UpdateEditCommands()
{
    setEnabled(m_controls.undo, EditorCanUndo(m_editor));
    setEnabled(m_controls.selection, m_editor.hasSelection());
    // The clipboard can change under us at any time: asked at each update, once for all its
    // controls (on X11 each question is a round trip to the clipboard's owner).
    setEnabled(m_controls.paste, m_editor.clipboardHasText());
    setEnabled(m_controls.text, EditorHasText(m_editor));
}

bool EditCommands::DispatchEditorShortcut(const QKeyCombination &key)
{
    for (QAction *item : m_contextMenu.actions()) {
        if (matches(item, key)) {
            // The context menu opening: whoever handles its opening refreshes the enabling.
            Q_EMIT m_contextMenu.aboutToShow();
            if (item->isEnabled())
                item->trigger();
            return true;
        }
    }
    for (QAction *top : m_mainMenu.actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        QAction *item = findMenuItem(menu, key);
        if (!item)
            continue;
        // The menu's own opening handler (the Edit, Search or Tool menu's) runs first.
        Q_EMIT menu->aboutToShow();
        bool enabled = top->isEnabled() && menu->isEnabled();
        for (QObject *up = item->parent(); enabled && up && up != menu; up = up->parent())
            if (auto *sub = qobject_cast<QMenu *>(up))
                enabled = sub->isEnabled();
        if (enabled && item->isEnabled())
            item->trigger();
        return true;
    }
    return false;
}

} // namespace editor
