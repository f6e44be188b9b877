#pragma once

#include <memory>

class QPrinter;

namespace platform {
class SourceRichEd;
}

namespace editor {

class EditorHost;

// Print and Print setup: the printer chosen in Print setup is the one the prints of this run go
// to.
class PrintCommands
{
public:
    PrintCommands(platform::SourceRichEd &editor, EditorHost &host);
    ~PrintCommands();

    void FileMenuPrintClick();
    void FileMenuPrintSetupClick();

    QPrinter &printer();

private:
    platform::SourceRichEd &m_editor;
    EditorHost &m_host;
    std::unique_ptr<QPrinter> m_printer; // made at the first use: finding printers takes time
};

} // namespace editor
