#include "info/InfoCommands.h"

#include "info/About.h"
#include "info/Help.h"

namespace info {

void HelpMenuHelpClick()
{
    THelpForm::showModalOnce(nullptr);
}

void HelpMenuAboutClick()
{
    TAboutBox::showModalOnce(nullptr);
}

} // namespace info
