#pragma once

class QWidget;

// The Help menu's commands: each shows its window modally, built fresh for the showing. The
// windows belong to the main window they block, so that neither is ever minimised alone while
// the other waits for it.
namespace info {

void HelpMenuHelpClick(QWidget *mainWindow);
void HelpMenuAboutClick(QWidget *mainWindow);

} // namespace info
