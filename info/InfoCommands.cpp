/*
 * Each Help menu command builds its window with the main window as owner, runs it modally and
 * deletes it on return.
 */
#include "info/InfoCommands.h"

#include "info/About.h"
#include "info/Help.h"

namespace info {

void HelpMenuHelpClick(QWidget *mainWindow)
{
    showModalOnce<THelpForm>(mainWindow);
}

void HelpMenuAboutClick(QWidget *mainWindow)
{
    showModalOnce<TAboutBox>(mainWindow);
}

} // namespace info
