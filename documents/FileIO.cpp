#include "documents/FileIO.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace documents::fileio {

namespace {

[[noreturn]] void fail(const platform::FilePath &path, const char *what, const QString &reason)
{
    throw platform::Error("ファイル \""_sj + path.toText() + "\" "_sj
                          + platform::fromQt(QString::fromUtf8(what)) + "\n"
                          + platform::fromQt(reason));
}

// Follows a chain of symbolic links to the name that finally holds the data; a dangling link
// yields the missing target, which the write then creates.
QString resolveLinks(const QString &name)
{
    QString current = name;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
}

} // namespace

std::string readWholeFile(const platform::FilePath &path)
{
    QFile file(path.toQt());
    if (!file.open(QIODevice::ReadOnly))
        fail(path, "を開けません。", file.errorString());
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            fail(path, "を読み込めません。", file.errorString());
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void writeWholeFile(const platform::FilePath &path, std::string_view bytes)
{
    const QString target = resolveLinks(path.toQt());
    const QFileInfo existing(target);
    if (existing.isDir())
        fail(path, "を作成できません。", QStringLiteral("Is a directory"));
    // A file the user made read-only is not replaced behind their back.
    if (existing.exists() && !existing.isWritable())
        fail(path, "を作成できません。", QStringLiteral("Permission denied"));

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, "を作成できません。", file.errorString());
    if (existing.exists() && !file.setPermissions(existing.permissions())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(path, "を作成できません。", reason);
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(path, "に書き込めません。", reason);
    }
    if (!file.commit())
        fail(path, "に書き込めません。", file.errorString());
}

} // namespace documents::fileio
