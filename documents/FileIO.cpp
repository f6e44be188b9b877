#include "documents/FileIO.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace documents::fileio {

namespace {

[[noreturn]] void fail(std::string_view path, const char *what, int error)
{
    throw platform::Error("ファイル \""_sj + std::string(path) + "\" "_sj
                          + platform::fromQt(QString::fromUtf8(what)) + "\n"
                          + platform::systemErrorText(error));
}

} // namespace

QString localName(std::string_view path)
{
    return QFile::decodeName(QByteArray::fromStdString(platform::cp932::toLocal(path)));
}

std::string absolutePath(std::string_view path)
{
    if (path.empty())
        return {};
    const QString absolute = QFileInfo(localName(path)).absoluteFilePath();
    return platform::cp932::fromLocal(QFile::encodeName(absolute).toStdString());
}

std::string readWholeFile(std::string_view path)
{
    std::string bytes;
    if (const auto failure = platform::files::readContent(localName(path), bytes)) {
        fail(path,
             failure->step == platform::files::Failure::Step::Open ? "を開けません。"
                                                                   : "を読み込めません。",
             failure->error);
    }
    return bytes;
}

void writeWholeFile(std::string_view path, std::string_view bytes)
{
    const QString target = platform::files::resolveLinks(localName(path));
    const QFileInfo existing(target);
    // A file the user made read-only is not replaced behind their back.
    if (existing.exists() && !existing.isDir() && !existing.isWritable())
        fail(path, "を作成できません。", EACCES);
    if (const auto failure = platform::files::replaceContent(target, bytes)) {
        fail(path,
             failure->step == platform::files::Failure::Step::Create ? "を作成できません。"
                                                                     : "に書き込めません。",
             failure->error);
    }
}

} // namespace documents::fileio
