// TEMPORARY: definitions for handlers whose subsystem has not landed yet, so that the main window
// links while the subsystems are built in parallel. Each subsystem deletes its entries here.
#include "shell/Main.h"

#include "editor/FindDialog.h"
#include "editor/KeyRules.h"

// editor
std::string CaretPosText(const platform::SourceRichEd &) { return "       1:   1"; }
std::string InsertModeText(int, bool) { return {}; }
std::string MakeSpaces(int) { return {}; }
std::string IndentAfterEnter(const std::string &) { return {}; }
TFindDialog::TFindDialog(Kind, QWidget *parent) : QDialog(parent) {}
void TMainForm::SourceRichEdKeyDown(int &) {}
void TMainForm::SourceRichEdKeyPress(char &) {}
void TMainForm::SourceRichEdChange() {}
void TMainForm::SourceRichEdSelectionChange() {}
void TMainForm::CommonEditClick(QObject *) {}
void TMainForm::EditMenuClick() {}
void TMainForm::SearchMenuClick() {}
void TMainForm::PopupMenu1Popup() {}
void TMainForm::UpdateEditCommands() {}
void TMainForm::SearchMenuFindClick() {}
void TMainForm::SearchMenuReplaceClick() {}
void TMainForm::FindDialog1Find(TFindDialog *) {}
void TMainForm::ReplaceDialog1Replace(TFindDialog *) {}
void TMainForm::ViewMenuFontClick() {}
void TMainForm::FontUpDownClick() {}
void TMainForm::ViewMenuColorClick() {}
void TMainForm::ViewMenuTabClick() {}
void TMainForm::FileMenuPrintClick() {}
void TMainForm::FileMenuPrintSetupClick() {}
bool TMainForm::DispatchEditorShortcut(const QKeyCombination &) { return false; }

