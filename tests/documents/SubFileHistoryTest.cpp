/*
 * Tests TSubFileHistory, the recent-files list behind a menu: its line format, how it reads and
 * writes the history file, and how its menu items open files. A history reads the file when it is
 * constructed, fills the menu with at most the given count of numbered items (nine here), and
 * keeps the list in memory while AddFile, RemoveFile and ClearAll change it. It writes the file
 * only when destroyed, so each make().reset() is one start and close. Choosing an item calls the
 * open callback later, from the event loop, which is why tests run processEvents before checking
 * what was opened.
 */
#include "documents/SubFileHistory.h"

#include "platform/Cp932.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace documents;

namespace {

// The entries' names as UTF-8 bytes (the file system's own).
std::vector<std::string> names(const std::vector<platform::FilePath> &entries)
{
    std::vector<std::string> result;
    for (const platform::FilePath &entry : entries)
        result.push_back(entry.native());
    return result;
}

// Builds paths from UTF-8 literals through fp, as the test cases write them.
std::vector<platform::FilePath> paths(std::initializer_list<const char *> utf8Names)
{
    std::vector<platform::FilePath> result;
    for (const char *name : utf8Names)
        result.push_back(fp(name));
    return result;
}

// Menu item texts in order, including the &n accelerator prefix.
std::vector<std::string> captions(const QMenu &menu)
{
    std::vector<std::string> texts;
    for (const QAction *item : menu.actions())
        texts.push_back(item->text().toStdString());
    return texts;
}

// Joins items with a CRLF after each one, the form the history writes.
std::string lines(std::initializer_list<const char *> items)
{
    std::string bytes;
    for (const char *item : items)
        bytes += std::string(item) + "\r\n";
    return bytes;
}

// Each test gets a fresh folder; file may be changed before make() to point the history elsewhere.
class HistoryTest : public ::testing::Test
{
protected:
    QString dir = testenv::freshDir("history");
    QString file = dir + "/History";
    QMenu menu;
    // Paths the open callback received, in call order.
    std::vector<platform::FilePath> opened;
    ScriptedDialogs dialogs; // any message box not scripted fails the test

    // Builds a nine-entry history on file and menu; every call reads the file again, and
    // destroying the result writes it.
    std::unique_ptr<TSubFileHistory> make()
    {
        return std::make_unique<TSubFileHistory>(9,
                                                 platform::FilePath::fromQt(file),
                                                 &menu,
                                                 [this](platform::FilePath path) {
                                                     opened.push_back(path);
                                                 });
    }
};

TEST(HistoryFormat, ReadsEveryLineBreakFormNulAndUnterminatedLastLine)
{
    using V = std::vector<std::string>;
    const struct
    {
        std::string bytes;
        V entries;
    } cases[] = {
        {"", V{}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\rb\r", V{"a", "b"}},
        {"a\nb\n", V{"a", "b"}},
        {"a\r\nb", V{"a", "b"}},
        {"a\n\rb", V{"a", "", "b"}},
        {"\r\n", V{""}},
        {"a\r\n\r\nb\r\n", V{"a", "", "b"}},
        {std::string("a\r\nb\0c\r\nd\r\n", 11), V{"a", "b"}},
        {std::string("\0a\r\n", 4), V{}},
        {"  spaced  \r\n", V{"  spaced  "}},
        // No file's name holds a NUL: such an address is no entry, and those after it stay.
        {"file:///x/a%00b.java\r\n/y.java\r\n", V{"/y.java"}},
        {"file:///x/a%01b.java\r\n", V{std::string("/x/a\x01") + "b.java"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names(TSubFileHistory::parse(c.bytes)), c.entries)
            << testing::PrintToString(c.bytes);
}

TEST(HistoryFormat, WritesEveryLineWithCrLfAndAnEmptyListAsNothing)
{
    // An empty list writes no bytes, while a list of one empty name writes a lone CRLF, so the two
    // stay apart when read back.
    EXPECT_EQ(TSubFileHistory::format({}), "");
    EXPECT_EQ(TSubFileHistory::format(paths({""})), "\r\n");
    EXPECT_EQ(TSubFileHistory::format(paths({"a", "b"})), "a\r\nb\r\n");
}

TEST(HistoryFormat, NamesCp932CannotHoldOrWithLineBreaksComeBackWhole)
{
    // Each name is one entry after a round trip, and the file stays one line per entry.
    const std::vector<platform::FilePath> entries = {
        fp("/home/u/ソース.java"),
        fp("/home/u/café한국.java"),
        fp("/home/u/two\nlines.java"),
        fp("/home/u/cr\rname.java"),
        fp("/home/u/100% sure.java"),
        fp("/home/u/bad\xff\xfe bytes.java"),
        fp("file://odd"),
        fp(""),
    };
    const std::string bytes = TSubFileHistory::format(entries);
    EXPECT_EQ(TSubFileHistory::parse(bytes), entries);
    // One LF per entry, since the escaped names carry none of their own.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::ptrdiff_t(entries.size()));
    // A name CP932 holds stays a plain CP932 line, as older files have them.
    EXPECT_TRUE(bytes.starts_with("/home/u/ソース.java\r\n"_sj));
    EXPECT_NE(bytes.find("file:///home/u/caf%C3%A9%ED%95%9C%EA%B5%AD.java\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("file:///home/u/two%0Alines.java\r\n"), std::string::npos);
}

TEST(HistoryFormat, ComparesWholePathsIgnoringLetterCaseOfCharactersNotBytes)
{
    // Case is ignored character by character, so full-width letters match across case; two empty
    // paths count as the same.
    const struct
    {
        std::string a, b;
        bool same;
    } cases[] = {
        {"/src/Hello.java", "/SRC/hello.JAVA", true},
        {"/src/Hello.java", "/src/Hello.jav", false},
        {"/src/Ｈｅｌｌｏ.java"_sj, "/src/ｈＥＬＬＯ.java"_sj, true},
        // ア is 83 41 and ャ is 83 61: trail bytes that differ only as ASCII letters do.
        {"/src/ア.java"_sj, "/src/ャ.java"_sj, false},
        {"", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::sameFileIgnoringCase(platform::FilePath::fromText(c.a),
                                                 platform::FilePath::fromText(c.b)),
                  c.same)
            << utf8(c.a) << " / " << utf8(c.b);
}

// Without a history file nothing is reported, and closing creates the file with no bytes.
TEST_F(HistoryTest, NoFileGivesAnEmptyMenuSilentlyAndAZeroByteFileAtClose)
{
    make().reset();
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(testenv::readFile(file), "");
}

// A FIFO or a runaway file in the history's place is no history: the menu starts empty, at once,
// and the list is written afresh at close.
TEST_F(HistoryTest, AFifoOrAHugeFileGivesAnEmptyMenuAndAFreshListAtClose)
{
    // Runs once with a FIFO and once with a regular file; in both, the history starts with an
    // empty menu and no message, and only b is written at close.
    for (const bool fifo : {true, false}) {
        QFile::remove(file);
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            testenv::writeFile(file, "/p/a.java\r\n");
            // truncate grows the file to 3 << 30 bytes, that is 3221225472, with the one line
            // still at its start.
            ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(3) << 30), 0);
        }
        auto history = make();
        EXPECT_TRUE(captions(menu).empty());
        history->AddFile(fp("/p/b.java"));
        // Destroying the history writes the list in place of the FIFO or the big file.
        history.reset();
        EXPECT_EQ(testenv::readFile(file), "/p/b.java\r\n");
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// A history file that already holds the list is left as it is at close (the same file, not a
// copy put in its place); one that differs is replaced.
TEST_F(HistoryTest, AListTheFileHoldsAlreadyLeavesTheFileAlone)
{
    // Reads the history file's inode, or 0 if stat fails, to tell an untouched file from one
    // replaced by a new file.
    const auto inode = [&] {
        struct stat st
        {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    testenv::writeFile(file, lines({"/p/a.java", "/p/b.java"}));
    const ino_t first = inode();
    make().reset();
    // The same list was read and written back, and the unchanged inode shows the file was not
    // rewritten.
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(testenv::readFile(file), lines({"/p/a.java", "/p/b.java"}));

    auto history = make();
    history->AddFile(fp("/p/b.java"));
    history.reset();
    // A changed list gives a new inode: the file is replaced, not written in place.
    EXPECT_NE(inode(), first);
    // AddFile moved b to the top.
    EXPECT_EQ(testenv::readFile(file), lines({"/p/b.java", "/p/a.java"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HistoryTest, TwelveLinesShowTheFirstNineAndAreRewrittenAsNine)
{
    std::string bytes;
    for (int i = 1; i <= 12; ++i)
        bytes += "/p/f" + std::to_string(i) + ".java\r\n";
    testenv::writeFile(file, bytes);
    auto history = make();
    const auto shown = captions(menu);
    // Only the first nine lines are read, numbered &1 to &9 in file order.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown.front(), "&1 /p/f1.java");
    EXPECT_EQ(shown.back(), "&9 /p/f9.java");
    history.reset();
    std::string nine;
    for (int i = 1; i <= 9; ++i)
        nine += "/p/f" + std::to_string(i) + ".java\r\n";
    // At close the three extra lines are gone.
    EXPECT_EQ(testenv::readFile(file), nine);
}

TEST_F(HistoryTest, CaptionsShowTheDecodedPathUnescaped)
{
    testenv::writeFile(file, "/作業/R&D.java\r\n"_sj);
    auto history = make();
    // The caption holds & as the path has it, not doubled, and shows the CP932 line as its decoded
    // text.
    EXPECT_EQ(captions(menu), std::vector<std::string>{"&1 /作業/R&D.java"});
}

TEST_F(HistoryTest, ChoosingABlankEntryOpensAnEmptyPathOnceTheMenuIsDone)
{
    testenv::writeFile(file, lines({"/a.java", "", "/c.java"}));
    auto history = make();
    ASSERT_EQ(captions(menu), (std::vector<std::string>{"&1 /a.java", "&2 ", "&3 /c.java"}));
    // Triggers the blank second item; its open is queued rather than run inside trigger.
    menu.actions().at(1)->trigger();
    EXPECT_TRUE(opened.empty()) << "the open runs after the menu's signal has returned";
    QCoreApplication::processEvents();
    // The blank entry opens as an empty path.
    EXPECT_EQ(opened, std::vector<platform::FilePath>{fp("")});
    EXPECT_EQ(history->entries().size(), 3u) << "choosing leaves the list alone";
}

TEST_F(HistoryTest, ANameWithALineBreakIsOneEntryAfterARestart)
{
    {
        auto history = make();
        history->AddFile(fp("/w/a.java"));
        history->AddFile(fp("/w/two\nlines.java"));
        history->AddFile(fp("/w/café한국.java"));
    }
    auto history = make();
    // Most recent first, because each AddFile puts its path at the top; the name with a line break
    // comes back as one entry.
    EXPECT_EQ(names(history->entries()),
              (std::vector<std::string>{"/w/café한국.java", "/w/two\nlines.java", "/w/a.java"}));
    EXPECT_EQ(captions(menu).front(), "&1 /w/café한국.java");
    menu.actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, std::vector<platform::FilePath>{fp("/w/café한국.java")});
}

TEST_F(HistoryTest, AnAddressOfANulIsDroppedAndTheEntriesAfterItSurviveARestart)
{
    testenv::writeFile(file, lines({"/a.java", "file:///x/a%00b.java", "/c.java"}));
    make().reset();
    // The %00 line is dropped when read, so it is absent when written, while /c.java after it is
    // kept.
    EXPECT_EQ(testenv::readFile(file), lines({"/a.java", "/c.java"}));
    EXPECT_EQ(names(make()->entries()), (std::vector<std::string>{"/a.java", "/c.java"}));
}

TEST_F(HistoryTest, AnOpenThatRebuildsTheMenuFromTheClickIsSafe)
{
    testenv::writeFile(file, lines({"/a.java", "/b.java"}));
    // Declared first so the callback can reach it by reference; the callback's AddFile rebuilds
    // the menu whose item was clicked, and because the open is queued that rebuild runs after the
    // item's signal has returned.
    std::unique_ptr<TSubFileHistory> history;
    history = std::make_unique<TSubFileHistory>(9,
                                                platform::FilePath::fromQt(file),
                                                &menu,
                                                [&](platform::FilePath path) {
                                                    history->AddFile(path);
                                                });
    menu.actions().at(1)->trigger();
    QCoreApplication::processEvents();
    // Opening /b.java moved it to the top.
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"&1 /b.java", "&2 /a.java"}));
}

TEST_F(HistoryTest, AddingMovesToTopAndACaseVariantReplacesKeepingTheNewText)
{
    testenv::writeFile(file, lines({"/a.java", "/b.java", "/c.java"}));
    auto history = make();
    // Adding a path already listed moves it to the top instead of adding a second copy.
    history->AddFile(fp("/c.java"));
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"&1 /c.java", "&2 /a.java", "&3 /b.java"}));
    // /B.JAVA matches /b.java when case is ignored; it takes that entry's place, keeps the new
    // spelling and goes to the top.
    history->AddFile(fp("/B.JAVA"));
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"&1 /B.JAVA", "&2 /c.java", "&3 /a.java"}));
    history.reset();
    EXPECT_EQ(testenv::readFile(file), lines({"/B.JAVA", "/c.java", "/a.java"}));
}

TEST_F(HistoryTest, RemoveTakesOutACaseVariantAndIgnoresAnUnknownPath)
{
    testenv::writeFile(file, lines({"/a.java", "/b.java"}));
    auto history = make();
    // An unlisted path is ignored, and /A.java removes /a.java despite the case.
    history->RemoveFile(fp("/x.java"));
    history->RemoveFile(fp("/A.java"));
    EXPECT_EQ(captions(menu), std::vector<std::string>{"&1 /b.java"});
}

TEST_F(HistoryTest, AnEmptyPathOnlyRebuilds)
{
    testenv::writeFile(file, lines({"/a.java", "/b.java"}));
    auto history = make();
    // An empty path adds nothing; the list and the menu stay as they were.
    history->AddFile(fp(""));
    EXPECT_EQ(names(history->entries()), (std::vector<std::string>{"/a.java", "/b.java"}));
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"&1 /a.java", "&2 /b.java"}));
}

TEST_F(HistoryTest, ATenthFilePushesTheOldestOut)
{
    auto history = make();
    for (int i = 1; i <= 10; ++i)
        history->AddFile(fp("/f" + std::to_string(i) + ".java"));
    const auto shown = captions(menu);
    ASSERT_EQ(shown.size(), 9u);
    // With nine places, the tenth add drops f1, leaving f10 first and f2 last.
    EXPECT_EQ(shown.front(), "&1 /f10.java");
    EXPECT_EQ(shown.back(), "&9 /f2.java");
}

TEST_F(HistoryTest, ClearAllThenCloseLeavesAZeroByteFile)
{
    testenv::writeFile(file, lines({"/a.java", "/b.java"}));
    auto history = make();
    history->ClearAll();
    // ClearAll empties the menu and the list at once, while the file keeps its old bytes until the
    // history is destroyed.
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(history->entries().empty());
    EXPECT_EQ(testenv::readFile(file), lines({"/a.java", "/b.java"})) << "written only at close";
    history.reset();
    EXPECT_EQ(testenv::readFile(file), "");
}

TEST_F(HistoryTest, ItemsOfAClearedMenuDoNothingWhenStillTriggered)
{
    testenv::writeFile(file, lines({"/a.java"}));
    auto history = make();
    // Keeps the first item, which the AddFile below takes out of the menu by rebuilding it.
    QAction *item = menu.actions().at(0);
    history->AddFile(fp("/b.java"));
    item->trigger(); // removed from the menu but not yet deleted
    QCoreApplication::processEvents();
    // An item no longer in the menu opens nothing.
    EXPECT_TRUE(opened.empty());
}

TEST_F(HistoryTest, AFileThatCannotBeWrittenIsReportedAndTheCloseGoesOn)
{
    testenv::writeFile(dir + "/plain", "x");
    file = dir + "/plain/History"; // a folder that is a file: nothing can be created there
    // The one expected error box is answered OK.
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    auto history = make();
    history->AddFile(fp("/a.java"));
    history.reset();
    // Exactly one box: the failure is reported once and the destruction finishes.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto &box = dialogs.messages.front();
    // The box has no owner window, an OK button only and the error icon.
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.title, "エラー");
    EXPECT_EQ(box.text, "履歴を保存できません");
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
}

TEST_F(HistoryTest, TheFileNameIsMadeAbsolute)
{
    // The current folder is changed only around construction and restored before the check, so
    // fileName must have been made absolute when the history was built.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    // A null menu and an empty callback are enough to check the file name.
    TSubFileHistory history(9, fp("History"), nullptr, {});
    QDir::setCurrent(previous);
    EXPECT_EQ(history.fileName(), platform::FilePath::fromQt(dir + "/History"));
}

} // namespace
