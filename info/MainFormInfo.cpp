// The main window's Help menu commands.

#include "shell/Main.h"

#include "info/About.h"
#include "info/Help.h"

void TMainForm::HelpMenuHelpClick()
{
    THelpForm::showModalOnce(nullptr);
}

void TMainForm::HelpMenuAboutClick()
{
    TAboutBox::showModalOnce(nullptr);
}
