#include "Folders.h"

#include "Cp932.h"

#include <QCoreApplication>
#include <QFile>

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

std::string quorvaHome()
{
    std::string home = env("QUORVA_HOME");
    if (home.empty())
        home = withSlash(homeDir()) + "Quorva";
    return cp932::fromLocal(withSlash(home));
}

std::string configDir()
{
    std::string base = env("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/')
        base = withSlash(homeDir()) + ".config";
    return cp932::fromLocal(withSlash(base) + "quorva/");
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

std::string privateTempDir()
{
    std::string dir = privateTempDirIn(env("XDG_RUNTIME_DIR"), "/tmp", getuid());
    if (dir.empty()) {
        // No safe folder under /tmp: one inside the user's configuration folder, never a shared one.
        const std::string config = cp932::toLocal(configDir());
        ::mkdir(config.c_str(), 0700);
        dir = config + "tmp/";
        makePrivate(config + "tmp", getuid());
    }
    return cp932::fromLocal(dir);
}

std::string helperDir()
{
    const std::string overridden = env("QUORVA_HELPER_DIR");
    if (!overridden.empty())
        return cp932::fromLocal(withSlash(overridden));
    // Beside the program in a build tree; in libexec beside an installed program, wherever the
    // installation was put; then the configured places.
    const QString programDir = QCoreApplication::applicationDirPath();
    std::string candidates[] = {QFile::encodeName(programDir + "/helpers").toStdString(),
                                QFile::encodeName(programDir + "/../libexec/quorva").toStdString(),
                                QUORVA_HELPER_INSTALL_DIR,
                                QUORVA_HELPER_BUILD_DIR};
    for (const std::string &dir : candidates) {
        if (isDir(dir))
            return cp932::fromLocal(withSlash(dir));
    }
    return cp932::fromLocal(withSlash(QUORVA_HELPER_INSTALL_DIR));
}

std::string programFile()
{
    const QByteArray local = QFile::encodeName(QCoreApplication::applicationFilePath());
    return cp932::fromLocal(std::string_view(local.constData(), std::size_t(local.size())));
}

} // namespace platform::folders
