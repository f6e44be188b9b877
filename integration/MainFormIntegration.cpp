// The main window's Tool menu commands for the JDK folder and the file association.

#include "shell/Main.h"

#include "integration/Association.h"
#include "integration/JdkSearch.h"
#include "integration/SdkLocation.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

void TMainForm::ToolMenuEnvClick()
{
    ChooseBinDir(this, BinDir, [this](const std::string &status) { setPanelText(3, status); });
}

void TMainForm::FindJdkAtStart()
{
    const auto showStatus = [this](const std::string &status) { setPanelText(3, status); };
    // The hint tells of the folder in force after start-up, as a stored one would.
    if (AdoptFoundJdk(BinDir, startupSearchPlaces(), showStatus))
        SetEnvHint();
}

void TMainForm::SetEnvHint()
{
    // Shown when the pointer rests on the item (the menu shows its items' tool tips).
    ToolMenuEnv->setToolTip(platform::toQt(EnvHintText(BinDir)));
}

void TMainForm::ToolMenuClick()
{
    const bool associated = AssociationKeyExists();
    ToolMenuSetLink->setEnabled(!associated);
    ToolMenuDelLink->setEnabled(associated);
}

void TMainForm::ToolMenuSetLinkClick()
{
    CreateAssociation(platform::folders::programFile());
    platform::messageBox(nullptr,
                         AssociationCreatedText(),
                         AssociationTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

void TMainForm::ToolMenuDelLinkClick()
{
    DeleteAssociation();
    platform::messageBox(nullptr,
                         AssociationDeletedText(),
                         AssociationTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}
