/*
 * Supplies the file dialogs' filters and the Save As extension rule, both numbering filters 1
 * .java, 2 .htm, 3 .html and 4 .txt. It also supplies the message and status texts that embed a
 * file's name.
 */
#include "documents/SaveRules.h"

#include "platform/Cp932.h"

namespace documents::saverules {

std::string messageTitle()
{
    return "Quorva";
}

std::string openFilter()
{
    // Entries alternate description and pattern, separated by "|". The last entry lists all four
    // patterns.
    return "ソースファイル (*.java)|*.java|"
           "HTMLファイル （*.htm;*.html）|*.htm;*.html|"
           "テキストファイル （*.txt）|*.txt|"
           "すべてのファイル (*.java;*.htm;*.html;*.txt)|*.java;*.htm;*.html;*.txt"_sj;
}

std::string saveFilter()
{
    // .htm and .html get separate entries, so the dialog's index tells saveAsName which extension
    // was chosen.
    return "ソースファイル （*.java）|*.java|"
           "HTMLファイル （*.htm）|*.htm|"
           "HTMLファイル （*.html）|*.html|"
           "テキストファイル （*.txt）|*.txt"_sj;
}

std::string saveAsName(int filterIndex,
                       std::string_view dialogName,
                       platform::paths::PathSyntax syntax)
{
    // For example, index 1 turns "a.txt" into a ".java" name. Index 0, 4 or 5 all lead to ".txt".
    switch (filterIndex) {
    case 1:
        return platform::paths::changeFileExt(dialogName, ".java", syntax);
    case 2:
        return std::string(dialogName);
    case 3:
        return platform::paths::changeFileExt(dialogName, ".html", syntax);
    default:
        return platform::paths::changeFileExt(dialogName, ".txt", syntax);
    }
}

platform::FilePath saveAsName(int filterIndex, const platform::FilePath &dialogName)
{
    return platform::FilePath::fromNative(
        saveAsName(filterIndex, dialogName.native(), platform::paths::kNative));
}

// For example, "a.html" presets 3, while "a.HTML" or "a.c" keeps the index passed in.
int presetFilterIndex(const platform::FilePath &currentName, int currentIndex)
{
    const std::string ext = currentName.extension();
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

QString saveChangesQuestion(const platform::FilePath &pageFile)
{
    return QStringLiteral("ファイル \"") + pageFile.toQt()
           + QStringLiteral("\" の内容が変更されています。     \n\n変更を保存しますか？");
}

QString fileNotFoundText(const platform::FilePath &path)
{
    return QStringLiteral("ファイル \"") + path.toQt()
           + QStringLiteral(
               "\" が見つかりません。     \nパスとファイル名が正しいか確認してください。");
}

QString openedStatus(const platform::FilePath &path)
{
    return path.toQt() + QStringLiteral(" を開きました。");
}

QString savedStatus(const platform::FilePath &path)
{
    return path.toQt() + QStringLiteral(" を保存しました。");
}

} // namespace documents::saverules
