#pragma once

#include "documents/DocumentsHost.h"
#include "editor/EditorHost.h"
#include "integration/IntegrationHost.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/ToolchainHost.h"

#include "ui_Main.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace documents {
class FileCommands;
class Journal;
class Pages;
} // namespace documents
namespace editor {
class Appearance;
class EditCommands;
class Keys;
class PrintCommands;
class SearchCommands;
class ViewOptions;
} // namespace editor
namespace integration {
class EnvironmentCommands;
}
namespace toolchain {
class InteractionsPane;
class JavaCommands;
class TypingCheck;
} // namespace toolchain

namespace shell {

class DebugControls;
class InteractionsArea;
class StatusPanel;
class ToolchainPages;

// The main window: it builds the form (tool bar, program-type selector, tab strip over the one
// shared editor, message pane, status bar, menus), creates the subsystems, connects each
// command to its handler, and runs start-up and close in their order. The state belongs to the
// subsystems; the window lends them its status panels, its caption and its program type. The
// form is the window's own: others see its controls only through what the window lends.
class TMainForm : public QMainWindow,
                  private Ui::TMainForm,
                  private documents::DocumentsHost,
                  private editor::EditorHost,
                  private toolchain::ToolchainHost,
                  private integration::IntegrationHost
{
    Q_OBJECT

public:
    // `arguments`: the program's arguments after its name (the file system's bytes).
    explicit TMainForm(std::vector<std::string> arguments = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    documents::Pages &pages() { return *m_pages; }
    documents::FileCommands &files() { return *m_files; }
    documents::Journal &journal() { return *m_journal; }
    editor::Keys &keys() { return *m_keys; }
    editor::EditCommands &edits() { return *m_edits; }
    editor::SearchCommands &search() { return *m_search; }
    editor::Appearance &appearance() { return *m_appearance; }
    editor::PrintCommands &printing() { return *m_printing; }
    editor::ViewOptions &view() { return *m_view; }
    toolchain::JavaCommands &java() { return *m_java; }
    integration::EnvironmentCommands &environment() { return *m_environment; }
    toolchain::InteractionsPane &interactions() { return *m_interactionsPane; }
    DebugControls &debugControls() { return *m_debugControls; }
    toolchain::TypingCheck &typingCheck() { return *m_typingCheck; }

    // Status bar panels 0 to 3 (CP932).
    std::string panelText(int panel) const;
    void setPanelText(int panel, const std::string &text);

    // The program type chosen in the tool bar: 0 applet, 1 application.
    int ProgramType() const;
    // The Tool menu's item of a language of javac and java.
    QAction *languageAction(toolchain::CompilerLanguage language);

    // Start-up (called once when the window is first shown) and the close query.
    void FormShow();
    bool FormCloseQuery();
    void LoadSettings();
    void SaveSettings();
    // The file named by the program's arguments, as the main page.
    void OpenCommandLineFile(const std::vector<std::string> &arguments);

    // The editor's context menu.
    QMenu *PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The settings' side of the window (MainSettings.cpp) reads and sets its controls.
    friend class MainWindowSettings;

    void CreateStatusPanels();
    void NameControls();
    void ConnectHandlers();
    // F6: the focus goes from the editor to the message pane, when it is shown, and back.
    void SwitchPaneFocus();
    // F12: the focus goes from the editor to the interactions pane's input, shown if hidden, and
    // back.
    void SwitchInteractionsFocus();

    // What the subsystems need from the window.
    QWidget *dialogOwner() override;
    void setWindowCaption(const QString &text) override;
    void setModifiedMark(bool modified) override;
    void showCaretPosition() override;
    void setStatus(const std::string &text) override;
    void setStatus(const QString &text) override;
    void hideMessagePane() override;
    int programType() const override;
    void processMessages() override;
    void setStopEnabled(bool enabled) override;
    void bringToFront() override;
    void closeWindow() override;
    void setCaretText(const std::string &text) override;
    void setEditModeText(const std::string &text) override;
    void compile() override;
    platform::FilePath currentPagePath() const override;
    platform::FilePath binDir() const override;

    std::array<StatusPanel *, 4> m_panels{};
    std::vector<std::string> m_arguments;
    bool m_shown = false;

    // The subsystems, each built on those before it.
    std::unique_ptr<editor::EditCommands> m_edits;
    std::unique_ptr<editor::Keys> m_keys;
    std::unique_ptr<editor::SearchCommands> m_search;
    std::unique_ptr<editor::Appearance> m_appearance;
    std::unique_ptr<editor::PrintCommands> m_printing;
    std::unique_ptr<editor::ViewOptions> m_view;
    std::unique_ptr<documents::Pages> m_pages;
    std::unique_ptr<documents::FileCommands> m_files;
    std::unique_ptr<documents::Journal> m_journal;
    std::unique_ptr<integration::EnvironmentCommands> m_environment;
    std::unique_ptr<ToolchainPages> m_toolchainPages;
    std::unique_ptr<toolchain::JavaCommands> m_java;
    // The interactions pane belongs to the form (a widget of its bottom area).
    toolchain::InteractionsPane *m_interactionsPane = nullptr;
    InteractionsArea *m_interactionsArea = nullptr;
    DebugControls *m_debugControls = nullptr; // the window's child

    // Errors found while typing: the check, and the count of the errors it marked on the page
    // shown, at the status bar's right end (hidden when there are none).
    void CreateCheckPanel();
    void ConnectTypingCheck();
    void ShowCheckCount();
    std::unique_ptr<toolchain::TypingCheck> m_typingCheck;
    QLabel *m_checkPanel = nullptr;
    QMetaObject::Connection m_checkOnChange;
};

} // namespace shell
