#pragma once

#include "platform/FilePath.h"

class QAction;

namespace integration {

class IntegrationHost;

// The Tool menu's environment commands: the JDK's bin folder (which the compile and run use) and
// the association of ".java" files with Quorva.
class EnvironmentCommands
{
public:
    // The menu items: the JDK folder's (whose hint tells the folder), the association's two.
    EnvironmentCommands(QAction &envItem,
                        QAction &setLinkItem,
                        QAction &delLinkItem,
                        IntegrationHost &host);

    void ToolMenuEnvClick();
    void SetEnvHint();
    // After the settings load: with no JDK folder stored, takes the one of a JDK found here.
    void FindJdkAtStart();
    // The Tool menu is opening: association or deletion, whichever makes sense, is enabled.
    void ToolMenuClick();
    void ToolMenuSetLinkClick();
    void ToolMenuDelLinkClick();

    // The JDK's bin folder; empty when not set.
    const platform::FilePath &BinDir() const { return m_binDir; }
    void setBinDir(const platform::FilePath &binDir) { m_binDir = binDir; }

private:
    QAction &m_envItem;
    QAction &m_setLinkItem;
    QAction &m_delLinkItem;
    IntegrationHost &m_host;
    platform::FilePath m_binDir;
};

} // namespace integration
