#pragma once

#include "platform/FilePath.h"

#include "ui_Main.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPrinter;
class QTextDocument;
class TCompileForm;
class TSubFileHistory;
class TFindDialog;

inline constexpr int MaxPages = 32;

// Modes of GoToCompilerMessage.
enum class MessageMode { FirstError, SelectedItem };

// The main window: tool bar, program-type selector, pages over the one shared editor, message
// pane and status bar; it owns the state every subsystem shares. Its handlers for a subsystem
// are implemented in that subsystem's folder.
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT

public:
    // `arguments`: the program's arguments after its name (the file system's bytes).
    explicit TMainForm(std::vector<std::string> arguments = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Shared fields (texts are CP932; paths are the file system's own bytes).
    platform::FilePath WorkDir;
    platform::FilePath UntitledPath;
    platform::FilePath BatchPath;
    platform::FilePath PifPath;
    std::string RetFile;
    platform::FilePath BinDir;
    bool InsertMode = false;
    std::int32_t UnitCounter = 0;
    platform::FilePath ErrorFile;
    std::int32_t ErrorLine = 0;
    std::int32_t TabPos = 5;
    std::int32_t HintItem = -1;
    bool TrackChanges = false;
    std::unique_ptr<TSubFileHistory> History;
    platform::FilePath CurrentFile;
    platform::FilePath CurrentDir;
    platform::FilePath HtmlFile;
    // The open and save dialogs keep their filter index from one use to the next.
    int OpenDialogFilterIndex = 1;
    int SaveDialogFilterIndex = 1;

    // The page slots. Each page keeps its own document (with its own undo history); the slot's
    // lines are read from it.
    std::array<QTextDocument *, MaxPages> PageDocument{};
    std::array<platform::FilePath, MaxPages> PageFile;
    std::array<bool, MaxPages> PageModified{};
    std::array<std::int32_t, MaxPages> PageCaretCol{};
    std::array<std::int32_t, MaxPages> PageCaretLine{};
    std::array<std::int32_t, MaxPages> PageTopLine{};
    std::vector<std::string> PageLines(int page) const;
    bool PageHasText(int page) const; // at least one line, an empty one counting

    // The hidden label holding the path of the page in the editor.
    platform::FilePath fileLabel() const;
    void setFileLabel(const platform::FilePath &path);

    // Status bar panels 0 to 3.
    std::string panelText(int panel) const;
    void setPanelText(int panel, const std::string &text);

    int ProgramType() const;

    // The printer of this run (Print setup changes it).
    QPrinter &printer();

    // Start-up (called once when the window is first shown) and the close query.
    void FormShow();
    bool FormCloseQuery();

    // Pages.
    void StorePage();
    void RestorePage();
    bool AddPage(const platform::FilePath &path, bool load);
    void ClosePage();
    void ShiftPageSlots(int k);
    void ResetMainPage();
    void ShowFileCaption(const platform::FilePath &path);
    void TabControl1Changing();
    void TabControl1Change();
    // Refuses with a warning when a 33rd page would be created.
    bool CanAddPage();

    // File commands.
    void FileMenuNewClick();
    void FileMenuOpenClick();
    void FileMenuSaveClick();
    void FileMenuSaveAsClick();
    void FileMenuSaveAllClick();
    void FileMenuCloseClick();
    void FileMenuCloseAllClick();
    void FileMenuExitClick();
    bool AskSaveChanges();
    void SaveOrCloseAll(bool keepPages);
    void OpenFileIntoPage(const platform::FilePath &path);
    void OpenCommandLineFile(const std::vector<std::string> &arguments);
    void ViewMenuClearHisClick();

    // Settings.
    void LoadSettings();
    void SaveSettings();

    // Editor.
    void SourceRichEdKeyDown(int &key);
    void SourceRichEdKeyPress(char &key);
    void SourceRichEdChange();
    void SourceRichEdSelectionChange();
    void CommonEditClick(QObject *Sender);
    void EditMenuClick();
    void SearchMenuClick();
    void PopupMenu1Popup();
    void UpdateEditCommands();
    void SearchMenuFindClick();
    void SearchMenuReplaceClick();
    void FindDialog1Find(TFindDialog *sender);
    void ReplaceDialog1Replace(TFindDialog *sender);
    void ViewMenuFontClick();
    void FontUpDownClick();
    void ViewMenuColorClick();
    void ViewMenuTabClick();
    void FileMenuPrintClick();
    void FileMenuPrintSetupClick();
    // Menu shortcuts pressed in the editor: true when a menu item took the key.
    bool DispatchEditorShortcut(const QKeyCombination &key);

    // Java toolchain.
    void ToolMenuCompileClick();
    void ToolMenuDoClick();
    bool CanCompile();
    void CompileAndRun(bool run);
    void ParseCompilerMessage(const std::string &text);
    void GoToCompilerMessage(MessageMode mode);
    void CompileListBoxDblClick();
    void CompileListBoxMouseMove(const QPoint &position);
    void DeleteRunFiles();

    // Environment integration.
    void ToolMenuEnvClick();
    void SetEnvHint();
    // After the settings load: with no JDK folder stored, takes the one of a JDK found here.
    void FindJdkAtStart();
    void ToolMenuClick();
    void ToolMenuSetLinkClick();
    void ToolMenuDelLinkClick();

    // Information windows.
    void HelpMenuHelpClick();
    void HelpMenuAboutClick();

    TFindDialog *FindDialog1 = nullptr;
    TFindDialog *ReplaceDialog1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // Selects a tab from program code: like a Windows tab control, this raises no change event.
    void SelectTab(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ConnectHandlers();
    void CreateStatusPanels();
    // Lets pending window messages run (ProcessMessages).
    void ProcessMessages();

    std::array<QLabel *, 4> m_panels{};
    std::unique_ptr<QPrinter> m_printer;
    bool m_shown = false;
    std::vector<std::string> m_arguments;
};

// The one main window of the process (MainForm).
extern TMainForm *MainForm;
