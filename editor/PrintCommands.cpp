/*
 * Gives Print and Print setup one shared printer, made on first use, so a setup choice carries
 * over to later prints of the run; the dialog owner and the file come from EditorHost.
 */
#include "editor/PrintCommands.h"

#include "editor/EditorHost.h"
#include "editor/Printing.h"
#include "platform/Dialogs.h"

#include <QPrinter>

namespace editor {

PrintCommands::PrintCommands(platform::SourceRichEd &editor, EditorHost &host)
    : m_editor(editor)
    , m_host(host)
{}

PrintCommands::~PrintCommands() = default;

QPrinter &PrintCommands::printer()
{
    // Created once; later calls return the same object.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PrintCommands::FileMenuPrintClick()
{
    PrintEditor(m_host.dialogOwner(), m_editor, m_host.currentPagePath(), printer());
}

void PrintCommands::FileMenuPrintSetupClick()
{
    platform::dialogs().printerSetup(m_host.dialogOwner(), printer());
}

} // namespace editor
