#pragma once

#include "platform/FilePath.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string>

// A throwaway home for one test program: QUORVA_HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
// XDG_DATA_HOME and XDG_RUNTIME_DIR point into it, so no test reads or writes the user's own
// files, nor reads the machine's configuration.
namespace testenv {

// Sets up the folders once per process; returns the root.
QString root();
// A fresh, empty folder under the root.
QString freshDir(const QString &name);
// Whole file as bytes / written from bytes.
std::string readFile(const QString &path);
void writeFile(const QString &path, const std::string &bytes);
// A file of the CP932 corpus in tests/data/cp932.
std::string corpus(const char *name);
// The JDK the tests are to use instead of the machine's (QUORVA_TEST_JDK, a JDK's home folder, as
// /usr/lib/jvm/java-25-openjdk-amd64), its links followed; empty when none is given.
platform::FilePath testJdk();
// The JDK's bin folder, as the user would pick it: the given test JDK's, or else where javac on
// PATH really lives; empty when there is none.
platform::FilePath jdkBinDir();

// Sets an environment variable for its own lifetime, then puts back what was there (or nothing).
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace testenv

namespace platform {
// How a test failure shows a path: its bytes.
inline void PrintTo(const FilePath &path, std::ostream *os)
{
    *os << '"' << path.native() << '"';
}
} // namespace platform

// A path from a UTF-8 literal or text (the file system's encoding).
inline platform::FilePath fp(std::string_view utf8)
{
    return platform::FilePath::fromNative(utf8);
}
