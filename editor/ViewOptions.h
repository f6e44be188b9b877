#pragma once

class QAction;

namespace platform {
class SourceRichEd;
}

namespace editor {

// The View menu's items that switch, each by its check mark, what the editor shows besides the
// text.
struct ViewItems
{
    QAction *lineNumbers = nullptr; // the line numbers in the margin
    QAction *colouring = nullptr;   // Java's colours
    QAction *brackets = nullptr;    // the partner of a bracket beside the caret
    QAction *caretLine = nullptr;   // the caret line's highlight
    QAction *errorMarks = nullptr;  // the marks of lines with compile errors
};

// Gives the editor Java's colours in the white and navy schemes and shows what the View menu's
// check marks ask for.
class ViewOptions
{
public:
    ViewOptions(platform::SourceRichEd &editor, ViewItems items);

    void ViewMenuLineNumbersClick();
    void ViewMenuSyntaxColorClick();
    void ViewMenuBracketsClick();
    void ViewMenuCaretLineClick();
    void ViewMenuErrorMarksClick();
    // Every item's check mark, as the settings set them.
    void ShowCheckedItems();

    const ViewItems &items() const { return m_items; }

private:
    platform::SourceRichEd &m_editor;
    ViewItems m_items;
};

} // namespace editor
