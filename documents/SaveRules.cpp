#include "documents/SaveRules.h"

#include "platform/Cp932.h"

namespace documents::saverules {

std::string messageTitle()
{
    return "Quorva";
}

std::string openFilter()
{
    return "ソースファイル (*.java)|*.java|"
           "HTMLファイル （*.htm;*.html）|*.htm;*.html|"
           "テキストファイル （*.txt）|*.txt|"
           "すべてのファイル (*.java;*.htm;*.html;*.txt)|*.java;*.htm;*.html;*.txt"_sj;
}

std::string saveFilter()
{
    return "ソースファイル （*.java）|*.java|"
           "HTMLファイル （*.htm）|*.htm|"
           "HTMLファイル （*.html）|*.html|"
           "テキストファイル （*.txt）|*.txt"_sj;
}

std::string saveAsName(int filterIndex, std::string_view dialogName, std::string_view separators)
{
    switch (filterIndex) {
    case 1:
        return platform::paths::changeFileExt(dialogName, ".java", separators);
    case 2:
        return std::string(dialogName);
    case 3:
        return platform::paths::changeFileExt(dialogName, ".html", separators);
    default:
        return platform::paths::changeFileExt(dialogName, ".txt", separators);
    }
}

int presetFilterIndex(std::string_view currentName, int currentIndex, std::string_view separators)
{
    const std::string ext = platform::paths::extractFileExt(currentName, separators);
    if (ext == ".java")
        return 1;
    if (ext == ".htm")
        return 2;
    if (ext == ".html")
        return 3;
    if (ext == ".txt")
        return 4;
    return currentIndex;
}

std::string saveChangesQuestion(std::string_view pageFile)
{
    return "ファイル \""_sj + std::string(pageFile)
           + "\" の内容が変更されています。     \n\n変更を保存しますか？"_sj;
}

std::string fileNotFoundText(std::string_view path)
{
    return "ファイル \""_sj + std::string(path)
           + "\" が見つかりません。     \nパスとファイル名が正しいか確認してください。"_sj;
}

std::string openedStatus(std::string_view path)
{
    return std::string(path) + " を開きました。"_sj;
}

std::string savedStatus(std::string_view path)
{
    return std::string(path) + " を保存しました。"_sj;
}

} // namespace documents::saverules
