/*
 * Drives the file menu commands on a `DocumentsFixture`: pages, editor, window caption, status
 * panels, the files under a throwaway home, and scripted dialogs. The dialogs answer from the
 * queues `messageAnswers` and `fileAnswers` and record every message, error and file request, so
 * each test sets its answers before the command and checks the record afterwards. Tests cover New,
 * Open, Save, Save As, Save All, Close and Close All on the way to the disk, with refusals such as
 * FIFOs, devices, a full page list and one file under two names. Each test starts from one empty
 * main page.
 */
#include "tests/support/DocumentsFixture.h"

#include "documents/Templates.h"
#include "platform/Errors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

using namespace documents;

namespace {

using platform::MsgResult;

class FileCommandsTest : public DocumentsFixture
{
protected:
    // A file in the throwaway home with the given bytes.
    platform::FilePath file(const std::string &name, const std::string &bytes)
    {
        // Writes the bytes as given, with no line-end conversion, and returns the path for the
        // commands to open.
        const platform::FilePath p = path(name);
        testenv::writeFile(p.toQt(), bytes);
        return p;
    }
    std::string bytesOf(const platform::FilePath &p) { return testenv::readFile(p.toQt()); }
};

TEST_F(FileCommandsTest, NewFillsTheEmptyMainPageFromTheChosenTemplate)
{
    using documents::templates::withCrLf;
    // With the main page empty, New fills it from the template chosen by the window's type (the
    // applet one by default) and writes the HTML page beside it.
    files->FileMenuNewClick();
    EXPECT_EQ(text(), withCrLf(documents::templates::appletLines()));
    const platform::FilePath page = path("work/untitled.html");
    EXPECT_EQ(files->HtmlFile(), page);
    EXPECT_EQ(bytesOf(page), withCrLf(documents::templates::appletPageLines()));
    EXPECT_EQ(caption(), "Quorva - " + files->UntitledPath().native() + " [ メイン ]");
    // A page filled from a template starts unmodified, so closing it asks nothing.
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(panel(1), "");

    // With text in the main page New adds unit pages without asking or writing anything.
    files->FileMenuNewClick();
    // The main page now has text, so each New adds a page: main, unit1 and unit2 make three.
    files->FileMenuNewClick();
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(tabCaption(1), "unit1.java");
    EXPECT_EQ(tabCaption(2), "unit2.java");
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(pages->currentPath(), path("work/unit2.java"));
    // A new unit page has a name but no file until it is saved.
    EXPECT_FALSE(platform::paths::fileExists(path("work/unit1.java")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileCommandsTest, NewForAnApplicationWritesNoPage)
{
    // Type 1 picks the application template, which has no HTML page, so the applet path stays
    // empty.
    window->type = 1;
    files->FileMenuNewClick();
    EXPECT_EQ(text(), documents::templates::withCrLf(documents::templates::applicationLines()));
    EXPECT_FALSE(platform::paths::fileExists(path("work/untitled.html")));
    EXPECT_TRUE(files->HtmlFile().isEmpty());
}

TEST_F(FileCommandsTest, OpenGoesToTheMainPageThenToNewPagesAndFindsOpenOnes)
{
    const platform::FilePath a = file("A.java", "class A {}\r\n");
    const platform::FilePath b = file("B.java", "class B {}\r\n");
    // The first open fills the empty main page and names it in the caption and the status panel.
    files->OpenFileIntoPage(a);
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(text(), "class A {}\r\n");
    EXPECT_EQ(tabCaption(0), "A.java");
    EXPECT_EQ(panel(3), a.native() + " を開きました。");
    EXPECT_EQ(caption(), "Quorva - " + a.native() + " [ メイン ]");

    files->OpenFileIntoPage(b);
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(text(), "class B {}\r\n");
    // The caption keeps naming the main page's file, without the marker on another page.
    EXPECT_EQ(pages->CurrentFile(), a);

    // A file already open is found, not opened again: the count stays 2 and page 0 is selected.
    files->OpenFileIntoPage(a);
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(text(), "class A {}\r\n");
}

TEST_F(FileCommandsTest, OpeningAMissingFileWarnsAndChangesNothing)
{
    type("kept");
    const platform::FilePath missing = path("missing.java");
    // The single OK answers the warning; the page keeps its typed text.
    dialogs.messageAnswers = {MsgResult::OK};
    files->OpenFileIntoPage(missing);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Quorva");
    EXPECT_EQ(dialogs.messages[0].text,
              "ファイル \"" + missing.native()
                  + "\" が見つかりません。     \nパスとファイル名が正しいか確認してください。");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
    // The warning has no owner window.
    EXPECT_EQ(dialogs.messages[0].owner, nullptr);
    EXPECT_EQ(text(), "kept");
}

// "quorva F.java" on a FIFO, or a History line naming a device: the window does not wait, the
// error says why, and every page stays as it was, with the file going to the empty main page or
// to a new one.
TEST_F(FileCommandsTest, OpeningAFifoOrADeviceRefusesItAndChangesNothing)
{
    const platform::FilePath fifo = path("F.java");
    ASSERT_EQ(::mkfifo(fifo.native().c_str(), 0644), 0);
    // Both with an empty main page and with typed text: for the FIFO and for `/dev/zero` the open
    // must throw an error with the phrase for a file that isn't a regular one, and leave one page
    // with its text.
    for (const char *typed : {"", "kept"}) {
        type(typed);
        for (const platform::FilePath &name : {fifo, platform::FilePath::fromNative("/dev/zero")}) {
            try {
                files->OpenFileIntoPage(name);
                ADD_FAILURE() << "opened " << name.native();
            } catch (const platform::Error &e) {
                EXPECT_NE(std::string(e.what()).find("ふつうのファイルではありません"_sj),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(pageCount(), 1);
            EXPECT_EQ(text(), typed);
        }
    }
}

TEST_F(FileCommandsTest, UneditedFilesAreWrittenBackByteForByte)
{
    const char *names[] = {"all-double-byte.txt",
                           "duplicates.txt",
                           "single-byte.txt",
                           "trail-5c.txt",
                           "damaged.bin"};
    // Each corpus file is opened into a fresh main page after Close All and saved without an edit.
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string original = testenv::corpus(name);
        const platform::FilePath p = file(std::string("copy-") + name, original);
        files->FileMenuCloseAllClick();
        files->OpenFileIntoPage(p);
        pages->ShowFileCaption(p); // so that Save writes without asking for a name
        files->FileMenuSaveClick();
        // Only the damaged file is expected to change on its way through, and its result is
        // compared with a corpus file of its own.
        const std::string expected = std::string(name) == "damaged.bin"
                                         ? testenv::corpus("damaged.expected.bin")
                                         : original;
        EXPECT_EQ(bytesOf(p), expected);
    }
}

TEST_F(FileCommandsTest, SaveOfTheFreshMainPageAsksForANameByTheFilterIndex)
{
    struct Case
    {
        const char *typed;
        int filterIndex;
        const char *written;
    };
    // The filter index picks the written extension: "Hello.txt" under filter 1 is saved as
    // "Hello.java", filter 2 keeps ".htm", filter 3 adds ".html" to "Page", and filter 4 turns
    // "Notes.java" into "Notes.txt".
    const Case cases[] = {
        {"Hello.txt", 1, "Hello.java"},
        {"Page.htm", 2, "Page.htm"},
        {"Page", 3, "Page.html"},
        {"Notes.java", 4, "Notes.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        files->FileMenuCloseAllClick();
        files->FileMenuNewClick();
        pages->ShowFileCaption(files->UntitledPath());
        dialogs.fileAnswers = {{path(c.typed), c.filterIndex}};
        files->FileMenuSaveClick();
        ASSERT_FALSE(dialogs.fileRequests.empty());
        EXPECT_EQ(dialogs.fileRequests.back().fileName, files->UntitledPath());
        EXPECT_EQ(dialogs.fileRequests.back().filterIndex, 1); // ".java" presets the first filter
        // The bytes written are the applet template New put in the fresh main page.
        EXPECT_EQ(bytesOf(path(c.written)),
                  documents::templates::withCrLf(documents::templates::appletLines()));
        EXPECT_EQ(panel(3), path(c.written).native() + " を保存しました。");
        EXPECT_EQ(pages->CurrentFile(), path(c.written));
        EXPECT_EQ(tabCaption(0), c.written);
    }
}

TEST_F(FileCommandsTest, CancelInANestedSaveAbandonsTheWholeCommand)
{
    // Three modified pages; Save All asks last page first. Yes on the first question leads to
    // Save As (the main page is still untitled); cancelling it must end Save All there.
    type("zero");
    // Main page "zero", then New adds unit1 with "one" and unit2 with "two".
    files->FileMenuNewClick();
    type("one");
    files->FileMenuNewClick();
    type("two");
    dialogs.messageAnswers = {MsgResult::Yes};
    // An empty path with filter 0 stands for a cancelled file dialog.
    dialogs.fileAnswers = {{{}, 0}};
    // The cancel ends the command by throwing, and `guarded` catches it so the checks can run.
    platform::guarded([&] { files->FileMenuSaveAllClick(); });
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_FALSE(platform::paths::fileExists(path("work/unit2.java")));
    // Every page is shown in turn to read its flag: none was saved.
    for (int i = 0; i < 3; ++i) {
        pages->SelectTab(i);
        pages->RestorePage();
        EXPECT_TRUE(editor->isModified()) << i;
    }
}

TEST_F(FileCommandsTest, SaveAllAsksEveryModifiedPageAndComesBackToTheCurrentOne)
{
    const platform::FilePath a = file("A.java", "a\r\n");
    const platform::FilePath b = file("B.java", "b\r\n");
    const platform::FilePath c = file("C.java", "c\r\n");
    // The first file fills the main page and each other one gets a page; `type` puts "x" at the
    // start, so "a\r\n" becomes "xa\r\n".
    for (const platform::FilePath &p : {a, b, c}) {
        files->OpenFileIntoPage(p);
        type("x");
    }
    clickTab(1);
    // Questions come last page first: Yes for C, No for B, Yes for A.
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
    files->FileMenuSaveAllClick();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_NE(dialogs.messages[0].text.find("C.java"), std::string::npos);
    EXPECT_NE(dialogs.messages[2].text.find("A.java"), std::string::npos);
    EXPECT_EQ(bytesOf(c), "xc\r\n");
    EXPECT_EQ(bytesOf(b), "b\r\n");
    EXPECT_EQ(bytesOf(a), "xa\r\n");
    // B, current before the command, is current again and still modified.
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(text(), "xb\r\n");
    EXPECT_TRUE(editor->isModified());
}

TEST_F(FileCommandsTest, KeepingThePagesBringsOnlyThePagesItAsksAboutIntoTheEditor)
{
    for (const char *name : {"A.java", "B.java", "C.java"})
        files->OpenFileIntoPage(file(name, std::string(name) + "\r\n"));
    // The pages the editor shows while the window closes or Save All runs (each page shown is
    // laid out anew).
    std::vector<const QTextDocument *> shown;
    // The connection is tied to this object, so it ends when the object is destroyed with the
    // scope.
    const QObject watching; // the watch ends with the test
    QObject::connect(editor, &platform::SourceRichEd::changed, &watching, [&] {
        shown.push_back(editor->document());
    });

    // With nothing modified, no page is brought into the editor and the selection start of 1
    // survives.
    editor->setSelStart(1);
    files->SaveOrCloseAll(true);
    EXPECT_TRUE(shown.empty()) << "nothing to ask";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(editor->selStart(), 1);

    clickTab(1);
    type("x");
    clickTab(2);
    shown.clear();
    // Only B is modified, and C is current: B is shown for its question and then C again, exactly
    // two documents.
    dialogs.messageAnswers = {MsgResult::No};
    files->SaveOrCloseAll(true);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("B.java"), std::string::npos);
    EXPECT_EQ(shown,
              (std::vector<const QTextDocument *>{pages->page(1).document.get(),
                                                  pages->page(2).document.get()}))
        << "page B for its question, then the current page again";
    EXPECT_EQ(currentPage(), 2);
}

TEST_F(FileCommandsTest, CloseAllLeavesOneEmptyUnnamedMainPage)
{
    files->OpenFileIntoPage(file("A.java", "a\r\n"));
    files->OpenFileIntoPage(file("B.java", "b\r\n"));
    files->FileMenuCloseAllClick();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(tabCaption(0), "");
    EXPECT_EQ(caption(), "Quorva");
    // The single page left has no file.
    EXPECT_TRUE(pages->page(0).path.isEmpty());
    // Close on the main page empties it but never removes its tab.
    files->FileMenuCloseClick();
    EXPECT_EQ(pageCount(), 1);
}

TEST_F(FileCommandsTest, AFailedSaveIsShownAndThePageStaysModified)
{
    // The file's folder disappears after the file was opened: nothing can be written there,
    // whoever runs the test. (The old file's bytes under a failed write are checked with the
    // file writer itself.)
    const QString folder = testenv::freshDir("vanishing");
    const platform::FilePath p = platform::FilePath::fromQt(folder) / "Gone.java";
    testenv::writeFile(folder + "/Gone.java", "old\r\n");
    files->OpenFileIntoPage(p);
    type("new ");
    // Removing the folder after the open makes the write fail even for the superuser.
    QDir(folder).removeRecursively();
    // `guarded` catches the failure so the shown error can be checked.
    platform::guarded([&] { files->FileMenuSaveClick(); });
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Gone.java"), std::string::npos);
    EXPECT_TRUE(editor->isModified());
    // The status panel must not report the save.
    EXPECT_EQ(panel(3).find("保存しました"), std::string::npos);
    EXPECT_FALSE(platform::paths::fileExists(p));
}

TEST_F(FileCommandsTest, AThirtyThirdPageIsRefused)
{
    type("main");
    // The main page has text, so each New adds a page, up to `MaxPages` pages in all.
    for (int i = 1; i < documents::PageList::MaxPages; ++i)
        files->FileMenuNewClick();
    ASSERT_EQ(pageCount(), documents::PageList::MaxPages);
    // One OK for the refused New and one for the refused open.
    dialogs.messageAnswers = {MsgResult::OK, MsgResult::OK};
    files->FileMenuNewClick();
    files->OpenFileIntoPage(file("More.java", "more\r\n"));
    EXPECT_EQ(pageCount(), documents::PageList::MaxPages);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    // The refused New doesn't use up a unit number: the counter stays one below the page count.
    EXPECT_EQ(files->UnitCounter(), documents::PageList::MaxPages - 1);
}

TEST_F(FileCommandsTest, NamesCp932CannotHoldAreOpenedSavedAndRememberedAsTheyAre)
{
    // The name holds characters CP932 cannot, and must reach the tab, the caption and the status
    // bar unchanged.
    const platform::FilePath a = file("café한국.java", "class A {}\r\n");
    files->OpenFileIntoPage(a);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(text(), "class A {}\r\n");
    EXPECT_EQ(tabCaption(0), "café한국.java");
    EXPECT_EQ(caption(), "Quorva - " + a.native() + " [ メイン ]");

    type("x");
    files->FileMenuSaveClick();
    EXPECT_EQ(bytesOf(a), "xclass A {}\r\n");
    EXPECT_EQ(window->status.toStdString(), a.native() + " を保存しました。")
        << "the status bar shows the name as it is";

    // Filter 1 turns ".txt" into ".java".
    dialogs.fileAnswers = {{path("Ünïcödé 표.txt"), 1}};
    files->FileMenuSaveAsClick();
    const platform::FilePath b = path("Ünïcödé 표.java");
    EXPECT_EQ(bytesOf(b), "xclass A {}\r\n");
    EXPECT_EQ(pages->CurrentFile(), b);
    EXPECT_EQ(tabCaption(0), "Ünïcödé 표.java");

    // After a restart both names are in the reopen menu, and choosing one opens it.
    restart();
    const QList<QAction *> items = reopen.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "&1 " + b.toQt());
    EXPECT_EQ(items[1]->text(), "&2 " + a.toQt());
    items[1]->trigger();
    // Lets the triggered action's events run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(pages->CurrentFile(), a);
    EXPECT_EQ(text(), "xclass A {}\r\n");
}

TEST_F(FileCommandsTest, SavingAPageWithoutANameAsksForOne)
{
    // The main page loses its name when it is closed; what is typed into it then needs one.
    files->OpenFileIntoPage(file("A.java", "a\r\n"));
    // Close empties the main page and drops its name, so Save must ask for one.
    files->FileMenuCloseClick();
    type("typed");
    dialogs.fileAnswers = {{path("Named.java"), 1}};
    files->FileMenuSaveClick();
    EXPECT_TRUE(dialogs.errors.empty());
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    // The bytes are exactly what was typed, with no line end added; A.java is untouched.
    EXPECT_EQ(bytesOf(path("Named.java")), "typed");
    EXPECT_EQ(bytesOf(path("A.java")), "a\r\n");
    EXPECT_FALSE(editor->isModified());
}

TEST_F(FileCommandsTest, AFileIsHeldByOnePageWhateverNameLeadsToIt)
{
    const platform::FilePath a = file("A.java", "class A {}\r\n");
    QDir(home).mkpath("sub");
    // A relative link next to A.java; "sub/../A.java" below is a third spelling of the same file.
    ASSERT_EQ(::symlink("A.java", path("link.java").native().c_str()), 0);
    files->OpenFileIntoPage(a);
    files->FileMenuNewClick();
    type("other");

    // Opening it again, under any name, goes to its page.
    for (const platform::FilePath &name : {a, path("link.java"), path("sub/../A.java")}) {
        SCOPED_TRACE(name.native());
        clickTab(1);
        files->OpenFileIntoPage(name);
        EXPECT_EQ(pageCount(), 2);
        EXPECT_EQ(currentPage(), 0);
    }

    // Saving another page under its name is refused: each page would save over the other.
    clickTab(1);
    dialogs.fileAnswers = {{path("link.java"), 1}};
    dialogs.messageAnswers = {MsgResult::OK};
    // The refusal shows one warning and ends the command by throwing `platform::Abort`.
    EXPECT_THROW(files->FileMenuSaveAsClick(), platform::Abort);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "ファイル \"" + path("link.java").native()
                  + "\" は別のページで開いています。     \n"
                    "別の名前を選ぶか、そのページを閉じてから保存してください。");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(bytesOf(a), "class A {}\r\n");
    // The refused page keeps its unit name and its modified text.
    EXPECT_EQ(pages->currentPath(), path("work/unit1.java"));
    EXPECT_TRUE(editor->isModified());

    // Its own page may be saved under its own name.
    clickTab(0);
    type("// ");
    dialogs.fileAnswers = {{a, 1}};
    // Saving page 0 under its own file is allowed.
    files->FileMenuSaveAsClick();
    EXPECT_EQ(bytesOf(a), "// class A {}\r\n");
}

TEST_F(FileCommandsTest, NewNamesAUnitNoPageAndNoFileHas)
{
    // Main.java fills the main page; work/unit2.java exists only on disk.
    files->OpenFileIntoPage(file("Main.java", "main\r\n"));
    file("work/unit2.java", "saved in an earlier run\r\n");
    files->FileMenuNewClick();
    files->OpenFileIntoPage(file("work/unit3.java", "opened\r\n"));
    // unit1 is free, unit2 is taken by a file and unit3 by an open page, so this New picks unit4.
    files->FileMenuNewClick();
    EXPECT_EQ(pages->currentPath(), path("work/unit4.java"));
    type("new");
    files->FileMenuSaveClick();
    // Saving unit4 touches neither older file.
    EXPECT_EQ(bytesOf(path("work/unit2.java")), "saved in an earlier run\r\n");
    EXPECT_EQ(bytesOf(path("work/unit3.java")), "opened\r\n");
    EXPECT_EQ(bytesOf(path("work/unit4.java")), "new");
    EXPECT_EQ(tabCaption(1), "unit1.java");
}

} // namespace
