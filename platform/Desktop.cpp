/*
 * Installs and removes this program as the desktop's handler for its file type, by writing a
 * desktop entry and editing mimeapps.list. installHandler builds the entry from the copy held in
 * the program's resources, with Exec and TryExec pointed at the given path. It then reads
 * mimeapps.list, puts our id first for the type under [Default Applications], writes both files
 * through files::replaceContent, and finally runs update-desktop-database. removeHandler undoes
 * these steps, keeps going past failures, and reports them. withDefault and withoutDefault edit
 * the text line by line and leave every other line as it was.
 */
#include "platform/Desktop.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

namespace platform::desktop {

namespace {

const QString kDefaultSection = QStringLiteral("[Default Applications]");

bool isSection(const QString &line)
{
    // Any line whose first non-blank character is '[' starts a group, so any other group ends the
    // [Default Applications] one for the loops below.
    return line.trimmed().startsWith(u'[');
}

// The key of a "key=value" line, or an empty text.
QString keyOf(const QString &line)
{
    // Only the first '=' splits, so "a=b=c" has the key "a". A line without '=' gives an empty
    // key, which never equals a non-empty type.
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QStringList entriesOf(const QString &line)
{
    // Everything after the first '=' is split on ';' with empty parts dropped:
    // "t=a.desktop;;b.desktop;" gives [a.desktop, b.desktop].
    return line.mid(line.indexOf(u'=') + 1).trimmed().split(u';', Qt::SkipEmptyParts);
}

// A value as the file holds it: the string escapes of the desktop entry format.
QString stringValue(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // Each character is looked at once, so a backslash added here is never escaped again: a
        // real tab becomes the two characters "\t".
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString applicationsDir()
{
    return (folders::dataHome() / "applications").toQt();
}

QString mimeAppsPath()
{
    return (folders::configHome() / "mimeapps.list").toQt();
}

QString execArgument(const QString &localPath)
{
    // The Exec key's reserved characters. A path holding any of them is double-quoted, and an
    // empty path is quoted too, so that it stays one (empty) argument.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quote = localPath.isEmpty()
                       || std::any_of(localPath.begin(), localPath.end(), [](QChar c) {
                              return reserved.contains(c);
                          });
    // First the Exec rules: quoting and %%.
    QString argument;
    for (const QChar c : localPath) {
        // '%' starts a field code in Exec, so it is doubled whether or not the argument is quoted.
        if (c == u'%')
            argument += QStringLiteral("%%");
        else if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            argument += u'\\';
            argument += c;
        } else
            argument += c;
    }
    // Example: "/home/a b/x$" has a space, so it is quoted and '$' is escaped, giving "/home/a
    // b/x\$". The string escapes below then double that backslash in the file.
    if (quote)
        argument = u'"' + argument + u'"';
    // Then the string rules of the file itself.
    return stringValue(argument);
}

QString desktopEntry(const QString &localProgramPath)
{
    // The template entry comes from Qt's resources under the same file name. Without it nothing
    // can be installed.
    QFile installed(QStringLiteral(":/") + QString::fromLatin1(kDesktopFileName));
    if (!installed.open(QIODevice::ReadOnly))
        throw Error("プログラムにデスクトップエントリが含まれていません。"_sj);
    QStringList lines = QString::fromUtf8(installed.readAll()).split(u'\n');
    // Old TryExec lines are dropped first, so only the one inserted below remains.
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("TryExec=")); });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("Exec="))) {
            // Every Exec line is rewritten, in any group. " %f" passes one file. TryExec takes
            // only string escapes, because its value is a plain path and not a command line. The
            // ++i steps past the inserted line so the loop does not look at it again.
            lines[i] = QStringLiteral("Exec=") + execArgument(localProgramPath)
                       + QStringLiteral(" %f");
            // Once the program is gone, the entry is not offered for opening files.
            lines.insert(++i, QStringLiteral("TryExec=") + stringValue(localProgramPath));
        }
    }
    return lines.join(u'\n');
}

QString withDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId)
{
    QStringList lines = mimeApps.split(u'\n');
    bool inDefaults = false;
    qsizetype sectionLine = -1;
    bool done = false;
    // Every line for the type in any [Default Applications] group is rewritten. sectionLine
    // remembers the first such group as the place to add a line when none exists.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSection(lines[i])) {
            inDefaults = lines[i].trimmed() == kDefaultSection;
            if (inDefaults && sectionLine < 0)
                sectionLine = i;
            continue;
        }
        if (!inDefaults || keyOf(lines[i]) != mimeType)
            continue;
        // Ours first; the user's other choices stay behind it as fallbacks.
        QStringList entries = entriesOf(lines[i]);
        entries.removeAll(desktopId);
        entries.prepend(desktopId);
        // Example: "text/x-java=a.desktop;ours.desktop;" becomes
        // "text/x-java=ours.desktop;a.desktop;". Spacing around '=' is not kept, and the line
        // always ends with ';'.
        lines[i] = mimeType + u'=' + entries.join(u';') + u';';
        done = true;
    }
    if (done)
        return lines.join(u'\n');
    const QString entry = mimeType + u'=' + desktopId + u';';
    if (sectionLine >= 0) {
        // The new line goes right under the group's header.
        lines.insert(sectionLine + 1, entry);
        return lines.join(u'\n');
    }
    // Without the group, it is appended. The text is given a final newline and a blank separating
    // line when it has content. "" gives "[Default Applications]\ntext/x-java=id;\n".
    QString text = mimeApps;
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    if (!text.trimmed().isEmpty())
        text += u'\n';
    return text + kDefaultSection + u'\n' + entry + u'\n';
}

QString withoutDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId)
{
    QStringList lines = mimeApps.split(u'\n');
    bool inDefaults = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSection(lines[i])) {
            inDefaults = lines[i].trimmed() == kDefaultSection;
            continue;
        }
        if (!inDefaults || keyOf(lines[i]) != mimeType)
            continue;
        QStringList entries = entriesOf(lines[i]);
        // Lines without our id are left byte for byte, so the text comes back unchanged when there
        // is nothing to remove; removeHandler relies on this to skip writing.
        if (!entries.contains(desktopId))
            continue;
        entries.removeAll(desktopId);
        if (entries.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = mimeType + u'=' + entries.join(u';') + u';';
    }
    return lines.join(u'\n');
}

namespace {

[[noreturn]] void cannotWrite(const QString &path, int error)
{
    throw Error(fromQt(QStringLiteral("ファイル %1 に書き込めません。\n").arg(path))
                + systemErrorText(error));
}

// Missing parent folders are made first. The text is stored as UTF-8.
void writeAtomically(const QString &path, const QString &text)
{
    const FilePath file = FilePath::fromQt(path);
    if (const int error = files::makeFolders(file.folder()))
        cannotWrite(path, error);
    const QByteArray bytes = text.toUtf8();
    if (const auto failure = files::replaceContent(file,
                                                   std::string_view(bytes.constData(),
                                                                    std::size_t(bytes.size()))))
        cannotWrite(path, failure->error);
}

// The file's text; empty when there is none. A file that is there but cannot be read is not
// taken for an empty one: what is written from it would lose the rest of the user's choices.
QString readText(const QString &path)
{
    std::string bytes;
    // Reading stops at a 4 MiB limit (4 << 20). A missing file is the one failure that counts as
    // empty.
    if (const auto failure = files::readContent(FilePath::fromQt(path),
                                                bytes,
                                                std::size_t(4) << 20)) {
        if (failure->error == ENOENT)
            return {};
        throw Error(fromQt(QStringLiteral("ファイル %1 を読み込めません。\n").arg(path))
                    + files::readFailureText(*failure));
    }
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The desktop's counterpart of the Windows shell's change notification; a missing or failing
// tool only delays the desktop's notice.
void updateDesktopDatabase()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    // Nothing to refresh without the tool or the applications folder.
    if (tool.isEmpty() || !QFileInfo(applicationsDir()).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {applicationsDir()});
    // The tool gets 10 seconds and is killed after that. The last wait reaps it. If it never
    // started, the waits return at once.
    if (process.waitForStarted() && !process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(1000);
}

} // namespace

void installHandler(const FilePath &program)
{
    const QString desktopId = QString::fromLatin1(kDesktopFileName);
    // The entry is written before mimeapps.list names it. If this write throws, mimeapps.list is
    // not touched.
    writeAtomically(applicationsDir() + u'/' + desktopId, desktopEntry(program.toQt()));
    const QString mimeApps = mimeAppsPath();
    writeAtomically(mimeApps,
                    withDefault(readText(mimeApps), QString::fromLatin1(kMimeType), desktopId));
    updateDesktopDatabase();
}

bool removeHandler()
{
    // Each step runs even after an earlier one failed; any failure only clears this flag. No error
    // is thrown.
    bool clean = true;
    const QString desktopId = QString::fromLatin1(kDesktopFileName);
    const QString entryPath = applicationsDir() + u'/' + desktopId;
    if (QFileInfo::exists(entryPath) && !QFile::remove(entryPath))
        clean = false;
    const QString mimeApps = mimeAppsPath();
    if (QFileInfo::exists(mimeApps)) {
        try {
            const QString before = readText(mimeApps);
            const QString after = withoutDefault(before, QString::fromLatin1(kMimeType), desktopId);
            if (after != before)
                writeAtomically(mimeApps, after);
        } catch (const Error &) {
            clean = false;
        }
    }
    updateDesktopDatabase();
    return clean;
}

} // namespace platform::desktop
