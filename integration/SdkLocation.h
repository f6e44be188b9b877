#pragma once

#include "platform/FilePath.h"

#include <functional>
#include <string>

class QWidget;

namespace integration {

// The SDK `bin` folder setting: its texts and the choice of the folder. Texts are CP932.

// Title of the folder browser for the current `BinDir`.
std::string BinFolderBrowserTitle(const platform::FilePath &binDir);
// Status panel 3 after the browser was cancelled (`BinDir` unchanged).
std::string BinDirKeptStatus(const platform::FilePath &binDir);
// Status panel 3 after a folder was chosen.
std::string BinDirSetStatus(const platform::FilePath &binDir);
// The "設定結果" message box after a folder was chosen.
std::string BinDirResultTitle();
std::string BinDirResultMessage(const platform::FilePath &binDir);
// Hint of `ToolMenuEnv`, set once at start-up.
std::string EnvHintText(const platform::FilePath &binDir);

// The folder browser, opened on the current folder: the chosen folder, or empty text when
// cancelled.
platform::FilePath BrowseBinFolder(QWidget *owner, const platform::FilePath &binDir);

// The whole `ToolMenuEnvClick`: asks for the folder, updates `binDir`, reports through
// `showStatus` (panel 3) and, after a choice, the result message box owned by `owner`.
void ChooseBinDir(QWidget *owner,
                  platform::FilePath &binDir,
                  const std::function<void(const std::string &)> &showStatus);

} // namespace integration
