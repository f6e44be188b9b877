/*
 * Builds one scratch tree per process and points the home, XDG configuration, data and runtime
 * variables into it, then offers helpers over it: numbered fresh subfolders, whole-file byte reads
 * and writes, corpus files and the JDK the tests should use. root() has to run before anything
 * reads those variables, which is why the test main calls it before creating QApplication;
 * freshDir() calls root() itself, so it also builds the tree on first use.
 */
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace testenv {

QString root()
{
    // Static, so the folder lives until the process ends, and QTemporaryDir removes it when it is
    // destroyed at exit.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        // QTemporaryDir replaces the XXXXXX with random characters, so test programs running side
        // by side each get their own tree.
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quorva-test-XXXXXX");
        const QString base = dir->path();
        for (const char *sub : {"home", "config", "config-dirs", "data", "runtime"})
            QDir(base).mkpath(sub);
        // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
        QFile::setPermissions(base + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUORVA_HOME", (base + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
        // The machine's own configuration (a teacher's table in /etc/xdg) stays out of the tests.
        qputenv("XDG_CONFIG_DIRS", (base + "/config-dirs").toUtf8());
        qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toUtf8());
    }
    return dir->path();
}

QString freshDir(const QString &name)
{
    // One counter shared by every name, so repeated names still get distinct folders:
    // freshDir("warm") twice gives t1-warm, then t2-warm.
    static int counter = 0;
    const QString path = root() + "/t" + QString::number(++counter) + "-" + name;
    QDir().mkpath(path);
    return path;
}

std::string readFile(const QString &path)
{
    QFile f(path);
    // Throws rather than returning an empty string, so a missing file fails the test instead of
    // reading as empty.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray bytes = f.readAll();
    // Built with an explicit size, so NUL bytes inside the file survive.
    return std::string(bytes.constData(), bytes.size());
}

void writeFile(const QString &path, const std::string &bytes)
{
    QFile f(path);
    // Truncate, so a shorter write leaves none of the old bytes behind.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string corpus(const char *name)
{
    return readFile(QString(QUORVA_CORPUS_DIR) + "/" + name);
}

platform::FilePath testJdk()
{
    const QString home = qEnvironmentVariable("QUORVA_TEST_JDK");
    if (home.isEmpty())
        return {};
    // A folder that is not there stays as given: the tests then fail on it rather than quietly
    // use another JDK.
    const QString canonical = QFileInfo(home).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, which is why the given text is
    // kept as the fallback.
    return platform::FilePath::fromQt(canonical.isEmpty() ? home : canonical);
}

platform::FilePath jdkBinDir()
{
    if (const platform::FilePath home = testJdk(); !home.isEmpty())
        return home / "bin";
    // With no test JDK, this uses javac on PATH with its links resolved, so a /usr/bin/javac that
    // links into a JDK gives that JDK's bin folder rather than /usr/bin.
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        return {};
    return platform::FilePath::fromQt(
        QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
}

} // namespace testenv
