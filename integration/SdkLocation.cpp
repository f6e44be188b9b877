/*
 * Builds the CP932 texts for the JDK bin folder setting and runs the choice of that folder.
 * ChooseBinDir opens the browser through BrowseBinFolder, then reports either the kept folder or
 * the new one through the status callback. Only after a new folder is chosen does it also show a
 * message box.
 */
#include "integration/SdkLocation.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"

namespace integration {

std::string BinFolderBrowserTitle(const platform::FilePath &binDir)
{
    // An empty folder gets its own text, since there is no path to name.
    if (binDir.isEmpty())
        return "Java 2 SDKのbinフォルダを選んでください。"_sj;
    return "現在の設定は \""_sj + binDir.toText()
           + "\" です。変更する場合はフォルダを選んでください。"_sj;
}

std::string BinDirKeptStatus(const platform::FilePath &binDir)
{
    if (binDir.isEmpty())
        return "Java 2 SDKのbinパスがないのでコンパイルできません。"_sj;
    return "Java 2 SDKのbinパスは現在 \""_sj + binDir.toText() + "\" に設定されています。"_sj;
}

std::string BinDirSetStatus(const platform::FilePath &binDir)
{
    return "Java 2 SDKのbinパスは \""_sj + binDir.toText() + "\" に設定されました。"_sj;
}

std::string BinDirResultTitle()
{
    return "設定結果"_sj;
}

std::string BinDirResultMessage(const platform::FilePath &binDir)
{
    return "Java 2 SDKのbinパスを \""_sj + binDir.toText()
           + " \"に設定しました。     \nこれでQuorvaからJava 2 SDKの利用が可能になりました。"_sj;
}

std::string EnvHintText(const platform::FilePath &binDir)
{
    if (binDir.isEmpty())
        return "Java 2 SDKのbinパスがないのでコンパイルできません。"_sj;
    return "Java 2 SDKのbinパスは "_sj + binDir.toText() + " に設定されています。"_sj;
}

platform::FilePath BrowseBinFolder(QWidget *owner, const platform::FilePath &binDir)
{
    // A cancelled browser gives nullopt, which is mapped to an empty path; ChooseBinDir treats any
    // empty result as a cancel.
    return platform::dialogs()
        .browseFolder(owner, BinFolderBrowserTitle(binDir), binDir)
        .value_or(platform::FilePath());
}

void ChooseBinDir(QWidget *owner,
                  platform::FilePath &binDir,
                  const std::function<void(const std::string &)> &showStatus)
{
    const platform::FilePath chosen = BrowseBinFolder(owner, binDir);
    if (chosen.isEmpty()) {
        showStatus(BinDirKeptStatus(binDir));
        return;
    }
    // binDir is set before the texts are built, so the status and the message box both name the
    // new folder.
    binDir = chosen;
    showStatus(BinDirSetStatus(binDir));
    platform::messageBox(owner,
                         BinDirResultMessage(binDir),
                         BinDirResultTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

} // namespace integration
