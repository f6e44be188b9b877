/*
 * Tests how the editor's pages keep and restore each document. Switching tabs stores the text,
 * modified state, caret and scroll position of the page being left, and brings back those of the
 * page chosen. Closing a page shifts the later pages' tabs and stored state down by one, saving
 * under a new name renames the current page at once, and resetting the main page empties it. All
 * tests run on the documents fixture, whose helpers type into the editor, click tabs and read the
 * status panels and captions.
 */
#include "tests/support/DocumentsFixture.h"

#include <QListWidget>

using namespace documents;

namespace {

using PagesTest = DocumentsFixture;

// Builds count lines of prefix plus index, each ended by CRLF; for 300 and "main " the last line
// is "main 299".
std::string numberedLines(int count, const std::string &prefix)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(PagesTest, SwitchingPagesKeepsTextMarkCaretAndScrollPosition)
{
    // 300 lines overflow this size, so the view can scroll away from the top line; the ASSERT_GT
    // below depends on that.
    widget.resize(700, 500);
    editor->setText(numberedLines(300, "main "));
    files->FileMenuNewClick(); // unit1.java
    type("second page");
    ASSERT_EQ(currentPage(), 1);

    clickTab(0);
    ASSERT_EQ(currentPage(), 0);
    EXPECT_EQ(text(), numberedLines(300, "main "));
    // Text put in with setText raises no modified mark in panel 1.
    EXPECT_EQ(panel(1), "");
    editor->setSelStart(editor->lineIndex(150) + 3);
    type("X"); // modifies the main page
    // Scrolls up 20 lines from where placing the caret left the view; the resulting top line must
    // come back after a visit to page 1.
    editor->lineScroll(-20);
    const int top = editor->firstVisibleLine();
    ASSERT_GT(top, 0);

    clickTab(1);
    EXPECT_EQ(text(), "second page\r\n"); // a stored and restored page ends with a line break
    // Page 1 was typed into, so its restored state carries the modified mark.
    EXPECT_EQ(panel(1), "変更あり");

    clickTab(0);
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_EQ(editor->firstVisibleLine(), top);
    EXPECT_EQ(editor->caretLine(), 150);
    EXPECT_EQ(panel(0), "     151:   5");
    EXPECT_EQ(editor->lineText(150), "maiXn 150");
}

TEST_F(PagesTest, ClosingAPageShiftsTheLaterOnes)
{
    type("page 0");
    for (int i = 1; i <= 4; ++i) {
        files->FileMenuNewClick();
        type(QString("page %1").arg(i));
    }
    // Only the current page, page 4, is unmodified, so page 2 asks the save question on close and
    // the other stored pages keep their mark.
    editor->setModified(false); // page 4 unmodified, the others modified
    clickTab(2);
    // The save question for modified page 2 is answered No, so it closes without saving.
    dialogs.messageAnswers = {platform::MsgResult::No};
    files->FileMenuCloseClick();
    ASSERT_EQ(pageCount(), 4);
    // After page 2 closes, the page before it, index 1, becomes current.
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(text(), "page 1\r\n");
    const char *expected[] = {"page 0\r\n", "page 1\r\n", "page 3\r\n", "page 4\r\n"};
    const bool modified[] = {true, true, true, false};
    // Tab captions keep their file names after the close, so unit3 and unit4 are not renumbered;
    // each page's path is its caption under work/.
    const char *tabs[] = {"untitled.java", "unit1.java", "unit3.java", "unit4.java"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        clickTab(i);
        EXPECT_EQ(text(), expected[i]);
        EXPECT_EQ(editor->isModified(), modified[i]);
        EXPECT_EQ(tabCaption(i), tabs[i]);
        EXPECT_EQ(pages->currentPath(), path(std::string("work/") + tabs[i]));
    }
}

TEST_F(PagesTest, APageNamesItsFileAsSoonAsItIsGivenOne)
{
    // Saved under a new name, the page in the editor is that file's page at once, not only
    // from the next time it is stored.
    files->FileMenuNewClick();
    type("text");
    // The save dialog answers with the path and filter index 1, which keeps the .java name as it
    // is.
    dialogs.fileAnswers = {{path("Named.java"), 1}};
    files->FileMenuSaveAsClick();
    EXPECT_EQ(pages->page(pages->current()).path, path("Named.java"));
    EXPECT_EQ(pages->pageOfFile(path("Named.java")), pages->current());
}

TEST_F(PagesTest, ResetMainPageEmptiesItAndItsName)
{
    type("text");
    window->paneHidden = false;
    pages->ResetMainPage();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(tabCaption(0), "");
    // With no file name, the window caption is the program's name alone.
    EXPECT_EQ(caption(), "Quorva");
    EXPECT_TRUE(pages->currentPath().isEmpty());
    EXPECT_TRUE(pages->page(0).path.isEmpty());
    EXPECT_TRUE(window->paneHidden);
    EXPECT_EQ(pages->CurrentFile(),
              files->UntitledPath()); // kept for the next compile's checks
    pages->ClosePage();               // one tab: nothing happens
    EXPECT_EQ(pageCount(), 1);
}

TEST_F(PagesTest, RestoringAPageDoesNotRaiseTheModifiedMark)
{
    files->FileMenuNewClick(); // the template into the main page
    files->FileMenuNewClick(); // unit1.java
    ASSERT_EQ(pageCount(), 2);
    clickTab(0);
    // Going back to the main page restores it without setting its modified flag or the mark.
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(panel(1), "");
    clickTab(1);
    EXPECT_EQ(panel(1), "");
}

TEST_F(PagesTest, ALongCaptionPathIsShownWhole)
{
    // A folder name of 400 characters is kept whole, both in the caption and in CurrentDir, which
    // ends with the separator.
    const std::string longPath = "/" + std::string(400, 'd') + "/File.java";
    pages->ShowFileCaption(fp(longPath));
    EXPECT_EQ(caption(), "Quorva - " + longPath + " [ メイン ]");
    EXPECT_EQ(pages->CurrentDir(), fp("/" + std::string(400, 'd') + "/"));
}

} // namespace
