/*
 * Binds the View menu's check items to the editor's display switches. Each click handler reads its
 * item's current check state and passes it to the matching editor setter, so the same handlers
 * serve for a click and for reapplying saved states. The constructor installs a Java scanner with
 * two palettes and then applies all five items.
 */
#include "editor/ViewOptions.h"

#include "editor/JavaSyntax.h"
#include "platform/SourceRichEd.h"

#include <QAction>

#include <memory>

namespace editor {

ViewOptions::ViewOptions(platform::SourceRichEd &editor, ViewItems items)
    : m_editor(editor)
    , m_items(items)
{
    m_editor.setColouring(std::make_shared<JavaScanner>(), WhitePalette(), NavyPalette());
    // This runs from the constructor, so every pointer in ViewItems must already be non-null; each
    // handler dereferences its item.
    ShowCheckedItems();
}

void ViewOptions::ViewMenuLineNumbersClick()
{
    m_editor.setLineNumbersShown(m_items.lineNumbers->isChecked());
}

void ViewOptions::ViewMenuSyntaxColorClick()
{
    m_editor.setColouringShown(m_items.colouring->isChecked());
}

void ViewOptions::ViewMenuBracketsClick()
{
    m_editor.setBracketsMatched(m_items.brackets->isChecked());
}

void ViewOptions::ViewMenuCaretLineClick()
{
    m_editor.setCaretLineShown(m_items.caretLine->isChecked());
}

void ViewOptions::ViewMenuErrorMarksClick()
{
    m_editor.setErrorMarksShown(m_items.errorMarks->isChecked());
}

void ViewOptions::ShowCheckedItems()
{
    ViewMenuLineNumbersClick();
    ViewMenuSyntaxColorClick();
    ViewMenuBracketsClick();
    ViewMenuCaretLineClick();
    ViewMenuErrorMarksClick();
}

} // namespace editor
