#include "integration/SdkLocation.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"

std::string BinFolderBrowserTitle(const std::string &binDir)
{
    if (binDir.empty())
        return "Java 2 SDKのbinフォルダを選んでください。"_sj;
    return "現在の設定は \""_sj + binDir + "\" です。変更する場合はフォルダを選んでください。"_sj;
}

std::string BinDirKeptStatus(const std::string &binDir)
{
    if (binDir.empty())
        return "Java 2 SDKのbinパスがないのでコンパイルできません。"_sj;
    return "Java 2 SDKのbinパスは現在 \""_sj + binDir + "\" に設定されています。"_sj;
}

std::string BinDirSetStatus(const std::string &binDir)
{
    return "Java 2 SDKのbinパスは \""_sj + binDir + "\" に設定されました。"_sj;
}

std::string BinDirResultTitle()
{
    return "設定結果"_sj;
}

std::string BinDirResultMessage(const std::string &binDir)
{
    return "Java 2 SDKのbinパスを \""_sj + binDir
           + " \"に設定しました。     \nこれでQuorvaからJava 2 SDKの利用が可能になりました。"_sj;
}

std::string EnvHintText(const std::string &binDir)
{
    if (binDir.empty())
        return "Java 2 SDKのbinパスがないのでコンパイルできません。"_sj;
    return "Java 2 SDKのbinパスは "_sj + binDir + " に設定されています。"_sj;
}

std::string BrowseBinFolder(QWidget *owner, const std::string &binDir)
{
    return platform::dialogs().browseFolder(owner, BinFolderBrowserTitle(binDir)).value_or("");
}

void ChooseBinDir(QWidget *owner,
                  std::string &binDir,
                  const std::function<void(const std::string &)> &showStatus)
{
    const std::string chosen = BrowseBinFolder(owner, binDir);
    if (chosen.empty()) {
        showStatus(BinDirKeptStatus(binDir));
        return;
    }
    binDir = chosen;
    showStatus(BinDirSetStatus(binDir));
    platform::messageBox(owner,
                         BinDirResultMessage(binDir),
                         BinDirResultTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}
