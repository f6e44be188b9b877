#include "info/InfoCommands.h"

#include "info/About.h"
#include "info/Help.h"

namespace info {

void HelpMenuHelpClick(QWidget *mainWindow)
{
    THelpForm::showModalOnce(mainWindow);
}

void HelpMenuAboutClick(QWidget *mainWindow)
{
    TAboutBox::showModalOnce(mainWindow);
}

} // namespace info
