/*
 * Connects the Search menu and the two search windows to the editor. The menu commands open the
 * Find or Replace window, and each window's request is read from that window into a SearchRequest
 * at the moment it is made. That request is handed to FindInEditor or ReplaceInEditor with the
 * sending window as the owner of any message boxes.
 */
#include "editor/SearchCommands.h"

#include "editor/FindDialog.h"
#include "editor/Search.h"

namespace editor {

SearchCommands::SearchCommands(platform::SourceRichEd &editor, QWidget &window)
    : m_editor(editor)
    , m_window(window)
    , m_findDialog(new TFindDialog(TFindDialog::Kind::Find, &window))
    , m_replaceDialog(new TFindDialog(TFindDialog::Kind::Replace, &window))
{
    m_findDialog->setObjectName("FindDialog1");
    m_replaceDialog->setObjectName("ReplaceDialog1");
}

void SearchCommands::SearchMenuFindClick()
{
    // Match case is ticked again at every opening, whatever it was left at the last time.
    m_findDialog->setMatchCase(true);
    // Showing, raising and activating together bring a window that is already open to the front,
    // as well as opening a hidden one.
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void SearchCommands::SearchMenuReplaceClick()
{
    m_replaceDialog->setMatchCase(true);
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

void SearchCommands::FindDialog1Find(TFindDialog *sender)
{
    FindInEditor(sender, m_editor, SearchRequest::fromWindow(*sender));
}

void SearchCommands::ReplaceDialog1Replace(TFindDialog *sender)
{
    ReplaceInEditor(sender, m_editor, SearchRequest::fromWindow(*sender));
}

} // namespace editor
