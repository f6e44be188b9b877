#pragma once

namespace platform {
class SourceRichEd;
}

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
bool EditorCanUndo(const platform::SourceRichEd &editor); // undo possible and text modified
bool EditorHasText(const platform::SourceRichEd &editor); // at least one line
