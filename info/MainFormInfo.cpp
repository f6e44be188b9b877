// The main window's Help menu commands. The windows belong to the main window they block, so
// that neither is ever minimised alone while the other waits for it.

#include "shell/Main.h"

#include "info/About.h"
#include "info/Help.h"

void TMainForm::HelpMenuHelpClick()
{
    THelpForm::showModalOnce(this);
}

void TMainForm::HelpMenuAboutClick()
{
    TAboutBox::showModalOnce(this);
}
