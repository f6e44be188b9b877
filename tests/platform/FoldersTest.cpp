/*
 * Checks where the program's folders come from. Home, configuration and runtime folders are read
 * from the environment the test setup provides, and the helper folder follows an override
 * variable. privateTempDirIn takes a runtime folder only when it is a real 0700 directory.
 * Otherwise it creates or reuses a folder under base named after the uid, moving on to -1, -2 and
 * so on past a symlink, a plain file or a folder open to others. It returns an empty string when
 * no candidate belongs to the requested uid. modeOf and makeDir are small POSIX helpers for
 * setting up and inspecting these folders.
 */
#include "platform/Folders.h"
#include "platform/Cp932.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::folders;

namespace {

unsigned modeOf(const std::string &path)
{
    struct stat st;
    // lstat reports a symlink's own mode rather than its target's. Only the permission bits are
    // kept, and 0 means the path does not exist.
    return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

std::string makeDir(const std::string &path, mode_t mode)
{
    ::mkdir(path.c_str(), 0700);
    ::chmod(path.c_str(), mode);
    return path;
}

} // namespace

TEST(Folders, UserFoldersComeFromTheEnvironment)
{
    const QString root = testenv::root();
    // Every folder ends in a slash and lies under the test environment's own root.
    EXPECT_EQ(quorvaHome(), fp((root + "/home/").toStdString()));
    EXPECT_EQ(configDir(), fp((root + "/config/quorva/").toStdString()));
    EXPECT_EQ(privateTempDir(), fp((root + "/runtime/").toStdString()));
    // Relies on the name of the test executable itself.
    EXPECT_TRUE(programFile().native().ends_with("/test_platform"));
}

TEST(Folders, RelativeFoldersInTheEnvironmentAreTakenAgainstTheCurrentFolder)
{
    const QString dir = testenv::freshDir("relative-home");
    const QString previous = QDir::currentPath();
    const QByteArray home = qgetenv("QUORVA_HOME"), runtime = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir::setCurrent(dir));
    qputenv("QUORVA_HOME", "relhome");
    qputenv("XDG_RUNTIME_DIR", "relruntime");
    // A relative home is resolved against the current folder at the time of the call.
    EXPECT_EQ(quorvaHome(), fp((QDir::currentPath() + "/relhome/").toStdString()));
    // A relative runtime folder is not one the user set up: the private /tmp folder is used.
    EXPECT_TRUE(privateTempDir().isAbsolute());
    EXPECT_NE(privateTempDir().native().find("/quorva-"), std::string::npos);
    // The saved environment is restored so that later tests see the original folders.
    qputenv("QUORVA_HOME", home);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QDir::setCurrent(previous);
}

TEST(Folders, HelperFolderCanBeOverridden)
{
    const QString dir = testenv::freshDir("helpers");
    qputenv("QUORVA_HELPER_DIR", dir.toUtf8());
    EXPECT_EQ(helperDir(), fp((dir + "/").toStdString()));
    qunsetenv("QUORVA_HELPER_DIR");
    // Without the override the helper folder is still a folder path ending in a slash.
    EXPECT_TRUE(helperDir().native().ends_with("/"));
}

TEST(Folders, RuntimeFolderIsUsedOnlyWhenPrivate)
{
    const std::string base = testenv::freshDir("tmpbase").toStdString();
    const unsigned uid = getuid();
    const std::string runtime = makeDir(base + "/runtime", 0700);
    // A 0700 runtime folder is used as it is, with a slash added.
    EXPECT_EQ(privateTempDirIn(runtime, base, uid), runtime + "/");

    ::chmod(runtime.c_str(), 0755);
    // Once the runtime folder is open to others (0755), the fallback under base is used instead,
    // named after the uid.
    EXPECT_EQ(privateTempDirIn(runtime, base, uid), base + "/quorva-" + std::to_string(uid) + "/");

    const std::string linked = base + "/runtime-link";
    const std::string target = makeDir(base + "/private", 0700);
    ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
    // A symlink is refused as the runtime folder even though its target is private.
    EXPECT_NE(privateTempDirIn(linked, base, uid), linked + "/");
}

TEST(Folders, SharedTempFolderIsCreatedPrivate)
{
    const std::string base = testenv::freshDir("fresh").toStdString();
    const unsigned uid = getuid();
    const std::string expected = base + "/quorva-" + std::to_string(uid);
    // Under this umask, a folder created with mkdir's mode alone would lose its owner write and
    // search bits. The 0700 expected below therefore requires the mode to be set explicitly.
    const mode_t oldMask = ::umask(0277); // a umask that would leave the folder unusable
    const std::string dir = privateTempDirIn("", base, uid);
    ::umask(oldMask);
    EXPECT_EQ(dir, expected + "/");
    EXPECT_EQ(modeOf(expected), 0700u);
    // A second call finds the folder already there and owned by this user, and returns the same
    // path.
    EXPECT_EQ(privateTempDirIn("", base, uid), expected + "/"); // reused when it is ours
}

TEST(Folders, UnsafeTempFoldersAreRefused)
{
    const unsigned uid = getuid();
    const std::string stem = "/quorva-" + std::to_string(uid);
    {
        SCOPED_TRACE("a planted symlink");
        const std::string base = testenv::freshDir("symlink").toStdString();
        const std::string target = makeDir(base + "/elsewhere", 0700);
        ASSERT_EQ(::symlink(target.c_str(), (base + stem).c_str()), 0);
        // The planted link is skipped, not followed: a -1 folder is made instead, and the link's
        // target stays empty.
        EXPECT_EQ(privateTempDirIn("", base, uid), base + stem + "-1/");
        EXPECT_TRUE(QDir(QString::fromStdString(target)).isEmpty());
    }
    {
        SCOPED_TRACE("open to others");
        const std::string base = testenv::freshDir("mode").toStdString();
        makeDir(base + stem, 0777);
        makeDir(base + stem + "-1", 0750);
        // A 0777 folder and a 0750 folder are both skipped, so any group or other bit disqualifies
        // an existing folder and the result is -2.
        EXPECT_EQ(privateTempDirIn("", base, uid), base + stem + "-2/");
        // A rejected folder's mode is never tightened; it is left as it was found.
        EXPECT_EQ(modeOf(base + stem), 0777u); // left alone
    }
    {
        SCOPED_TRACE("a plain file in the way");
        const std::string base = testenv::freshDir("file").toStdString();
        testenv::writeFile(QString::fromStdString(base + stem), "x");
        // A plain file with the folder's name is stepped over in the same way as a bad folder.
        EXPECT_EQ(privateTempDirIn("", base, uid), base + stem + "-1/");
    }
    {
        SCOPED_TRACE("owned by someone else");
        const std::string base = testenv::freshDir("owner").toStdString();
        // Every folder this user can create belongs to this user, not to the one asked for.
        EXPECT_EQ(privateTempDirIn("", base, uid + 1), "");
    }
}

// A teacher's explanations in the machine's /etc/xdg would change what the tests see: every
// configuration folder a test reads is one of its own.
TEST(TestHome, NoConfigurationOfTheMachineReachesATest)
{
    // Every generic config location, the system-wide ones included, must lie under the test root.
    const QString root = testenv::root() + "/";
    for (const QString &dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        EXPECT_TRUE(dir.startsWith(root)) << dir.toStdString();
}
