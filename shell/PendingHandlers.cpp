// TEMPORARY: definitions for handlers whose subsystem has not landed yet, so that the main window
// links while the subsystems are built in parallel. Each subsystem deletes its entries here.
#include "shell/Main.h"

#include "documents/FileIO.h"
#include "documents/SubFileHistory.h"
#include "editor/FindDialog.h"
#include "editor/KeyRules.h"
#include "shell/PathHelpers.h"
#include "toolchain/Compile.h"

// documents
std::string ReadWholeFile(const std::string &) { return {}; }
// Keeps none of its arguments, so nothing is ever added to the menu.
TSubFileHistory::TSubFileHistory(int, const std::string &, QMenu *, std::function<void(const std::string &)>) {}
TSubFileHistory::~TSubFileHistory() {}
// Adding, removing and clearing entries change nothing.
void TSubFileHistory::AddFile(const std::string &) {}
void TSubFileHistory::RemoveFile(const std::string &) {}
void TSubFileHistory::ClearAll() {}
// Each File menu handler down to ViewMenuClearHisClick returns at once, or returns a fixed value.
void TMainForm::FileMenuNewClick() {}
void TMainForm::FileMenuOpenClick() {}
void TMainForm::FileMenuSaveClick() {}
void TMainForm::FileMenuSaveAsClick() {}
void TMainForm::FileMenuSaveAllClick() {}
void TMainForm::FileMenuCloseClick() {}
void TMainForm::FileMenuCloseAllClick() {}
// Always returns true, so any caller that checks it goes on.
bool TMainForm::AskSaveChanges() { return true; }
void TMainForm::SaveOrCloseAll(bool) {}
void TMainForm::OpenFileIntoPage(const std::string &) {}
void TMainForm::OpenCommandLineFile(const std::vector<std::string> &) {}
void TMainForm::ViewMenuClearHisClick() {}

// shell
std::string ExpandLongPath(std::string_view path) { return std::string(path); }
// A fixed folder with its trailing slash, whatever the user. Unlike shell::GetTempFolder, it
// returns a std::string in the global namespace.
std::string GetTempFolder() { return "/tmp/"; }
// Loading and saving open no registry key and change no control.
void TMainForm::LoadSettings() {}
void TMainForm::SaveSettings() {}

// toolchain
TCompileForm *CompileForm = nullptr;
// The dialog gets only its parent, and CompileForm above stays null.
TCompileForm::TCompileForm(QWidget *parent) : QDialog(parent) {}
void TMainForm::ToolMenuCompileClick() {}
void TMainForm::ToolMenuDoClick() {}
// Always reports that nothing can be compiled, so a caller that checks it goes no further.
bool TMainForm::CanCompile() { return false; }
void TMainForm::CompileAndRun(bool) {}
void TMainForm::ParseCompilerMessage(const std::string &) {}
void TMainForm::GoToCompilerMessage(MessageMode) {}
void TMainForm::CompileListBoxDblClick() {}
void TMainForm::CompileListBoxMouseMove(const QPoint &) {}
void TMainForm::DeleteRunFiles() {}

// integration
void TMainForm::ToolMenuEnvClick() {}
// Each integration and help handler returns without acting.
void TMainForm::SetEnvHint() {}
void TMainForm::ToolMenuClick() {}
void TMainForm::ToolMenuSetLinkClick() {}
void TMainForm::ToolMenuDelLinkClick() {}

// info
void TMainForm::HelpMenuHelpClick() {}
void TMainForm::HelpMenuAboutClick() {}
