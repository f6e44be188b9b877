/*
 * Records what the documents and editor code tells the window in public fields that a test reads
 * afterwards. These are the caption, the four status panels (0 caret position, 1 modified mark, 2
 * edit mode, 3 status), the status text, whether the message pane was hidden, and how often
 * closing and compiling were asked for. programType() returns whatever the test put in `type`.
 * processMessages() runs pending Qt events, so posted work finishes before the next assertion.
 */
#pragma once

#include "documents/DocumentsHost.h"
#include "editor/EditorHost.h"
#include "editor/KeyRules.h"
#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"

#include <QCoreApplication>
#include <QWidget>

#include <array>

// The window around the documents and the editor, as far as they ask anything of it: it keeps
// the caption and the status panels they write and the program type they read.
class FakeWindow : public documents::DocumentsHost, public editor::EditorHost
{
public:
    explicit FakeWindow(QWidget &widget, const platform::SourceRichEd &editor)
        : m_widget(widget)
        , m_editor(editor)
    {}

    QWidget *dialogOwner() override { return &m_widget; }
    void setWindowCaption(const QString &text) override { caption = text; }
    void setModifiedMark(bool modified) override
    {
        // An unmodified page clears panel 1 to an empty string instead of writing a second mark.
        panels[1] = modified ? "変更あり"_sj : std::string();
    }
    void showCaretPosition() override { panels[0] = editor::CaretPosText(m_editor); }
    // Both overloads keep panel 3 and `status` equal, converting the text with platform::toQt or
    // platform::fromQt.
    void setStatus(const std::string &text) override
    {
        panels[3] = text;
        status = platform::toQt(text);
    }
    void setStatus(const QString &text) override
    {
        panels[3] = platform::fromQt(text);
        status = text;
    }
    void hideMessagePane() override { paneHidden = true; }
    int programType() const override { return type; }
    void processMessages() override { QCoreApplication::processEvents(); }
    void closeWindow() override { ++closeRequests; }
    void setCaretText(const std::string &text) override { panels[0] = text; }
    void setEditModeText(const std::string &text) override { panels[2] = text; }
    void compile() override { ++compileRequests; }
    platform::FilePath currentPagePath() const override { return {}; }

    QString caption;
    QString status; // panel 3 as shown
    std::array<std::string, 4> panels{"       1:   1", "", "挿入"_sj, ""};
    bool paneHidden = false;
    int type = 0; // 0 applet, 1 application
    int closeRequests = 0;
    int compileRequests = 0;

private:
    QWidget &m_widget;
    const platform::SourceRichEd &m_editor;
};
