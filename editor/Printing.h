#pragma once

#include <string>

class QPrinter;
class QWidget;

namespace platform {
class SourceRichEd;
}

// Asks whether to print the editor's text (or only its selection) and prints it on `printer` as
// one job named `title`, in the editor's font and text colour. An empty editor or title does
// nothing. Throws platform::Error when there is no printer to print on.
void PrintEditor(QWidget *owner,
                 const platform::SourceRichEd &editor,
                 const std::string &title,
                 QPrinter &printer);
