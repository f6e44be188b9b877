#pragma once

class QWidget;

namespace platform {
class SourceRichEd;
}

namespace editor {

class TFindDialog;

// Find and Replace in the page in the editor, from the two modeless search windows; both live as
// long as the main window and keep their texts and options between openings.
class SearchCommands
{
public:
    // The windows belong to `window`, the main window.
    SearchCommands(platform::SourceRichEd &editor, QWidget &window);

    void SearchMenuFindClick();
    void SearchMenuReplaceClick();
    // A request of the Find or Replace window; its results and questions belong to that window.
    void FindDialog1Find(TFindDialog *sender);
    void ReplaceDialog1Replace(TFindDialog *sender);

    TFindDialog *FindDialog1() const { return m_findDialog; }
    TFindDialog *ReplaceDialog1() const { return m_replaceDialog; }

private:
    platform::SourceRichEd &m_editor;
    QWidget &m_window;
    TFindDialog *m_findDialog;    // owned by the window, as a window of its own
    TFindDialog *m_replaceDialog; // likewise
};

} // namespace editor
