// The journal of unsaved pages over the real pages and editor, without the main window.

#include "tests/support/DocumentsFixture.h"

#include "documents/Journal.h"
#include "documents/JournalFolder.h"
#include "documents/JournalFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace documents;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Each test starts with a journal already running over the fixture's pages and home folder. The
// journal can be dropped and started again to stand for a killed run, or ended to stand for a
// clean exit.
class JournalTest : public DocumentsFixture
{
protected:
    void SetUp() override
    {
        // The fixture is set up first because the Journal constructor is handed `*pages`, which
        // comes from the fixture.
        DocumentsFixture::SetUp();
        // Tests that need to plant files before start-up reset the journal and call startJournal
        // again themselves.
        startJournal();
    }

    void TearDown() override
    {
        // The Journal was built over `*pages`, so it is released before the fixture's own teardown
        // runs.
        journal.reset();
        DocumentsFixture::TearDown();
    }

    void startJournal()
    {
        // A fresh Journal object is made each time, so a restart really reads the folder again
        // instead of keeping state in memory.
        journal = std::make_unique<Journal>(*pages);
        // Appending an empty component gives the home folder with a trailing separator. The tests
        // then expect the journal in home/journal/, and the folder is shown with that trailing
        // slash in the messages.
        journal->StartJournal(platform::FilePath::fromQt(home) / "");
    }

    // The program is killed: what its journal holds is all that is left, and the next start
    // finds it.
    void killAndStartAgain()
    {
        // Dropping the object without EndJournal leaves its index, lock and page files on disk. A
        // clean end, with EndJournal, would leave nothing (see ACleanEndLeavesNoJournal).
        journal.reset();
        // The restart happens while the old run's files are still in place, so the new journal's
        // start-up finds and offers them.
        restart();
        startJournal();
    }

    QString journalDir() const { return home + "/journal"; }
    QStringList journalEntries() const
    {
        // Hidden entries are listed too, and "." and ".." are left out, so the count is exactly
        // the journal's own files.
        QStringList names = QDir(journalDir())
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Sorting lets tests compare whole lists in a fixed order. For example, "<run>.1.page"
        // sorts before "<run>.journal", which sorts before "<run>.lock".
        names.sort();
        return names;
    }

    // The pages this run's journal holds (none when there is no journal).
    std::vector<journal::Page> journaled() const
    {
        const QString file = journal->file().toQt();
        // A journal file that does not exist means nothing is unsaved. That gives an empty list
        // here rather than a read that the check below would report as damage.
        if (!QFile::exists(file))
            return {};
        int error = 0;
        const auto pages = journal::readJournal(journal->file(), error);
        // On a failed read, `error` holds the code readJournal gave, shown in the failure message.
        EXPECT_TRUE(pages) << "this run's journal is damaged: " << error;
        // An empty list is returned on failure so the test can go on and report its other checks.
        return pages.value_or(std::vector<journal::Page>{});
    }

    // A journal a killed run left, with its pages.
    QString leaveJournal(const std::vector<journal::Page> &left, const QString &id = "quorva-1-a")
    {
        // Encoding takes views of place, path and bytes. Each Page is turned into one, in the
        // order given, before the index is encoded.
        std::vector<journal::PageView> views;
        for (const journal::Page &page : left)
            views.push_back({page.place, page.path, page.bytes});
        // The folder may not exist yet after a restart, so it is made before writing.
        QDir().mkpath(journalDir());
        // The file name follows the "<id>.journal" pattern that a run's own journal uses. A
        // distinct id lets two left journals sit side by side.
        const QString file = journalDir() + "/" + id + ".journal";
        testenv::writeFile(file, journal::encode(views));
        // The path is returned so tests can check for the ".kept" or ".damaged" name it later
        // takes.
        return file;
    }

    platform::FilePath file(const std::string &name, const std::string &bytes)
    {
        // The file lives under the fixture's path(), and the same FilePath is returned, so
        // expected pages compare equal to what the journal records.
        const platform::FilePath p = path(name);
        testenv::writeFile(p.toQt(), bytes);
        return p;
    }

    // Types as the user does, Japanese too (each character a key carrying its text).
    void type(const QString &typed)
    {
        // Every character goes as a separate key with Key_unknown and the character as its text.
        // The editor therefore inserts the text itself, with no input method involved, so Japanese
        // reaches it like ASCII does.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), {});
    }
    // Types at the end of the page in the editor.
    void typeAtEnd(const QString &typed)
    {
        // Moving the caret to the text length makes the typing append. Without it, text would go
        // in wherever the caret was left when the page was opened.
        editor->setSelStart(editor->textLength());
        type(typed);
    }

    void expectPages(const std::vector<journal::Page> &actual,
                     const std::vector<journal::Page> &expected)
    {
        // The size is asserted first so the loop can index both lists. The message shows the first
        // actual page to tell which page was unexpected.
        ASSERT_EQ(actual.size(), expected.size())
            << (actual.empty() ? "" : actual[0].path.native() + " / " + utf8(actual[0].bytes));
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // The index is traced so a failure names which page differs.
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].place, expected[i].place);
            EXPECT_EQ(actual[i].path, expected[i].path);
            // The UTF-8 form gives a readable difference for Japanese text. The next check
            // compares the raw bytes themselves.
            EXPECT_EQ(utf8(actual[i].bytes), utf8(expected[i].bytes));
            EXPECT_TRUE(actual[i].bytes == expected[i].bytes);
        }
    }

    // The journal is owned here so a test can end it, drop it to stand for a kill, or make a new
    // one.
    std::unique_ptr<Journal> journal;
};

// Four pages are made: the main page, unnamed after "lost" was discarded, a file with mixed bytes,
// an unchanged page, and a new page. Only the three changed pages are journaled, at places 0, 1
// and 3. The unchanged page at place 2 is left out, which is why place 3 keeps its number.
TEST_F(JournalTest, UnsavedPagesAreJournaledAsSaveWouldWriteThem)
{
    // The main page, closed without saving, keeps no name; typed into again.
    type("lost");
    // Answering No to the save question drops "lost" and the main page's name. The later typing is
    // what the journal holds for place 0, with an empty path.
    dialogs.messageAnswers = {MsgResult::No};
    files->FileMenuCloseClick();
    type("無題のページ");
    // A file with duplicate codes and bytes that are not CP932, edited at its end.
    const std::string kept = testenv::corpus("duplicates.txt") + testenv::corpus("damaged.bin");
    const platform::FilePath odd = file("odd.java", kept);
    files->OpenFileIntoPage(odd);
    typeAtEnd("x");
    // A page without changes, then a new page named in the work folder.
    files->OpenFileIntoPage(file("same.java", "same\r\n"));
    files->FileMenuNewClick();
    type("class 表示 {}");

    // flush writes now instead of waiting for the background write. It returns true once
    // everything is on disk.
    ASSERT_TRUE(journal->flush());
    expectPages(journaled(),
                {{0, {}, "無題のページ"_sj},
                 {1,
                  odd,
                  testenv::corpus("duplicates.txt") + testenv::corpus("damaged.expected.bin") + "x"},
                 {3, path("work/unit1.java"), "class 表示 {}"_sj}});
    // With three journaled pages, that is 3 page files plus the index and the lock, five entries
    // in all.
    EXPECT_EQ(journalEntries().size(), 5u) << "the journal, its lock and a file per page";
}

TEST_F(JournalTest, AChangeIsJournaledInTheBackground)
{
    // Nothing is flushed here, so only the journal's own delayed write can make the file appear.
    type("class A {}");
    EXPECT_TRUE(journaled().empty()) << "typing does not wait for the disk";
    // Written a second after the change, by the journal's own thread: no flush here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journaled().empty(); }, 10'000));
    // An untouched main page is journaled under the default name work/untitled.java, not with an
    // empty path.
    expectPages(journaled(), {{0, path("work/untitled.java"), "class A {}"}});
}

TEST_F(JournalTest, SavedAndClosedPagesLeaveTheJournal)
{
    const platform::FilePath a = file("a.java", "a\r\n");
    const platform::FilePath b = file("b.java", "b\r\n");
    const platform::FilePath c = file("c.java", "c\r\n");
    // Each file gets its own page, at places 0, 1 and 2, and each ends with "+".
    for (const platform::FilePath &p : {a, b, c}) {
        files->OpenFileIntoPage(p);
        typeAtEnd("+");
    }
    ASSERT_TRUE(journal->flush());
    expectPages(journaled(), {{0, a, "a\r\n+"}, {1, b, "b\r\n+"}, {2, c, "c\r\n+"}});

    // A page shown again ends with a line break, as the pages always do.
    const struct
    {
        const char *what;
        std::function<void()> act;
        std::vector<journal::Page> left;
    } steps[] = {
        {"b saved",
         [&] {
             clickTab(1);
             files->FileMenuSaveClick();
         },
         {{0, a, "a\r\n+"}, {2, c, "c\r\n+"}}},
        {"b closed: c moves up a place",
         [&] { files->FileMenuCloseClick(); },
         {{0, a, "a\r\n+\r\n"}, {1, c, "c\r\n+"}}},
        {"c closed without saving",
         [&] {
             clickTab(1);
             dialogs.messageAnswers = {MsgResult::No};
             files->FileMenuCloseClick();
         },
         {{0, a, "a\r\n+\r\n"}}},
        {"a saved",
         [&] {
             clickTab(0);
             files->FileMenuSaveClick();
         },
         {}},
    };
    // After every step the journal is flushed and compared, so each step's effect is checked on
    // its own. For example, after "b closed", c's place drops from 2 to 1.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(journal->flush());
        expectPages(journaled(), step.left);
    }
    // Once the last unsaved page is saved, the journal file itself is removed, not left empty.
    EXPECT_FALSE(QFile::exists(journal->file().toQt())) << "nothing unsaved, no journal";
    // b was shown again before its save, so the saved file carries the added line break.
    EXPECT_EQ(testenv::readFile(b.toQt()), "b\r\n+\r\n");
}

TEST_F(JournalTest, ACleanEndLeavesNoJournal)
{
    type("x");
    ASSERT_TRUE(journal->flush());
    ASSERT_FALSE(journalEntries().isEmpty());
    // EndJournal removes the index, the lock and every page file, leaving the folder empty.
    journal->EndJournal();
    EXPECT_EQ(journalEntries(), QStringList());
}

TEST_F(JournalTest, PagesComeBackAfterTheProgramWasKilled)
{
    // A named main page, a page without a name, a page of Japanese text.
    const platform::FilePath a = file("a.java", "class A {\r\n}\r\n");
    files->OpenFileIntoPage(a);
    typeAtEnd("// 変更");
    files->FileMenuNewClick();
    type("途中まで");
    // The second new page is empty, so it is neither listed in the question nor restored.
    files->FileMenuNewClick(); // unchanged: not journaled, not restored
    ASSERT_TRUE(journal->flush());
    // The answer is queued before the restart because the question is asked during startJournal.
    dialogs.messageAnswers = {MsgResult::No};
    killAndStartAgain();

    // Exactly one box is asked. The expected text lists pages in place order, with the main page
    // marked [ メイン ] and the unchanged page absent.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const ScriptedDialogs::Message &question = dialogs.messages[0];
    EXPECT_EQ(question.title, "Quorva");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Warning);
    EXPECT_EQ(
        question.text,
        "前回の Quorva は正しく終了しなかったため、保存されていない変更が残っています。     \n\n"
        "・" + a.native()
            + " [ メイン ]\n・" + path("work/unit1.java").native()
            + "\n\nこれらのページを復元しますか？\n［いいえ］を選ぶと、残っている変更は破棄されます"
              "。");
}

TEST_F(JournalTest, YesReopensEachPageInItsPlaceMarkedModified)
{
    const platform::FilePath a = file("a.java", "class A {\r\n}\r\n");
    type("main");
    dialogs.messageAnswers = {MsgResult::No};
    files->FileMenuCloseClick(); // the main page has no name now
    type("名前のない主ページ");
    files->OpenFileIntoPage(a);
    typeAtEnd("// 変更");
    files->FileMenuNewClick();
    type("新しいページ");
    ASSERT_TRUE(journal->flush());
    // The left pages are captured before the kill, to confirm afterwards that three pages were
    // journaled.
    const std::vector<journal::Page> before = journaled();

    dialogs.messageAnswers = {MsgResult::Yes};
    killAndStartAgain();

    const struct
    {
        std::string text;
        platform::FilePath path;
        std::string tab;
    } expected[] = {
        {"名前のない主ページ"_sj, {}, ""},
        {"class A {\r\n}\r\n// 変更"_sj, a, "a.java"},
        {"新しいページ"_sj, path("work/unit1.java"), "unit1.java"},
    };
    // Places 0 to 2 are restored into three tabs. The unnamed main page gets an empty tab caption
    // and the bare program title.
    ASSERT_EQ(pageCount(), 3);
    EXPECT_EQ(caption(), "Quorva") << "the main page has no name";
    // The last page restored is the one shown, with its text as it was.
    EXPECT_EQ(currentPage(), 2);
    // The last page is checked before any tab click, so its text has no added line break yet. The
    // loop below sees it with one.
    EXPECT_EQ(utf8(text()), "新しいページ");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        clickTab(i);
        EXPECT_EQ(tabCaption(i), expected[i].tab);
        EXPECT_EQ(pages->currentPath(), expected[i].path);
        EXPECT_TRUE(editor->isModified());
        // Panel 1 is the status field; it shows the modified mark for every restored page.
        EXPECT_EQ(panel(1), "変更あり");
        // A restored page ends with a line break, as every page does once it was shown again.
        std::string shown = expected[i].text;
        // A text already ending in CRLF is left alone, so no second break is expected.
        if (!shown.ends_with("\r\n"))
            shown += "\r\n";
        EXPECT_EQ(utf8(text()), utf8(shown));
    }
    // Only this run's journal remains, holding the pages.
    EXPECT_EQ(journalEntries().size(), 5u) << journalEntries().join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(journal->file().toQt()));

    // A named main page takes its name and caption back.
    journal->EndJournal();
    journal.reset();
    restart();
    // A journal whose main page, at place 0, has a path restores that name. The caption names the
    // file with the main mark.
    leaveJournal({{0, a, "restored\r\n"}});
    dialogs.messageAnswers = {MsgResult::Yes};
    startJournal();
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(text(), "restored\r\n");
    EXPECT_EQ(caption(), "Quorva - " + a.native() + " [ メイン ]");
    EXPECT_EQ(tabCaption(0), "a.java");
    EXPECT_EQ(pages->currentPath(), a);
    EXPECT_TRUE(editor->isModified());
    // Checked last so the earlier journal is known to have held all three pages.
    EXPECT_EQ(before.size(), 3u);
}

TEST_F(JournalTest, NoDiscardsTheJournal)
{
    type("x");
    ASSERT_TRUE(journal->flush());
    dialogs.messageAnswers = {MsgResult::No};
    // Answering No deletes the left journal. The main page comes back empty and unmodified, and
    // the folder is left with no entries.
    killAndStartAgain();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(journalEntries(), QStringList());
    // And it is not offered again.
    killAndStartAgain();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(JournalTest, ADamagedJournalIsReportedKeptAsideAndStartUpGoesOn)
{
    // A valid encoding of one page; the "cut short" case drops its last 3 bytes.
    const std::string whole = journal::encode({{0, {}, "whole"}});
    const struct
    {
        const char *what;
        std::function<void(const QString &file)> make;
        std::string reason;
    } cases[] = {
        {"cut short",
         [&](const QString &f) { testenv::writeFile(f, whole.substr(0, whole.size() - 3)); },
         "記録が壊れています。"},
        {"not a journal",
         [](const QString &f) { testenv::writeFile(f, "hello"); },
         "記録が壊れています。"},
        {"not a file", [](const QString &f) { QDir().mkpath(f); }, "ファイルではなくフォルダです。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        journal.reset();
        restart();
        // The box list is cleared so each case counts only its own two boxes.
        dialogs.messages.clear();
        // Entries from the previous case are removed so only this case's damaged file and whole
        // journal are found.
        for (const QString &name : journalEntries())
            QFile::remove(journalDir() + "/" + name);
        const QString damaged = journalDir() + "/quorva-9-d.journal";
        QDir().mkpath(journalDir());
        c.make(damaged);
        // A whole journal beside it is still offered.
        leaveJournal({{0, {}, "whole"}}, "quorva-8-w");
        // The first answer closes the damage report. The second accepts the restore of the whole
        // journal, which is asked after the report.
        dialogs.messageAnswers = {MsgResult::OK, MsgResult::Yes};
        startJournal();

        ASSERT_EQ(dialogs.messages.size(), 2u);
        const ScriptedDialogs::Message &report = dialogs.messages[0];
        EXPECT_EQ(report.buttons, MsgButtons::OK);
        EXPECT_EQ(report.icon, MsgIcon::Warning);
        EXPECT_EQ(report.text,
                  "保存されていない変更の記録 \"" + damaged.toStdString()
                      + "\" を読み込めません。     \n" + c.reason + "\nこの記録は \""
                      + damaged.toStdString() + ".damaged\" として残しました。");
        EXPECT_FALSE(QFile::exists(damaged));
        // QFileInfo is used because in the "not a file" case the kept-aside entry is a folder.
        EXPECT_TRUE(QFileInfo::exists(damaged + ".damaged"));
        // The whole journal's page is restored into the main page. It is shown directly, so no
        // line break is added yet.
        EXPECT_EQ(text(), "whole");
        // This run journals as usual.
        typeAtEnd("!");
        ASSERT_TRUE(journal->flush());
        EXPECT_EQ(journaled().size(), 1u);
    }
}

TEST_F(JournalTest, ARunningProgramsJournalIsNotOffered)
{
    // `running` stays alive through the restart below, standing for another program still using
    // this folder.
    journal::JournalFolder running(platform::FilePath::fromQt(journalDir()) / "");
    // prepare and write are checked for their no-error results, zero and false.
    ASSERT_EQ(running.prepare(), 0);
    ASSERT_FALSE(running.write(journal::encode({{0, {}, "theirs"}})));
    killAndStartAgain();
    // Its journal is not offered, so no box appears.
    EXPECT_TRUE(dialogs.messages.empty());
    // Its journal is also left untouched: it still decodes to its own page.
    EXPECT_EQ(journal::decode(testenv::readFile(running.file().toQt()))->at(0).bytes, "theirs");
}

TEST_F(JournalTest, RestoredPagesComeAfterTheCommandLineFile)
{
    const platform::FilePath a = file("a.java", "on disk\r\n");
    const platform::FilePath b = file("b.java", "b on disk\r\n");
    journal.reset();
    restart();
    leaveJournal({{0, {}, "main, unnamed"}, {1, a, "edited a\r\n"}, {2, b, "edited b\r\n"}});
    // Start-up opened a.java (the command line) into the main page, and b.java was opened in
    // another run still going: its page takes the journal's text.
    pages->ResetMainPage();
    files->OpenFileIntoPage(a);
    dialogs.messageAnswers = {MsgResult::Yes};
    // Restoring happens after that file is open. The journaled a.java takes the existing page at
    // place 0 with the journal's text, and the unnamed main page and b follow.
    startJournal();

    ASSERT_EQ(pageCount(), 3);
    const struct
    {
        platform::FilePath path;
        std::string text;
    } expected[] = {{a, "edited a\r\n"}, {{}, "main, unnamed\r\n"}, {b, "edited b\r\n"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        clickTab(i);
        EXPECT_EQ(pages->currentPath(), expected[i].path);
        EXPECT_EQ(text(), expected[i].text);
        EXPECT_TRUE(editor->isModified());
    }
    // The command-line file keeps the main mark, not the journal's unnamed main page.
    EXPECT_EQ(caption(), "Quorva - " + a.native() + " [ メイン ]");
}

TEST_F(JournalTest, PagesThatDoNotFitAreKeptAside)
{
    journal.reset();
    restart();
    std::vector<journal::Page> many;
    // Thirty-two pages with distinct paths p0 to p31, at places 0 to 31.
    for (int i = 0; i < 32; ++i)
        many.push_back({i, path("p" + std::to_string(i) + ".java"), std::to_string(i)});
    const QString left = leaveJournal(many);
    files->OpenFileIntoPage(file("open.java", "open\r\n"));
    files->FileMenuNewClick(); // the main page has text: another page
    // The answers are: Yes to restore, OK to the "no more pages" box, and OK to the notice that
    // the journal was kept.
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK, MsgResult::OK};
    startJournal();

    // Two pages were already open, so only 30 journaled pages fit. The count stops at 32 and the
    // rest trigger the later boxes.
    EXPECT_EQ(pageCount(), 32);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_NE(dialogs.messages[1].text.find("これ以上ページを開けません。"), std::string::npos);
    EXPECT_EQ(dialogs.messages[2].text,
              "復元できなかったページがあります。     \n保存されていない変更の記録は \""
                  + left.toStdString() + ".kept\" に残してあります。");
    // The whole left journal is renamed with ".kept" rather than deleted, so the pages that did
    // not fit are not lost.
    EXPECT_TRUE(QFile::exists(left + ".kept"));
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenIsReportedAndTriedAgain)
{
    // The folder taken away while the program runs.
    QDir(journalDir()).removeRecursively();
    // A plain file where the folder was makes every write fail, since a file sits in the middle of
    // the path.
    testenv::writeFile(journalDir(), "");
    type("x");
    EXPECT_FALSE(journal->flush());
    // Events are processed so the failure reported by flush reaches status panel 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(
        panel(3),
        "保存されていない変更を記録できません。パスの途中にフォルダではないファイルがあります。");

    QFile::remove(journalDir());
    // With the folder back, the journal retries in the background. No flush is called, so the wait
    // shows the retry happens on its own.
    QDir().mkpath(journalDir());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journaled().empty(); }, 10'000));
}

// The journal folder as an attacker leaves it after start-up, when they may rename a folder
// above the home: the folder moved away and a link, or a folder of theirs, in its place.
TEST_F(JournalTest, WritesStayInTheFolderOpenedAtStartUp)
{
    const QString elsewhere = home + "/elsewhere";
    const struct
    {
        const char *what;
        std::function<void(const QString &at)> plant;
    } cases[] = {
        {"a link",
         [&](const QString &at) {
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                                 QFile::encodeName(at).constData()),
                       0);
         }},
        {"another folder", [](const QString &at) { ASSERT_TRUE(QDir().mkpath(at)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's journal is ended so its files do not remain in the folder.
        journal->EndJournal();
        journal.reset();
        restart();
        // The old path may hold a link or a folder from the previous case, so both removals are
        // tried.
        QFile::remove(journalDir());
        QDir(journalDir()).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        startJournal();
        type("x");
        // Lock and index now exist in the folder opened at start-up, before it is moved.
        ASSERT_TRUE(journal->flush()); // the lock and the journal are there
        const QString moved = home + "/moved";
        // The rename keeps the opened folder's contents under "moved". The plant then puts a link
        // or an empty folder at the old path.
        ASSERT_TRUE(QDir().rename(journalDir(), moved));
        c.plant(journalDir());

        typeAtEnd("y");
        files->FileMenuNewClick();
        type("new page");
        // Both a change to an existing page and a new page file are written after the move.
        ASSERT_TRUE(journal->flush());

        // Nothing went through the link into "elsewhere".
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        // Only a real folder at the old path can be listed. A link case is checked through
        // "elsewhere" above.
        if (QFileInfo(journalDir()).isDir() && !QFileInfo(journalDir()).isSymLink()) {
            EXPECT_EQ(journalEntries(), QStringList());
        }
        // The journal keeps its file name, so its index can be looked up inside the moved folder.
        const QString name = journal->file().fileName().toQt();
        int error = 0;
        const auto pages = journal::readJournal(platform::FilePath::fromQt(moved + "/" + name),
                                                error);
        ASSERT_TRUE(pages) << error;
        // The moved folder holds both pages: the first one changed after the move, and the second
        // one created after it.
        expectPages(*pages,
                    {{0, path("work/untitled.java"), "xy"},
                     {1, path("work/unit1.java"), "new page"}});
        // This user's alone.
        for (const QFileInfo &entry :
             QDir(moved).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            SCOPED_TRACE(entry.fileName().toStdString());
            struct stat st
            {};
            // lstat is used so a link would show as a link instead of its target.
            ASSERT_EQ(::lstat(QFile::encodeName(entry.filePath()).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Only the permission bits are compared. They must be 0600, readable and writable by
            // the owner alone.
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        journal->EndJournal();
        // The moved folder is removed so the next case starts with it absent.
        QDir(moved).removeRecursively();
    }
}

TEST_F(JournalTest, ALinkInPlaceOfAJournalFileIsReplacedNotWrittenThrough)
{
    const platform::FilePath own = file("own.java", "the user's own file\r\n");
    // Links where this run's journal, its lock and its first pages are to be written.
    const std::string id = journal->file().fileName().native();
    // The run's base name is the journal's file name without ".journal". Page files and the lock
    // are named from it.
    const std::string run = id.substr(0, id.size() - std::string(".journal").size());
    QDir().mkpath(journalDir());
    // Links stand where the index and the first two page files will go, all pointing at the user's
    // file.
    for (const std::string &name : {run + ".journal", run + ".1.page", run + ".2.page"})
        ASSERT_EQ(::symlink(own.native().c_str(), (journalDir().toStdString() + "/" + name).c_str()),
                  0);
    const std::string lock = journalDir().toStdString() + "/" + run + ".lock";
    ASSERT_EQ(::symlink(own.native().c_str(), lock.c_str()), 0);

    type("x");
    // While the lock is a link the flush fails, and the user's file is not touched.
    EXPECT_FALSE(journal->flush()) << "the lock is not taken through a link";
    // With the lock link gone, the next flush can take the lock. The other three links are still
    // in place.
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    files->FileMenuNewClick();
    type("y");
    ASSERT_TRUE(journal->flush());
    // The user's file still has its bytes, so nothing was written through the links.
    EXPECT_EQ(testenv::readFile(own.toQt()), "the user's own file\r\n");
    expectPages(journaled(),
                {{0, path("work/untitled.java"), "x"}, {1, path("work/unit1.java"), "y"}});
    // Each former link is now a regular file, which shows it was replaced rather than followed.
    for (const std::string &name : {run + ".journal", run + ".1.page", run + ".2.page"}) {
        struct stat st
        {};
        ASSERT_EQ(::lstat((journalDir().toStdString() + "/" + name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
}

TEST_F(JournalTest, AJournalFolderThatCannotBeSetUpIsSaidOnceInABox)
{
    journal.reset();
    restart();
    QDir(journalDir()).removeRecursively();
    // A file where the folder should be makes setting up the journal fail before any page is
    // written.
    testenv::writeFile(journalDir(), "");
    // One OK is queued because exactly one box is expected.
    dialogs.messageAnswers = {MsgResult::OK};
    startJournal();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "保存されていない変更を記録するフォルダ \"" + journalDir().toStdString()
                  + "/\" を使えません。     \nパスの途中にフォルダではないファイルがあります。\n"
                    "Quorva が正しく終了しなかったときに、保存していない変更を復元できません。");
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    // The same reason also stays in status panel 3, in a single line.
    EXPECT_EQ(panel(3),
              "保存されていない変更を記録するフォルダ \"" + journalDir().toStdString()
                  + "/\" を使えません。パスの途中にフォルダではないファイルがあります。");
    // Typing goes on without a journal, and without asking again.
    type("x");
    // Flush keeps failing without a folder, but it raises no further box.
    EXPECT_FALSE(journal->flush());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Typing into a small page beside a large unsaved one writes the small page's file alone.
TEST_F(JournalTest, AChangeRewritesOnlyItsOwnPage)
{
    const platform::FilePath big = file("big.java", std::string(200'000, 'b') + "\r\n");
    files->OpenFileIntoPage(big);
    typeAtEnd("+");
    files->FileMenuNewClick();
    type("small");
    ASSERT_TRUE(journal->flush());
    const std::string id = journal->file().fileName().native();
    // Eight characters are dropped, the length of ".journal", to get the run's base name.
    const QString run = QString::fromStdString(id.substr(0, id.size() - 8));
    const auto identity = [&](const QString &name) {
        struct stat st
        {};
        // A missing file gives (0, 0), which differs from any real identity.
        if (::lstat(QFile::encodeName(journalDir() + "/" + name).constData(), &st) != 0)
            return std::pair<ino_t, std::int64_t>(0, 0);
        // Inode and modification nanoseconds together show whether a file was replaced or
        // rewritten.
        return std::pair<ino_t, std::int64_t>(st.st_ino, st.st_mtim.tv_nsec);
    };
    const QString bigPage = run + ".1.page";
    const QString smallPage = run + ".2.page";
    // The big page is file ".1.page" and the small page ".2.page", beside the index and lock, in
    // sorted order.
    ASSERT_EQ(journalEntries(), QStringList({bigPage, smallPage, run + ".journal", run + ".lock"}));
    const auto bigBefore = identity(bigPage);
    const auto smallBefore = identity(smallPage);
    const auto indexBefore = identity(run + ".journal");

    type(" page");
    ASSERT_TRUE(journal->flush());
    // The big page's inode and time are the same, so its 200,000-byte file was left as it was.
    EXPECT_EQ(identity(bigPage), bigBefore) << "the large page is not written again";
    EXPECT_EQ(identity(run + ".journal"), indexBefore) << "nor the index: no page came or went";
    // The small page's file changed, by a new inode or a new time.
    EXPECT_NE(identity(smallPage), smallBefore);
    expectPages(journaled(),
                {{0, big, std::string(200'000, 'b') + "\r\n+"},
                 {1, path("work/unit1.java"), "small page"}});

    // Saved, its page file goes once the journal no longer names it.
    clickTab(0);
    files->FileMenuSaveClick();
    ASSERT_TRUE(journal->flush());
    // Saving the big page removes its ".1.page". The small page keeps ".2.page" and place 1, so
    // page file numbers do not follow places.
    EXPECT_EQ(journalEntries(), QStringList({smallPage, run + ".journal", run + ".lock"}));
    expectPages(journaled(), {{1, path("work/unit1.java"), "small page"}});
}

TEST_F(JournalTest, AFileInTwoJournalsIsOfferedOnceWithItsNewestText)
{
    const platform::FilePath a = file("a.java", "on disk\r\n");
    // The link is relative, so alias.java resolves to a.java in the same folder.
    ASSERT_EQ(::symlink("a.java", path("alias.java").native().c_str()), 0);
    // The newer journal names it as the older one does, or by a link to it.
    for (const platform::FilePath &newerName : {a, path("alias.java")}) {
        SCOPED_TRACE(newerName.native());
        journal.reset();
        restart();
        dialogs.messages.clear();
        QDir(journalDir()).removeRecursively();
        const QString older = leaveJournal({{0, a, "older\r\n"}, {1, path("b.java"), "b\r\n"}},
                                           "quorva-1-old");
        const struct timespec past[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(older).constData(), past, 0), 0);
        // The newer journal names a either directly or through alias.java. Either way it is
        // treated as the same file.
        leaveJournal({{0, {}, "main\r\n"}, {1, newerName, "newer\r\n"}}, "quorva-2-new");
        // The answers are: Yes to the restore question, then OK to the notice that the older
        // journal was kept.
        dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
        startJournal();

        ASSERT_EQ(dialogs.messages.size(), 2u);
        // The question lists the older journal's b first, then the newer journal's pages. The
        // older text of a is not listed.
        EXPECT_EQ(dialogs.messages[0].text,
                  "前回の Quorva は正しく終了しなかったため、保存されていない変更が残っています"
                  "。     \n\n・"
                      + path("b.java").native() + "\n・（名前なし） [ メイン ]\n・"
                      + newerName.native()
                      + "\n\nこれらのページを復元しますか？\n［いいえ］を選ぶと、残っている変更は"
                        "破棄されます。");
        ASSERT_EQ(pageCount(), 3);
        int pagesOfA = 0;
        for (int i = 0; i < pageCount(); ++i) {
            clickTab(i);
            // pageOfFile gives the index of the page holding a. Counting matches checks that a is
            // open in exactly one page.
            if (pages->pageOfFile(a) == i) {
                ++pagesOfA;
                EXPECT_EQ(text(), "newer\r\n");
            }
        }
        EXPECT_EQ(pagesOfA, 1);
        // The older text is not lost: its journal is kept aside, and said so.
        EXPECT_EQ(dialogs.messages[1].text,
                  "復元できなかったページがあります。     \n保存されていない変更の記録は \""
                      + older.toStdString() + ".kept\" に残してあります。");
        EXPECT_TRUE(QFile::exists(older + ".kept"));
        // Ended so the next case starts with no journal from this run.
        journal->EndJournal();
    }
}

TEST_F(JournalTest, NewAfterARestoredUnitPageTakesAnotherName)
{
    journal.reset();
    restart();
    leaveJournal(
        {{0, path("Main.java"), "main\r\n"}, {1, path("work/unit1.java"), "restored unit\r\n"}});
    dialogs.messageAnswers = {MsgResult::Yes};
    startJournal();
    ASSERT_EQ(pageCount(), 2);

    files->FileMenuNewClick();
    // New skips unit1, already taken by the restored page, and names the page unit2.
    EXPECT_EQ(pages->currentPath(), path("work/unit2.java"));
    type("new unit");
    files->FileMenuSaveClick();
    clickTab(1);
    files->FileMenuSaveClick();
    // The restored page was shown again before its save, so it has its line break. The new page
    // was saved as typed, without one.
    EXPECT_EQ(testenv::readFile(path("work/unit1.java").toQt()), "restored unit\r\n");
    EXPECT_EQ(testenv::readFile(path("work/unit2.java").toQt()), "new unit");
}

} // namespace
