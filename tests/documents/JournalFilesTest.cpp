// The journal's bytes and the journal folder, without a window.

#include "documents/JournalFolder.h"
#include "documents/JournalFormat.h"

#include "platform/Files.h"
#include "tests/support/Faults.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace documents::journal;

namespace {

std::vector<PageView> views(const std::vector<Page> &pages)
{
    std::vector<PageView> out;
    for (const Page &page : pages)
        out.push_back({page.place, page.path, page.bytes});
    return out;
}

void expectSamePages(const std::vector<Page> &actual, const std::vector<Page> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].place, expected[i].place);
        EXPECT_EQ(actual[i].path, expected[i].path);
        EXPECT_TRUE(actual[i].bytes == expected[i].bytes);
    }
}

// Pages as a session leaves them: a named main page, a page without a name, a page whose
// name is bytes that are not UTF-8, texts with every kind of byte the editor keeps.
std::vector<Page> samplePages()
{
    return {
        {0, fp("/home/学習者/ソース/Main.java"), testenv::corpus("duplicates.txt")},
        {2, {}, std::string("\x81\0\xff\r\n表示", 9)},
        {5, platform::FilePath::fromNative("/tmp/\xff\xfe name.java"), ""},
        {31, fp("/a"), testenv::corpus("damaged.bin")},
    };
}

unsigned modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777)
                                                                  : 0u;
}

QStringList entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

platform::FilePath folderPath(const QString &dir)
{
    return platform::FilePath::fromQt(dir) / "";
}

} // namespace

// Round trip through encode and decode: every page must come back with the same place, path and
// bytes, including the unnamed page, the non-UTF-8 name and the empty text.
TEST(JournalFormat, PagesComeBackByteForByte)
{
    const std::vector<Page> pages = samplePages();
    const auto decoded = decode(encode(views(pages)));
    ASSERT_TRUE(decoded);
    expectSamePages(*decoded, pages);

    // An empty page list is a valid journal and decodes to an empty list, not to a refusal.
    const auto none = decode(encode({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(JournalFormat, AJournalThatIsNotWholeIsRefused)
{
    // One encoded journal is reused for every damaged variant below, so each refusal is judged
    // against bytes that decode when left whole.
    const std::string whole = encode(views(samplePages()));
    // Cut short anywhere: a write that stopped half-way.
    for (std::size_t size = 0; size < whole.size(); ++size)
        ASSERT_FALSE(decode(std::string_view(whole).substr(0, size))) << "cut at " << size;
    // Any byte changed.
    for (std::size_t at = 0; at < whole.size(); at += 7) {
        std::string changed = whole;
        changed[at] = char(changed[at] ^ 0x20);
        ASSERT_FALSE(decode(changed)) << "changed at " << at;
    }
    // Extra bytes after a whole journal are refused, so a journal must end exactly where its last
    // page ends.
    EXPECT_FALSE(decode(whole + "x"));
    // The text put in front is 17 bytes, the same length as what it replaces; a journal whose
    // opening bytes differ from this format's is refused.
    EXPECT_FALSE(decode("Quorva journal 2\n" + whole.substr(17)));
}

TEST(JournalFormat, PlacesMustBeThoseOfOneTabStrip)
{
    // Places must rise strictly and lie in 0..31: 31 is accepted in samplePages, while 32, a
    // repeat and a negative place are refused.
    const struct
    {
        const char *what;
        std::vector<std::int32_t> places;
        bool valid;
    } cases[] = {
        {"in tab order", {0, 1, 7}, true},
        {"out of order", {1, 0}, false},
        {"twice", {3, 3}, false},
        {"beyond the last page", {32}, false},
        {"negative", {-1}, false},
    };
    // The pages all share one path and text, so only the places decide whether decode accepts.
    for (const auto &c : cases) {
        std::vector<PageView> pages;
        for (const std::int32_t place : c.places)
            pages.push_back({place, fp("/p.java"), "x"});
        // encode takes every case; the place rules are enforced when decoding, which is where a
        // journal read at a later start is checked.
        EXPECT_EQ(decode(encode(pages)).has_value(), c.valid) << c.what;
    }
    // Places 0..32 are 33 pages, one more than the places 0..31 allow.
    std::vector<PageView> tooMany;
    for (int i = 0; i < 33; ++i)
        tooMany.push_back({i, {}, ""});
    EXPECT_FALSE(decode(encode(tooMany))) << "more pages than a tab strip holds";
}

TEST(JournalFormat, AnIndexAndAPageFileComeBackAndAreRefusedUnlessWhole)
{
    // The third field is the number of the page file that holds the text; 1ull << 40 checks a
    // number wider than 32 bits.
    const std::vector<IndexEntry> index = {
        {0, fp("/home/学習者/Main.java"), 7},
        {3, platform::FilePath::fromNative("/tmp/\xff name.java"), 1ull << 40},
    };
    const std::string text = testenv::corpus("damaged.bin");
    // A page file is written as head, then the text, then tail, so the text is not copied into the
    // encoding; the test joins the three pieces itself.
    const PageFile page = encodePage(text);
    const struct
    {
        const char *what;
        std::string bytes;
        std::function<bool(std::string_view)> whole;
    } files[] = {
        {"index",
         encodeIndex(index),
         [&](std::string_view bytes) {
             const auto decoded = decodeIndex(bytes);
             return decoded && *decoded == index;
         }},
        {"page",
         page.head + text + page.tail,
         [&](std::string_view bytes) {
             const auto decoded = decodePage(bytes);
             return decoded && *decoded == text;
         }},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(f.whole(f.bytes));
        for (std::size_t size = 0; size < f.bytes.size(); ++size)
            ASSERT_FALSE(f.whole(std::string_view(f.bytes).substr(0, size))) << "cut at " << size;
        // Every third byte is changed, by its lowest bit, so one-bit damage is caught in the index
        // and in the page file.
        for (std::size_t at = 0; at < f.bytes.size(); at += 3) {
            std::string changed = f.bytes;
            changed[at] = char(changed[at] ^ 0x01);
            ASSERT_FALSE(f.whole(changed)) << "changed at " << at;
        }
        EXPECT_FALSE(f.whole(f.bytes + "x"));
    }
    EXPECT_TRUE(isIndex(encodeIndex(index)));
    // A plain page journal is not mistaken for an index.
    EXPECT_FALSE(isIndex(encode({{0, {}, "x"}})));
    // Two places naming the same page file are refused.
    EXPECT_FALSE(decodeIndex(encodeIndex({{0, {}, 5}, {1, {}, 5}}))) << "two places, one file";
}

// prepare returns 0 on success and otherwise an errno value, as the ENOTDIR case shows.
TEST(JournalFolder, TheFolderIsPrivate)
{
    const QString home = testenv::freshDir("jf-private");
    // Missing parents are created, and the new folder ends up with mode 0700.
    JournalFolder made(folderPath(home + "/new/journal"));
    ASSERT_EQ(made.prepare(), 0);
    EXPECT_EQ(modeOf(home + "/new/journal"), 0700u);

    // One the user opened to others is this user's own to close again.
    QDir(home).mkpath("open");
    ::chmod(QFile::encodeName(home + "/open").constData(), 0755);
    JournalFolder open(folderPath(home + "/open"));
    ASSERT_EQ(open.prepare(), 0);
    EXPECT_EQ(modeOf(home + "/open"), 0700u);

    // A link could lead anywhere: refused, and what it leads to is left alone.
    QDir(home).mkpath("elsewhere");
    ::chmod(QFile::encodeName(home + "/elsewhere").constData(), 0755);
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(home + "/link").constData()), 0);
    // A symbolic link in place of the folder makes prepare fail; the directory it points to keeps
    // its 0755.
    JournalFolder link(folderPath(home + "/link"));
    EXPECT_NE(link.prepare(), 0);
    EXPECT_EQ(modeOf(home + "/elsewhere"), 0755u);

    testenv::writeFile(home + "/file", "x");
    JournalFolder file(folderPath(home + "/file"));
    EXPECT_EQ(file.prepare(), ENOTDIR);
}

// write returns an empty value on success and a failure carrying an errno otherwise.
TEST(JournalFolder, ARunningProgramsJournalIsNeverTaken)
{
    const QString dir = testenv::freshDir("jf-live");
    auto running = std::make_unique<JournalFolder>(folderPath(dir));
    ASSERT_EQ(running->prepare(), 0);
    ASSERT_FALSE(running->write(encode(views(samplePages()))));

    // A second folder object on the same directory gets nothing while the first object lives,
    // because the running program holds its journal.
    JournalFolder second(folderPath(dir));
    ASSERT_EQ(second.prepare(), 0);
    EXPECT_TRUE(second.claimLeftJournals().empty());
    EXPECT_TRUE(QFile::exists(running->file().toQt()));

    // The first program ends without closing: its journal is left for the next start, and
    // while one start holds it, another does not get it too.
    const platform::FilePath file = running->file();
    // Destroying the folder without end() stands for a kill: the journal file stays behind.
    running.reset();
    std::vector<LeftJournal> left = second.claimLeftJournals();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file(), file);
    // While second holds the claimed LeftJournal, a third start gets nothing, so one left journal
    // is never restored twice.
    JournalFolder third(folderPath(dir));
    ASSERT_EQ(third.prepare(), 0);
    EXPECT_TRUE(third.claimLeftJournals().empty());

    int error = -1;
    const auto pages = left[0].read(error);
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(pages);
    expectSamePages(*pages, samplePages());

    // discard removes the journal and everything of its run. prepare alone leaves no file, as the
    // empty listing shows while second and third still live.
    left[0].discard();
    EXPECT_EQ(entries(dir), QStringList());
    EXPECT_TRUE(third.claimLeftJournals().empty());
}

TEST(JournalFolder, LeftJournalsComeOldestFirstAndSetAsideStaysAside)
{
    const QString dir = testenv::freshDir("jf-order");
    platform::FilePath files[2];
    for (int i = 0; i < 2; ++i) {
        JournalFolder run(folderPath(dir));
        ASSERT_EQ(run.prepare(), 0);
        ASSERT_FALSE(run.write(encode({{0, {}, std::to_string(i)}})));
        files[i] = run.file();
    }
    // The second one is the older.
    const struct timespec older[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files[1].native().c_str(), older, 0), 0);

    JournalFolder next(folderPath(dir));
    ASSERT_EQ(next.prepare(), 0);
    std::vector<LeftJournal> left = next.claimLeftJournals();
    ASSERT_EQ(left.size(), 2u);
    // Claimed journals are ordered oldest first, by modification time.
    EXPECT_EQ(left[0].file(), files[1]);
    EXPECT_EQ(left[1].file(), files[0]);

    int error = -1;
    // setAside renames the journal to its name plus the suffix and reports errors through `error`,
    // 0 on success.
    const platform::FilePath aside = left[0].setAside(".damaged", error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(aside, files[1] + ".damaged");
    EXPECT_TRUE(QFile::exists(aside.toQt()));
    // Dropping the claims lets a later start claim what is still a journal.
    left.clear();

    // Kept, and never offered again; the other stays a journal to offer.
    JournalFolder later(folderPath(dir));
    ASSERT_EQ(later.prepare(), 0);
    const std::vector<LeftJournal> again = later.claimLeftJournals();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].file(), files[0]);
    EXPECT_TRUE(QFile::exists(aside.toQt()));
}

TEST(JournalFolder, WhatAKilledRunLeftBesideItsJournalIsCleanedUp)
{
    // Runs 1 and 2 have a lock file nobody holds; run 3's lock is held by `running`, standing for
    // a live program.
    const QString dir = testenv::freshDir("jf-litter");
    // A run killed after taking its lock but before its first journal, and one killed while
    // writing a journal; a lock of a running program stays.
    testenv::writeFile(dir + "/quorva-1-1.lock", "");
    testenv::writeFile(dir + "/quorva-1-1.journal.x7.tmp", "half");
    testenv::writeFile(dir + "/quorva-2-2.lock", "");
    testenv::writeFile(dir + "/quorva-2-2.journal", encode({{0, {}, "kept"}}));
    testenv::writeFile(dir + "/quorva-2-2.journal.y8.tmp", "half");
    platform::files::Lock running;
    testenv::writeFile(dir + "/quorva-3-3.lock", "");
    // take returns 0 once this process holds the lock.
    ASSERT_EQ(running.take(folderPath(dir) / "quorva-3-3.lock"), 0);
    testenv::writeFile(dir + "/quorva-3-3.journal.z9.tmp", "being written");

    JournalFolder next(folderPath(dir));
    ASSERT_EQ(next.prepare(), 0);
    std::vector<LeftJournal> left = next.claimLeftJournals();
    ASSERT_EQ(left.size(), 1u);
    // Run 1's lock and half-written file are removed; run 2's temporary file goes but its journal
    // and lock stay for the claim; run 3's file being written is untouched.
    EXPECT_EQ(entries(dir),
              QStringList({"quorva-2-2.journal",
                           "quorva-2-2.lock",
                           "quorva-3-3.journal.z9.tmp",
                           "quorva-3-3.lock"}));
}

// The test needs a small mounted file system so that a write really runs out of room.
TEST(JournalFolder, AWriteThatFailsLeavesTheJournalBefore)
{
    if (!faults::isSuperuser())
        GTEST_SKIP() << "mounting a small file system needs the superuser";
    const QString dir = testenv::freshDir("jf-full");
    faults::SmallTmpfs small(dir);
    if (!small.mounted)
        GTEST_SKIP() << "this machine does not let the tests mount a file system";
    JournalFolder run(folderPath(dir));
    ASSERT_EQ(run.prepare(), 0);
    const std::string before = encode({{0, fp("/a.java"), "before"}});
    ASSERT_FALSE(run.write(before));

    // The 100,000-byte text is meant to run out of room; the failure must report ENOSPC.
    const auto failure = run.write(encode({{0, fp("/a.java"), std::string(100'000, 'x')}}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, ENOSPC);
    // The journal still holds the earlier bytes, so a write that fails never leaves a journal cut
    // short.
    EXPECT_TRUE(testenv::readFile(run.file().toQt()) == before);
    // Two entries, the journal and the lock: the partly written temporary file was removed.
    EXPECT_EQ(entries(dir).size(), 2u) << entries(dir).join(' ').toStdString();
}

TEST(JournalFolder, ACleanEndLeavesNothing)
{
    const QString dir = testenv::freshDir("jf-end");
    JournalFolder run(folderPath(dir));
    ASSERT_EQ(run.prepare(), 0);
    // clear with no journal written yet succeeds and returns 0.
    EXPECT_EQ(run.clear(), 0) << "no journal yet is nothing to remove";
    ASSERT_FALSE(run.write(encode({{0, {}, "x"}})));
    ASSERT_EQ(entries(dir).size(), 2u);
    EXPECT_EQ(run.clear(), 0);
    // clear removes the journal but keeps the lock; only end() removes the lock.
    EXPECT_EQ(entries(dir).size(), 1u) << "the lock stays while the program runs";
    run.end();
    EXPECT_EQ(entries(dir), QStringList());
}

TEST(JournalFolder, AJournalOfPageFilesIsReadWholeOrNotAtAll)
{
    const QString dir = testenv::freshDir("jf-pages");
    platform::FilePath file;
    std::string pageName;
    {
        JournalFolder run(folderPath(dir));
        ASSERT_EQ(run.prepare(), 0);
        // writePage(n, text) stores a text as page file n; the index below refers to it by that
        // number.
        ASSERT_EQ(run.writePage(1, "first page"), 0);
        ASSERT_EQ(run.writePage(2, "second page"), 0);
        // Place 0 is read from page file 2 and place 4 from page file 1, so readJournal must
        // follow the numbers and not the order the files were written in.
        ASSERT_FALSE(run.write(encodeIndex({{0, fp("/a.java"), 2}, {4, {}, 1}})));
        file = run.file();
        pageName = run.pageName(1);
        // Every file the run made, journal, page files and lock alike, has mode 0600.
        for (const QString &name : entries(dir))
            EXPECT_EQ(modeOf(dir + "/" + name), 0600u) << name.toStdString();
    } // killed

    int error = -1;
    const auto pages = readJournal(file, error);
    ASSERT_TRUE(pages);
    expectSamePages(*pages, {{0, fp("/a.java"), "second page"}, {4, {}, "first page"}});

    // Set aside with its page files, then a page file lost: the journal is not whole.
    {
        JournalFolder next(folderPath(dir));
        ASSERT_EQ(next.prepare(), 0);
        std::vector<LeftJournal> left = next.claimLeftJournals();
        ASSERT_EQ(left.size(), 1u);
        // setAside renames the page files with the same suffix as the journal.
        const platform::FilePath aside = left[0].setAside(".kept", error);
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(
            QFile::exists(QString::fromStdString(dir.toStdString() + "/" + pageName + ".kept")));
        EXPECT_EQ(aside, file + ".kept");
        // Taken back as it was, by hand.
        for (const QString &name : entries(dir)) {
            if (name.endsWith(".kept")) {
                // chopped(5) drops the five characters of ".kept", restoring each name exactly.
                ASSERT_TRUE(QFile::rename(dir + "/" + name, dir + "/" + name.chopped(5)));
            }
        }
    }
    {
        JournalFolder next(folderPath(dir));
        ASSERT_EQ(next.prepare(), 0);
        // One page file is deleted after prepare, before the claim reads the journal.
        ASSERT_EQ(::unlink((dir.toStdString() + "/" + pageName).c_str()), 0);
        std::vector<LeftJournal> left = next.claimLeftJournals();
        ASSERT_EQ(left.size(), 1u);
        // A missing page file makes read return nothing with error 0, telling a journal that is
        // not whole apart from an I/O failure.
        EXPECT_FALSE(left[0].read(error));
        EXPECT_EQ(error, 0) << "a journal not whole, not a failure to read";
        left[0].discard();
        EXPECT_EQ(entries(dir), QStringList()) << "its other page file goes with it";
    }
}

// Run 1 has a lock but no index journal, so its page files cannot be restored and are removed with
// its lock and temporary file; the set-aside file of run 2 stays.
TEST(JournalFolder, PageFilesOfARunKilledBeforeItsFirstIndexAreCleanedUp)
{
    const QString dir = testenv::freshDir("jf-page-litter");
    testenv::writeFile(dir + "/quorva-1-1.lock", "");
    testenv::writeFile(dir + "/quorva-1-1.3.page", "page");
    testenv::writeFile(dir + "/quorva-1-1.4.page.x7.tmp", "half");
    testenv::writeFile(dir + "/quorva-2-2.5.page.kept", "set aside");
    JournalFolder next(folderPath(dir));
    ASSERT_EQ(next.prepare(), 0);
    EXPECT_TRUE(next.claimLeftJournals().empty());
    EXPECT_EQ(entries(dir), QStringList({"quorva-2-2.5.page.kept"}));
}
