/*
 * Exercises `readWholeFile` and `writeWholeFile` on the real file system: bytes kept exactly,
 * names outside CP932, refusals of FIFOs, devices and files over a size limit, file modes,
 * symbolic links, and failures that must name the file and leave the old file and its folder as
 * they were. Listings with `entries` check that no temporary file is left, and messages are
 * compared whole so a wrong reason shows. Cases that need a small tmpfs or another user skip or
 * take another path when the test isn't run as the superuser.
 */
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
    // The action must throw `platform::Error` whose text holds the path's display form; returning
    // normally is a failure, and other exceptions propagate.
    try {
        action();
        ADD_FAILURE() << "no error for " << path.native();
    } catch (const platform::Error &e) {
        EXPECT_NE(std::string(e.what()).find(path.toText()), std::string::npos) << e.what();
    }
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, so a leftover dot-named temporary file is caught.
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
    // A folder given as the file to read must fail too.
    expectErrorNaming(folder, [&] { readWholeFile(folder); });
}

// What reading `path` says, or "read" and the bytes.
std::string readingSays(const platform::FilePath &path, std::size_t limit)
{
    try {
        // Success is reported as "read " and the bytes, so one string comparison covers both
        // outcomes.
        return "read " + readWholeFile(path, limit);
    } catch (const platform::Error &e) {
        return utf8(e.what());
    }
}

TEST(FileIO, AFifoADeviceOrAFileOverTheLimitIsRefusedUnread)
{
    const QString dir = testenv::freshDir("io-refused");
    const QByteArray fifo = QFile::encodeName(dir + "/F.java");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    // A file of 3 GB that takes no room: reading it whole would exhaust the memory.
    const QByteArray huge = QFile::encodeName(dir + "/Huge.java");
    testenv::writeFile(dir + "/Huge.java", "");
    // Truncating the empty file to 3 << 30 bytes makes a sparse file, so the size check must
    // refuse it before any read.
    ASSERT_EQ(::truncate(huge.constData(), off_t(3) << 30), 0);
    testenv::writeFile(dir + "/Six.java", "123456");

    // The expected text is the file's display name wrapped in the message start, followed by the
    // reason.
    const auto says = [](const QString &name, const char *why) {
        return utf8("ファイル \""_sj + platform::FilePath::fromQt(name).toText() + "\" "_sj) + why;
    };
    const char *notAFile
        = "を開けません。\nふつうのファイルではありません (名前付きパイプやデバイス"
          "は読み込みません)。";
    const struct
    {
        QString name;
        std::size_t limit;
        std::string said;
    } cases[] = {
        // Opening a FIFO without a writer would wait for ever.
        {dir + "/F.java", documents::fileio::kPageLimit, says(dir + "/F.java", notAFile)},
        // A device gives bytes for ever.
        {"/dev/zero", documents::fileio::kPageLimit, says("/dev/zero", notAFile)},
        {dir + "/Huge.java",
         documents::fileio::kPageLimit,
         says(dir + "/Huge.java",
              "を開けません。\nファイルが大きすぎます (3 GB。読み込めるのは 64 MB までです)。")},
        {dir + "/Six.java",
         5,
         says(dir + "/Six.java",
              "を開けません。\nファイルが大きすぎます (6 バイト。読み込めるのは 5 バイト までで"
              "す)。")},
        {dir + "/Six.java", 6, "read 123456"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readingSays(filePath(c.name), c.limit), c.said) << c.name.toStdString();
}

TEST(FileIO, ANewFileGetsTheUsualPermissionsAnOldOneKeepsItsOwn)
{
    const QString dir = testenv::freshDir("io");
    // Under umask 022 a file created with mode 0666 gets 0666 & ~022 = 0644; the old mask is put
    // back at the end.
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
        // Rewriting an existing file must keep its mode, whatever it was.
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

    // The write goes through two links to real/Hello.java; both links stay links, and the real
    // folder holds only the target.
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
    // A path under a regular file can't be created, and a folder can't be written as a file; the
    // regular file stays intact.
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
    // A user who can still write the read-only file, such as the superuser, can't show the
    // refusal.
    if (::access(name.constData(), W_OK) == 0)
        GTEST_SKIP() << "this user may write any file";
    const platform::FilePath path = filePath(dir + "/Hello.java");
    expectErrorNaming(path, [&] { writeWholeFile(path, "new content"); });
    EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), "old content");
}

TEST(FileIO, AReadOnlyFileSystemLeavesTheOldFileUntouched)
{
    const QString dir = testenv::freshDir("io-ro");
    SmallTmpfs tmpfs(dir);
    if (!tmpfs.mounted)
        GTEST_SKIP() << "no small tmpfs can be mounted here (needs the superuser)";
    testenv::writeFile(dir + "/Hello.java", "old content");
    // The file is written before the mount turns read-only, so there is an old file to keep.
    ASSERT_TRUE(tmpfs.makeReadOnly());
    const platform::FilePath path = filePath(dir + "/Hello.java");
    expectErrorNaming(path, [&] { writeWholeFile(path, "new content"); });
    EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), "old content");
    EXPECT_EQ(entries(dir), QStringList{"Hello.java"});
}

// A writable file in a folder this user may not write into (a teacher's folder, say) is saved
// in place, with exactly the new text: longer or shorter than the old one.
TEST(FileIO, AWritableFileInAFolderWithoutRoomForANewOneIsWrittenInPlace)
{
    const QString dir = testenv::freshDir("io-in-place");
    const QByteArray folder = QFile::encodeName(dir);
    const QByteArray name = QFile::encodeName(dir + "/Hello.java");
    const platform::FilePath path = filePath(dir + "/Hello.java");
    const bool superuser = faults::isSuperuser();
    for (const std::string &bytes :
         {std::string("a longer text than the old one\r\n"), std::string("short")}) {
        // Each pass starts from the same middling text, so one new text is longer and the other
        // shorter.
        testenv::writeFile(dir + "/Hello.java", "the old text, middling");
        // The folder is closed to the writer: nobody when run as the superuser, else this user.
        ASSERT_EQ(::chmod(name.constData(), superuser ? 0666 : 0644), 0);
        ASSERT_EQ(::chmod(folder.constData(), superuser ? 0755 : 0555), 0);
        if (!superuser && ::access(folder.constData(), W_OK) == 0)
            GTEST_SKIP() << "cannot close a folder to this user";
        const auto save = [&]() -> std::string {
            try {
                writeWholeFile(path, bytes);
                return "saved";
            } catch (const platform::Error &e) {
                return utf8(e.what());
            }
        };
        EXPECT_EQ(superuser ? faults::asNobody(save) : save(), "saved");
        ::chmod(folder.constData(), 0755);
        // Exactly the new bytes: the shorter text must not leave the old tail behind.
        EXPECT_EQ(testenv::readFile(dir + "/Hello.java"), bytes);
        EXPECT_EQ(entries(dir), QStringList{"Hello.java"});
    }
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
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (!tmpfs.mounted) {
        // No small file system to fill: a file-size limit makes the write fail the same way.
        rlimit limit = previous;
        // 64 KiB is far below the 1 MiB written, so the write fails partway, like on a full disk.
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
            // The raw message is kept and converted for the comparison below.
            return e.what();
        }
    };
    const QStringList before = entries(dir);
    const std::string said = asNobody ? faults::asNobody(save) : save();
    EXPECT_EQ(utf8(said), utf8("ファイル \""_sj + path.toText() + "\" "_sj) + message);
    // The folder listing must match the one taken before the save.
    EXPECT_EQ(entries(dir), before);
}

TEST(FileIO, ASaveThatFailsSaysWhy)
{
    const QString dir = testenv::freshDir("io-why");
    // A folder named like a Java file stands where the file would be created.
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
    // The superuser may write anywhere, so the save runs as nobody in an unlocked folder;
    // otherwise the folder is made read-only and then restored.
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
    // One MiB of text doesn't fit the small tmpfs, so the write runs out of room.
    expectSaveSays(full,
                   filePath(full + "/Hello.java"),
                   std::string(1 << 20, 'x'),
                   "に書き込めません。\nディスクの空き容量が足りません。");

    const QString readOnly = testenv::freshDir("io-ro-why");
    SmallTmpfs readOnlyTmpfs(readOnly);
    // The second mount is read-only before anything is written, so creating the file fails.
    ASSERT_TRUE(readOnlyTmpfs.mounted && readOnlyTmpfs.makeReadOnly());
    expectSaveSays(readOnly,
                   filePath(readOnly + "/Hello.java"),
                   "x",
                   "を作成できません。\n読み取り専用のファイルシステムです。");
}

} // namespace
