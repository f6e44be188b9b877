#include "documents/FileIO.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "tests/support/Faults.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace documents;

namespace {

using documents::fileio::readWholeFile;
using documents::fileio::writeWholeFile;

platform::FilePath filePath(const QString &name)
{
    return platform::FilePath::fromQt(name);
}

// The error names the file it is about.
template<typename F>
void expectErrorNaming(const platform::FilePath &path, F &&action)
{
    try {
        action();
        ADD_FAILURE() << "no error for " << path.native();
    } catch (const platform::Error &e) {
        EXPECT_NE(std::string(e.what()).find(path.toText()), std::string::npos) << e.what();
    }
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

using faults::SmallTmpfs;

TEST(FileIO, ReadsEveryByteAndWritesThemBack)
{
    const QString dir = testenv::freshDir("io");
    // A name with characters CP932 cannot hold is the file system's own.
    const platform::FilePath path = filePath(dir + "/ソース café한국.java");
    // Not valid CP932 (a lone lead byte, an unassigned byte), a NUL and bare breaks.
    const std::string bytes = std::string("\x81 \xff\x80\x83\x5c\0\r\n\r", 10);
    writeWholeFile(path, bytes);
    EXPECT_EQ(testenv::readFile(dir + "/ソース café한국.java"), bytes);
    EXPECT_EQ(readWholeFile(path), bytes);
    EXPECT_EQ(entries(dir), QStringList{"ソース café한국.java"}) << "no temporary file left behind";
}

TEST(FileIO, ReadingAMissingOrUnreadableFileNamesIt)
{
    const QString dir = testenv::freshDir("io");
    const platform::FilePath missing = filePath(dir + "/missing.java");
    expectErrorNaming(missing, [&] { readWholeFile(missing); });
    const platform::FilePath folder = filePath(dir);
    expectErrorNaming(folder, [&] { readWholeFile(folder); });
}

TEST(FileIO, ANewFileGetsTheUsualPermissionsAnOldOneKeepsItsOwn)
{
    const QString dir = testenv::freshDir("io");
    const mode_t mask = ::umask(022);
    writeWholeFile(filePath(dir + "/new.java"), "x");
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/new.java").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    for (const mode_t mode : {0600u, 0640u, 0755u}) {
        const QByteArray name = QFile::encodeName(dir + "/old.java");
        testenv::writeFile(dir + "/old.java", "old");
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        writeWholeFile(filePath(dir + "/old.java"), "new");
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(testenv::readFile(dir + "/old.java"), "new");
    }
    ::umask(mask);
}

TEST(FileIO, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    const QString dir = testenv::freshDir("io");
    QDir(dir).mkpath("real");
    testenv::writeFile(dir + "/real/Hello.java", "old");
    // A relative link in another folder, and a link to that link.
    ASSERT_EQ(::symlink("real/Hello.java", QFile::encodeName(dir + "/link.java").constData()), 0);
    ASSERT_EQ(::symlink("link.java", QFile::encodeName(dir + "/link2.java").constData()), 0);

    writeWholeFile(filePath(dir + "/link2.java"), "new");
    EXPECT_TRUE(QFileInfo(dir + "/link.java").isSymLink());
    EXPECT_TRUE(QFileInfo(dir + "/link2.java").isSymLink());
    EXPECT_EQ(testenv::readFile(dir + "/real/Hello.java"), "new");
    EXPECT_EQ(entries(dir + "/real"), QStringList{"Hello.java"});
}

TEST(FileIO, ANameThatCannotBeCreatedFailsAndNamesIt)
{
    const QString dir = testenv::freshDir("io");
    testenv::writeFile(dir + "/plain", "x");
    const platform::FilePath underFile = filePath(dir + "/plain/Hello.java");
    expectErrorNaming(underFile, [&] { writeWholeFile(underFile, "x"); });
    const platform::FilePath folder = filePath(dir);
    expectErrorNaming(folder, [&] { writeWholeFile(folder, "x"); });
    EXPECT_EQ(testenv::readFile(dir + "/plain"), "x");
}

TEST(FileIO, AReadOnlyFileIsNotReplaced)
{
    const QString dir = testenv::freshDir("io");
    testenv::writeFile(dir + "/Hello.java", "old content");
    const QByteArray name = QFile::encodeName(dir + "/Hello.java");
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    if (::access(name.constData(), W_OK) == 0)
        GTEST_SKIP() << "this user may write any file";
    const platform::FilePath path = filePath(dir + "/Hello.java");
    expectErrorNaming(path, [&] { writeWholeFile(path, "new content"); });
    EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), "old content");
}

TEST(FileIO, AReadOnlyFolderLeavesTheOldFileUntouched)
{
    const QString dir = testenv::freshDir("io-ro");
    SmallTmpfs tmpfs(dir);
    testenv::writeFile(dir + "/Hello.java", "old content");
    const QByteArray name = QFile::encodeName(dir);
    if (tmpfs.mounted) {
        ASSERT_TRUE(tmpfs.makeReadOnly());
    } else {
        ASSERT_EQ(::chmod(name.constData(), 0555), 0);
        if (::access(name.constData(), W_OK) == 0)
            GTEST_SKIP() << "cannot make a folder read-only for this user";
    }
    const platform::FilePath path = filePath(dir + "/Hello.java");
    expectErrorNaming(path, [&] { writeWholeFile(path, "new content"); });
    EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), "old content");
    EXPECT_EQ(entries(dir), QStringList{"Hello.java"});
    if (!tmpfs.mounted)
        ::chmod(name.constData(), 0755);
}

TEST(FileIO, AFullDiskLeavesTheOldFileUntouched)
{
    const QString dir = testenv::freshDir("io-full");
    SmallTmpfs tmpfs(dir);
    testenv::writeFile(dir + "/Hello.java", "old content");
    const platform::FilePath path = filePath(dir + "/Hello.java");
    const std::string big(1 << 20, 'x');

    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!tmpfs.mounted) {
        // No small file system to fill: a file-size limit makes the write fail the same way.
        rlimit limit = previous;
        limit.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    expectErrorNaming(path, [&] { writeWholeFile(path, big); });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), "old content");
    EXPECT_EQ(entries(dir), QStringList{"Hello.java"});
}

// Saves `bytes` to `path` (as nobody when asked) and checks that the error names the file,
// what failed and why, in Japanese, and that nothing is left behind in `dir`.
void expectSaveSays(const QString &dir,
                    const platform::FilePath &path,
                    const std::string &bytes,
                    const char *message,
                    bool asNobody = false)
{
    const auto save = [&]() -> std::string {
        try {
            writeWholeFile(path, bytes);
            return "saved";
        } catch (const platform::Error &e) {
            return e.what();
        }
    };
    const QStringList before = entries(dir);
    const std::string said = asNobody ? faults::asNobody(save) : save();
    EXPECT_EQ(utf8(said), utf8("ファイル \""_sj + path.toText() + "\" "_sj) + message);
    EXPECT_EQ(entries(dir), before);
}

TEST(FileIO, ASaveThatFailsSaysWhy)
{
    const QString dir = testenv::freshDir("io-why");
    QDir(dir).mkpath("Folder.java");
    expectSaveSays(dir,
                   filePath(dir + "/Folder.java"),
                   "x",
                   "を作成できません。\nファイルではなくフォルダです。");
    expectSaveSays(dir,
                   filePath(dir + "/gone/Hello.java"),
                   "x",
                   "を作成できません。\nファイルまたはフォルダが見つかりません。");

    // A folder this user may not write into.
    const QString locked = testenv::freshDir("io-locked");
    if (faults::isSuperuser()) {
        expectSaveSays(locked,
                       filePath(locked + "/Hello.java"),
                       "x",
                       "を作成できません。\nアクセスする権限がありません。",
                       true);
    } else {
        ::chmod(QFile::encodeName(locked).constData(), 0555);
        expectSaveSays(locked,
                       filePath(locked + "/Hello.java"),
                       "x",
                       "を作成できません。\nアクセスする権限がありません。");
        ::chmod(QFile::encodeName(locked).constData(), 0755);
    }
}

TEST(FileIO, ASaveToAFullOrReadOnlyFileSystemSaysWhy)
{
    const QString full = testenv::freshDir("io-full-why");
    SmallTmpfs fullTmpfs(full);
    if (!fullTmpfs.mounted)
        GTEST_SKIP() << "no small tmpfs can be mounted here (needs the superuser)";
    expectSaveSays(full,
                   filePath(full + "/Hello.java"),
                   std::string(1 << 20, 'x'),
                   "に書き込めません。\nディスクの空き容量が足りません。");

    const QString readOnly = testenv::freshDir("io-ro-why");
    SmallTmpfs readOnlyTmpfs(readOnly);
    ASSERT_TRUE(readOnlyTmpfs.mounted && readOnlyTmpfs.makeReadOnly());
    expectSaveSays(readOnly,
                   filePath(readOnly + "/Hello.java"),
                   "x",
                   "を作成できません。\n読み取り専用のファイルシステムです。");
}

} // namespace
