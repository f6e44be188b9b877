#pragma once

#include <QString>

#include <string>

class QWidget;

namespace documents {

// What the pages and the file commands need from the window around them.
class DocumentsHost
{
public:
    virtual ~DocumentsHost() = default;

    virtual QWidget *dialogOwner() = 0; // owner of the dialogs, questions and warnings
    virtual void setWindowCaption(const QString &text) = 0;
    virtual void setModifiedMark(bool modified) = 0; // status panel 1
    virtual void showCaretPosition() = 0;            // status panel 0, from the editor
    // Status panel 3: a report that names a file, with the name as it is.
    virtual void setStatus(const QString &text) = 0;
    virtual void hideMessagePane() = 0;
    virtual int programType() const = 0; // 0 applet; anything else application
    virtual void processMessages() = 0;  // lets pending window messages run
    virtual void closeWindow() = 0;
};

} // namespace documents
