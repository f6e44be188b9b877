/*
 * Runs the Tool menu's JDK-folder and association commands for a window that supplies the menu
 * items and an IntegrationHost. The JDK folder lives in m_binDir. The folder browser or the
 * start-up search may fill it, and SetEnvHint copies it into the env item's tool tip.
 * ToolMenuClick reads the store each time the menu opens to decide which association item is
 * enabled.
 */
#include "integration/EnvironmentCommands.h"

#include "integration/Association.h"
#include "integration/IntegrationHost.h"
#include "integration/JdkSearch.h"
#include "integration/SdkLocation.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

#include <QAction>

namespace integration {

// Keeps references only, so the three actions and the host must outlive this object.
EnvironmentCommands::EnvironmentCommands(QAction &envItem,
                                         QAction &setLinkItem,
                                         QAction &delLinkItem,
                                         IntegrationHost &host)
    : m_envItem(envItem)
    , m_setLinkItem(setLinkItem)
    , m_delLinkItem(delLinkItem)
    , m_host(host)
{}

void EnvironmentCommands::ToolMenuEnvClick()
{
    ChooseBinDir(m_host.dialogOwner(), m_binDir, [this](const std::string &status) {
        m_host.setStatus(status);
    });
}

void EnvironmentCommands::FindJdkAtStart()
{
    const auto showStatus = [this](const std::string &status) { m_host.setStatus(status); };
    // The hint tells of the folder in force after start-up, as a stored one would.
    if (AdoptFoundJdk(m_binDir, startupSearchPlaces(), showStatus))
        SetEnvHint();
}

void EnvironmentCommands::SetEnvHint()
{
    // Shown when the pointer rests on the item (the menu shows its items' tool tips).
    m_envItem.setToolTip(platform::toQt(EnvHintText(m_binDir)));
}

void EnvironmentCommands::ToolMenuClick()
{
    // Only the key's presence counts, whoever wrote it, so exactly one of the two items is
    // enabled.
    const bool associated = AssociationKeyExists();
    m_setLinkItem.setEnabled(!associated);
    m_delLinkItem.setEnabled(associated);
}

void EnvironmentCommands::ToolMenuSetLinkClick()
{
    // When CreateAssociation throws platform::Error, the message box is never reached and the
    // error leaves this method.
    CreateAssociation(platform::folders::programFile());
    platform::messageBox(nullptr,
                         AssociationCreatedText(),
                         AssociationTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

void EnvironmentCommands::ToolMenuDelLinkClick()
{
    DeleteAssociation();
    platform::messageBox(nullptr,
                         AssociationDeletedText(),
                         AssociationTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

} // namespace integration
