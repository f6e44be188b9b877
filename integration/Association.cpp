/*
 * Creates and removes the association of a file extension with the program in two places. One is
 * the classes-root keys written through platform::TRegistry; the other is a desktop entry plus a
 * default-application line in the XDG mimeapps.list. The text helpers rewrite mimeapps.list line
 * by line and change only the mime type's keys inside [Default Applications] sections.
 * CreateAssociation throws on a failed write, while DeleteAssociation carries on past failures and
 * reports whether every trace is gone; both end by refreshing the desktop database.
 */
#include "integration/Association.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace association {

namespace {

// An unset, empty or relative value falls back to the path under the home folder. For example,
// XDG_DATA_HOME set to data yields home plus /.local/share, and /srv/x/ yields /srv/x after
// cleanPath.
QString xdgDir(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // XDG base directories that are relative are ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + '/' + fallbackUnderHome;
}

// Compared with each trimmed line for exact equality, so the letter case and the inner spacing of
// the header must match.
const QString kDefaultSection = QStringLiteral("[Default Applications]");

bool isSection(const QString &line)
{
    // Any line whose first non-blank character is '[' counts as a section header, which also ends
    // a default section that was open.
    return line.trimmed().startsWith(u'[');
}

// The key of a "key=value" line, or an empty text.
QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    // The key is trimmed, so a line such as "text/x-java = a;" still matches its type.
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QStringList entriesOf(const QString &line)
{
    // Takes everything after the first '=', split on ';' with empty pieces dropped: "k=a;;b;"
    // gives a and b. Callers pass only lines whose key matched, so an '=' is there.
    return line.mid(line.indexOf(u'=') + 1).trimmed().split(u';', Qt::SkipEmptyParts);
}

} // namespace

QString applicationsDir()
{
    return xdgDir("XDG_DATA_HOME", QStringLiteral(".local/share"))
           + QStringLiteral("/applications");
}

QString mimeAppsPath()
{
    return xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/mimeapps.list");
}

// Turns a path into one argument of a desktop entry's Exec key in two passes. The first pass
// applies the Exec quoting rules, and the second applies the desktop file's own string escapes.
QString execArgument(const QString &localPath)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty path is quoted too, so it still yields an argument: "".
    const bool quote = localPath.isEmpty()
                       || std::any_of(localPath.begin(), localPath.end(), [](QChar c) {
                              return reserved.contains(c);
                          });
    // First the Exec rules: quoting and %%.
    QString argument;
    for (const QChar c : localPath) {
        // A '%' is doubled whether or not the path is quoted, since Exec treats a single '%' as a
        // field code.
        if (c == u'%')
            argument += QStringLiteral("%%");
        else if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            argument += u'\\';
            argument += c;
        } else
            argument += c;
    }
    if (quote)
        argument = u'"' + argument + u'"';
    // Then the string rules of the file itself.
    QString escaped;
    // The second pass doubles every backslash, the ones the first pass added included. So the path
    // /a\b becomes "/a\\b" after quoting and "/a\\\\b" in the file.
    for (const QChar c : argument) {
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

QString desktopEntry(const QString &localProgramPath)
{
    // The template is read from the resource root under the desktop file's name, and a missing
    // resource throws instead of writing an empty entry.
    QFile installed(QStringLiteral(":/") + QString::fromLatin1(kDesktopFileName));
    if (!installed.open(QIODevice::ReadOnly))
        throw platform::Error("Quorva's desktop entry is missing from the program"_sj);
    QStringList lines = QString::fromUtf8(installed.readAll()).split(u'\n');
    for (QString &line : lines) {
        // Every line that begins with Exec= is replaced, while TryExec= and indented lines are
        // left alone. The appended %f passes the opened file.
        if (line.startsWith(QStringLiteral("Exec=")))
            line = QStringLiteral("Exec=") + execArgument(localProgramPath) + QStringLiteral(" %f");
    }
    return lines.join(u'\n');
}

// Returns mimeApps with desktopId first for mimeType. Existing lines for the type in default
// sections are rewritten; otherwise a new line goes right after the first default section's
// header, or a new section is appended.
QString withDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId)
{
    QStringList lines = mimeApps.split(u'\n');
    bool inDefaults = false;
    // This is the first [Default Applications] header, which is where a new line goes when no line
    // for the type exists yet.
    qsizetype sectionLine = -1;
    bool done = false;
    // Every matching line in every default section is rewritten, so each duplicate also gets
    // desktopId first.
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
        // Rewritten lines always end with ';'. For example, "text/x-java=a;b" becomes
        // "text/x-java=" followed by desktopId, then ";a;b;".
        lines[i] = mimeType + u'=' + entries.join(u';') + u';';
        done = true;
    }
    if (done)
        return lines.join(u'\n');
    const QString entry = mimeType + u'=' + desktopId + u';';
    if (sectionLine >= 0) {
        lines.insert(sectionLine + 1, entry);
        return lines.join(u'\n');
    }
    // No default section exists, so one is appended after a blank line that separates it from
    // earlier text. An empty or blank-only file gets the section with no separating blank line.
    QString text = mimeApps;
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    if (!text.trimmed().isEmpty())
        text += u'\n';
    return text + kDefaultSection + u'\n' + entry + u'\n';
}

// Removes desktopId from the type's lines in every default section, and deletes a line that is
// left with no entries.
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
        // Lines without desktopId keep their exact text, so the result equals the input when there
        // is nothing to remove; DeleteAssociation relies on this.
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

} // namespace association

namespace {

using namespace association;

[[noreturn]] void cannotWrite(const QString &path, int error)
{
    // The message joins the path with the system's text for the error code, and this always
    // throws.
    throw platform::Error(
        platform::fromQt(QStringLiteral("ファイル %1 に書き込めません。\n").arg(path))
        + platform::systemErrorText(error));
}

void writeAtomically(const QString &path, const QString &text)
{
    const platform::FilePath file = platform::FilePath::fromQt(path);
    // Missing parent folders are made first, and a non-zero error from that step stops before
    // anything is written.
    if (const int error = platform::files::makeFolders(file.folder()))
        cannotWrite(path, error);
    const QByteArray bytes = text.toUtf8();
    // The text is written as UTF-8 through replaceContent, and the failure's error code goes into
    // the message.
    if (const auto failure = platform::files::replaceContent(file,
                                                             std::string_view(bytes.constData(),
                                                                              std::size_t(
                                                                                  bytes.size()))))
        cannotWrite(path, failure->error);
}

QString readText(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which withDefault treats as a file with no
    // sections.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The desktop's counterpart of the shell's change notification; a missing or failing tool
// only delays the desktop's notice.
void updateDesktopDatabase()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    // The tool runs only when it is on the search path and the applications folder exists.
    if (tool.isEmpty() || !QFileInfo(applicationsDir()).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {applicationsDir()});
    // The tool gets up to 10 seconds and is then killed. The final wait gives a killed process up
    // to a second to end before QProcess goes out of scope.
    if (process.waitForStarted() && !process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(1000);
}

std::string autoFileKey(const std::string &ext)
{
    // For example, "java" gives "java_auto_file".
    return ext + "_auto_file";
}

} // namespace

void CreateAssociation(const platform::FilePath &programPath, const std::string &ext)
{
    const std::string typeKey = autoFileKey(ext);
    // Four keys each get their unnamed value. For ext java: ".java" names java_auto_file, which
    // gets a type description, the icon from the program, and an open command that quotes both the
    // program and %1.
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

    const QString localPath = programPath.toQt();
    const QString desktopId = QString::fromLatin1(kDesktopFileName);
    // The desktop entry is written before mimeapps.list names it as the default.
    writeAtomically(applicationsDir() + u'/' + desktopId, desktopEntry(localPath));
    const QString mimeApps = mimeAppsPath();
    // A missing mimeapps.list reads as empty, so it is created holding only the default section.
    writeAtomically(mimeApps,
                    withDefault(readText(mimeApps), QString::fromLatin1(kMimeType), desktopId));
    updateDesktopDatabase();
}

bool DeleteAssociation(const std::string &ext)
{
    const std::string typeKey = autoFileKey(ext);
    {
        platform::TRegistry registry(platform::Hive::ClassesRoot);
        // The result for the extension key is not checked here; the check further down decides.
        registry.DeleteKey("." + ext);
        const bool deleted = registry.DeleteKey(typeKey);
        registry.CloseKey();
        // When deleting the type key reports failure, it is tried once more through a fresh
        // registry object.
        if (!deleted) {
            platform::TRegistry retry(platform::Hive::ClassesRoot);
            retry.DeleteKey(typeKey);
            retry.CloseKey();
        }
    }
    platform::TRegistry check(platform::Hive::ClassesRoot);
    // Success is judged by the keys being absent afterwards, not by what DeleteKey returned.
    bool clean = !check.KeyExists("." + ext) && !check.KeyExists(typeKey);

    const QString desktopId = QString::fromLatin1(kDesktopFileName);
    const QString entryPath = applicationsDir() + u'/' + desktopId;
    // A desktop entry that is already absent counts as removed; only a failed removal clears the
    // flag.
    if (QFileInfo::exists(entryPath) && !QFile::remove(entryPath))
        clean = false;
    const QString mimeApps = mimeAppsPath();
    if (QFileInfo::exists(mimeApps)) {
        const QString before = readText(mimeApps);
        const QString after = withoutDefault(before, QString::fromLatin1(kMimeType), desktopId);
        // The file is rewritten only when withoutDefault changed something, so an untouched file
        // keeps its bytes.
        if (after != before) {
            try {
                writeAtomically(mimeApps, after);
            } catch (const platform::Error &) {
                clean = false;
            }
        }
    }
    updateDesktopDatabase();
    return clean;
}

bool AssociationKeyExists()
{
    // Checks the .java key only, whichever extension the other functions were given.
    return platform::TRegistry(platform::Hive::ClassesRoot).KeyExists(".java");
}

std::string AssociationTitle()
{
    // The title and the bodies of the association message boxes are converted with _sj, like the
    // other messages in these files.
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
