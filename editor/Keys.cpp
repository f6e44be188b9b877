/*
 * Turns the editor's key and change events into edits and panel updates: KeyRules supplies the
 * texts and counts, EditorHost shows them and compiles, and every change or caret move refreshes
 * EditCommands. Setting a key to 0 swallows it, so the editor does not insert it.
 */
#include "editor/Keys.h"

#include "editor/EditCommands.h"
#include "editor/EditorHost.h"
#include "editor/KeyRules.h"
#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

#include <algorithm>

namespace editor {

namespace {

// Spaces one Tab may insert: a huge tab width would otherwise exhaust memory.
constexpr int MaxTabSpaces = 4096;

} // namespace

Keys::Keys(platform::SourceRichEd &editor, EditCommands &commands, EditorHost &host)
    : m_editor(editor)
    , m_commands(commands)
    , m_host(host)
{}

void Keys::SourceRichEdKeyDown(int &key)
{
    if (key == platform::vk::F9)
        m_host.compile();
    const std::string mode = InsertModeText(key, m_insertMode);
    if (!mode.empty()) {
        m_host.setEditModeText(mode);
        m_insertMode = !m_insertMode;
    }
}

void Keys::SourceRichEdKeyPress(char &key)
{
    if (key == '\r') {
        const int line = m_editor.lineFromChar(m_editor.selStart());
        // The indent comes from the line holding the selection start, and it replaces the
        // selection.
        m_editor.replaceSel(IndentAfterEnter(m_editor.lineText(line)));
        key = 0;
    }
    if (key == '\t') {
        // Capped at MaxTabSpaces; a tab width of 0 or less inserts nothing but still swallows the
        // Tab.
        m_editor.replaceSel(MakeSpaces(std::min<int>(m_tabPos, MaxTabSpaces)));
        key = 0;
    }
    if (key == '}' && OutdentClosingBrace())
        key = 0;
}

bool Keys::OutdentClosingBrace()
{
    // In overwrite mode the brace is typed as usual.
    if (m_editor.overwriteMode())
        return false;
    const std::int64_t start = m_editor.selStart();
    const std::int64_t end = start + m_editor.selLength();
    const int line = m_editor.lineFromChar(start);
    const std::int64_t lineStart = m_editor.lineIndex(line);
    const std::string before = m_editor.lineText(line).substr(0, std::size_t(start - lineStart));
    const std::size_t step = OutdentStep(before, m_tabPos);
    if (step == 0)
        return false;
    // One change, so that one Undo gives back the blanks and takes the brace away.
    m_editor.setSelStart(start - std::int64_t(step));
    // Example: the caret follows 8 spaces, tabPos is 5 and nothing is selected; the range grows 5
    // back and "}" replaces it, leaving 3 spaces before the brace.
    m_editor.setSelLength(end - start + std::int64_t(step));
    m_editor.replaceSel("}");
    return true;
}

void Keys::SourceRichEdChange()
{
    // The mark only goes up while tracking is on; the status text is cleared on every change
    // either way.
    if (m_tracking.on() && m_editor.isModified())
        m_host.setModifiedMark(true);
    m_host.setStatus("");
    m_commands.UpdateEditCommands();
}

void Keys::SourceRichEdModifiedChange()
{
    // Unlike a change, this can lower the mark as well as raise it.
    if (m_tracking.on())
        m_host.setModifiedMark(m_editor.isModified());
}

void Keys::SourceRichEdSelectionChange()
{
    m_host.setCaretText(CaretPosText(m_editor));
    m_commands.UpdateEditCommands();
}

} // namespace editor
