#include "platform/Folders.h"

#include "platform/Cp932.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::folders {

namespace {

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

std::string homeDir()
{
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return home.empty() ? std::string("/") : home;
}

bool isDir(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A real folder (not a symlink) of `uid` that nobody else can enter.
bool isPrivate(const std::string &path, unsigned uid)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
           && (st.st_mode & 07777) == 0700;
}

bool makePrivate(const std::string &path, unsigned uid)
{
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken the owner's rights; the folder is new, so it is ours to fix.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid)
            ::chmod(path.c_str(), 0700);
    }
    return isPrivate(path, uid);
}

} // namespace

FilePath quorvaHome()
{
    std::string home = env("QUORVA_HOME");
    if (home.empty())
        home = withSlash(homeDir()) + "Quorva";
    return FilePath::fromNative(withSlash(home)).absolute();
}

namespace {

// An XDG base folder: QStandardPaths' answer, except that a relative value in the environment
// is ignored as the XDG base directory rules say (QStandardPaths would take it as it stands).
FilePath xdgHome(const char *variable, QStandardPaths::StandardLocation location, const char *under)
{
    const std::string value = env(variable);
    if (!value.empty() && value.front() != '/')
        return FilePath::fromNative(withSlash(homeDir()) + under + "/");
    return FilePath::fromQt(QStandardPaths::writableLocation(location)) / "";
}

} // namespace

FilePath configHome()
{
    return xdgHome("XDG_CONFIG_HOME", QStandardPaths::GenericConfigLocation, ".config");
}

FilePath dataHome()
{
    return xdgHome("XDG_DATA_HOME", QStandardPaths::GenericDataLocation, ".local/share");
}

FilePath configDir()
{
    return configHome() / "quorva/";
}

std::string privateTempDirIn(const std::string &runtimeDir, const std::string &base, unsigned uid)
{
    if (!runtimeDir.empty() && isPrivate(runtimeDir, uid))
        return withSlash(runtimeDir);
    const std::string stem = withSlash(base) + "quorva-" + std::to_string(uid);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        if (makePrivate(path, uid))
            return path + "/";
    }
    return {};
}

FilePath privateTempDir()
{
    std::string runtime = env("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() != '/')
        runtime.clear();
    std::string dir = privateTempDirIn(runtime, "/tmp", getuid());
    if (dir.empty()) {
        // No safe folder under /tmp: one inside the user's configuration folder, never a shared one.
        const std::string config = configDir().native();
        ::mkdir(config.c_str(), 0700);
        dir = config + "tmp/";
        makePrivate(config + "tmp", getuid());
    }
    return FilePath::fromNative(dir);
}

FilePath helperDir()
{
    const std::string overridden = env("QUORVA_HELPER_DIR");
    if (!overridden.empty())
        return FilePath::fromNative(withSlash(overridden)).absolute();
    // Beside the program in a build tree; in share beside an installed program, wherever the
    // installation was put; then the configured places.
    const QString programDir = QCoreApplication::applicationDirPath();
    std::string candidates[] = {QFile::encodeName(programDir + "/helpers").toStdString(),
                                QFile::encodeName(programDir + "/../share/quorva").toStdString(),
                                QUORVA_HELPER_INSTALL_DIR,
                                QUORVA_HELPER_BUILD_DIR};
    for (const std::string &dir : candidates) {
        if (isDir(dir))
            return FilePath::fromNative(withSlash(dir));
    }
    return FilePath::fromNative(withSlash(QUORVA_HELPER_INSTALL_DIR));
}

FilePath programFile()
{
    return FilePath::fromQt(QCoreApplication::applicationFilePath());
}

} // namespace platform::folders
