#pragma once

#include "editor/ChangeTracking.h"

#include <cstdint>

namespace platform {
class SourceRichEd;
}

namespace editor {

class EditCommands;
class EditorHost;

// The editor's keyboard behaviour and the status panels that follow it: Enter indents like the
// line above, Tab inserts TabPos blanks, a "}" that starts a line takes one indent step back,
// Insert switches the mode shown, F9 with a modifier compiles; the caret position, the modified
// mark and the mode follow every change.
class Keys
{
public:
    Keys(platform::SourceRichEd &editor, EditCommands &commands, EditorHost &host);

    void SourceRichEdKeyDown(int &key);
    void SourceRichEdKeyPress(char &key);
    void SourceRichEdChange();
    void SourceRichEdSelectionChange();
    // The page's modified flag changed: undoing back to the saved text clears the mark, redoing
    // raises it again.
    void SourceRichEdModifiedChange();

    // The editing mode panel 2 shows; true = insert.
    bool InsertMode() const { return m_insertMode; }
    void setInsertMode(bool insert) { m_insertMode = insert; }
    // Blanks one Tab inserts.
    std::int32_t TabPos() const { return m_tabPos; }
    void setTabPos(std::int32_t tabPos) { m_tabPos = tabPos; }
    ChangeTracking &TrackChanges() { return m_tracking; }

private:
    // A "}" typed where only blanks precede it on its line replaces the last indent step of
    // them; false when it is typed anywhere else.
    bool OutdentClosingBrace();

    platform::SourceRichEd &m_editor;
    EditCommands &m_commands;
    EditorHost &m_host;
    bool m_insertMode = false;
    std::int32_t m_tabPos = 5;
    ChangeTracking m_tracking;
};

} // namespace editor
