#pragma once

#include "platform/FilePath.h"

#include <string>

class QPrinter;
class QWidget;

namespace platform {
class SourceRichEd;
}

namespace editor {

// Asks whether to print the editor's text (or only its selection) and prints it on `printer` as
// one job named by the file, in the editor's font and text colour. An empty editor or a page without a file does
// nothing. Throws platform::Error when there is no printer to print on.
void PrintEditor(QWidget *owner,
                 const platform::SourceRichEd &editor,
                 const platform::FilePath &file,
                 QPrinter &printer);

} // namespace editor
