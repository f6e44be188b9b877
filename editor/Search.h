#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace platform {
class SourceRichEd;
}

namespace editor {

class TFindDialog;

// One request of the Find or Replace window, as read from the window when it is made.
struct SearchRequest
{
    enum class Action { FindNext, Replace, ReplaceAll };

    std::string findText;    // CP932
    std::string replaceText; // CP932
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;
    Action action = Action::FindNext;

    static SearchRequest fromWindow(const TFindDialog &window);
};

// The start of the last occurrence of `what` that lies wholly before `limit`, found the way the
// editor finds upwards (forward searches in ranges ending at `limit`); -1 when there is none.
std::int64_t FindBefore(const platform::SourceRichEd &editor,
                        const SearchRequest &request,
                        std::int64_t limit);

// Selects the next occurrence after (or before) the selection, or reports that there is none.
// The editor's window becomes the active window. `owner` is the search window that asked: its
// messages belong to it, so that they stay above it.
void FindInEditor(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request);

// Replace: replaces a non-empty selection and selects the next occurrence below it.
// Replace all: after a confirmation, replaces every occurrence of the text as it stood, left to
// right and without overlaps, as one undoable change, and reports the count.
void ReplaceInEditor(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request);

} // namespace editor
