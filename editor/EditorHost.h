#pragma once

#include "platform/FilePath.h"

#include <string>

class QWidget;

namespace editor {

// What the editor's commands need from the window around them. Texts are CP932.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual QWidget *dialogOwner() = 0;                        // owner of the dialogs and messages
    virtual void setCaretText(const std::string &text) = 0;    // status panel 0
    virtual void setModifiedMark(bool modified) = 0;           // status panel 1
    virtual void setEditModeText(const std::string &text) = 0; // status panel 2
    virtual void setStatus(const std::string &text) = 0;       // status panel 3
    // F9 with Shift, Ctrl or Alt in the editor: the Compile command.
    virtual void compile() = 0;
    // The file of the page in the editor, which names a print job.
    virtual platform::FilePath currentPagePath() const = 0;
};

} // namespace editor
