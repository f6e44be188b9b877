#include "integration/Association.h"

#include "platform/Cp932.h"
#include "platform/Desktop.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace integration {

namespace {

std::string autoFileKey(const std::string &ext)
{
    return ext + "_auto_file";
}

} // namespace

void CreateAssociation(const platform::FilePath &programPath, const std::string &ext)
{
    const std::string typeKey = autoFileKey(ext);
    const std::pair<std::string, std::string> rows[] = {
        {"." + ext, typeKey},
        {typeKey, ext + " ファイル"_sj},
        {typeKey + "\\DefaultIcon", "\"" + programPath.toText() + ",0\""},
        {typeKey + "\\shell\\open\\command", "\"" + programPath.toText() + "\" \"%1\""},
    };
    platform::TRegistry registry(platform::Hive::ClassesRoot);
    for (const auto &[key, value] : rows) {
        registry.OpenKey(key, true);
        registry.WriteString("", value);
    }
    registry.CloseKey();
    platform::desktop::installHandler(programPath);
}

bool DeleteAssociation(const std::string &ext)
{
    const std::string typeKey = autoFileKey(ext);
    {
        platform::TRegistry registry(platform::Hive::ClassesRoot);
        registry.DeleteKey("." + ext);
        const bool deleted = registry.DeleteKey(typeKey);
        registry.CloseKey();
        if (!deleted) {
            platform::TRegistry retry(platform::Hive::ClassesRoot);
            retry.DeleteKey(typeKey);
            retry.CloseKey();
        }
    }
    platform::TRegistry check(platform::Hive::ClassesRoot);
    const bool keysGone = !check.KeyExists("." + ext) && !check.KeyExists(typeKey);
    const bool handlerGone = platform::desktop::removeHandler();
    return keysGone && handlerGone;
}

bool AssociationKeyExists()
{
    return platform::TRegistry(platform::Hive::ClassesRoot).KeyExists(".java");
}

std::string AssociationTitle()
{
    return "関連付け"_sj;
}

std::string AssociationCreatedText()
{
    return "ファイルの関連付けが終了しました。\n\n\".java\" ファイルをダブルクリックして\nQuorvaを起動できるようになりました。     "_sj;
}

std::string AssociationDeletedText()
{
    return "ファイルの関連付けを削除しました。\n\n\".java\" ファイルをダブルクリックしても\nQuorvaを起動することができなくなりました。     "_sj;
}

} // namespace integration
