// The Compile command in the real window, with the real javac.

#include "tests/support/MainFormFixture.h"

#include "documents/SubFileHistory.h"
#include "documents/Templates.h"
#include "toolchain/Compile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>

using namespace toolchain;

namespace {

// Each test drives the main form with the JDK that testenv::jdkBinDir finds, and is skipped where
// none is installed.
class CompileWindowTest : public MainFormFixture
{
protected:
    // The base SetUp runs first because the form it builds is used by the steps after it.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        // GTEST_SKIP inside SetUp skips the test body too, so a machine without javac reports
        // skips and not failures.
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        form->environment().setBinDir(jdk);
        // Entry 1 of the program-type combo box is chosen before every test.
        form->ProgTypeComboBox->setCurrentIndex(1);
    }

    // Writes text given as UTF-8 under the test's home, converted with platform::fromQt, and
    // returns its path. Tests compare that path with ErrorFile and with the pane's lines.
    platform::FilePath file(const std::string &name, const std::string &utf8Text)
    {
        const platform::FilePath p = path(name);
        testenv::writeFile(p.toQt(), platform::fromQt(QString::fromStdString(utf8Text)));
        return p;
    }
    // Returns the pane's texts in row order, so two compiles' results can be compared as a whole.
    QStringList paneItems() const
    {
        QStringList items;
        for (int i = 0; i < form->CompileListBox->count(); ++i)
            items << form->CompileListBox->item(i)->text();
        return items;
    }
};

// The page is given a file name first, so javac writes untitled.class beside it in work. A clean
// compile shows no pane, leaves the page unmodified and raises no message box.
TEST_F(CompileWindowTest, ACleanCompileHidesThePane)
{
    form->files().FileMenuNewClick(); // the application template
    form->pages().ShowFileCaption(path("work/untitled.java"));
    form->java().ToolMenuCompileClick();
    EXPECT_TRUE(form->CompileListBox->isHidden());
    EXPECT_TRUE(platform::paths::fileExists(path("work/untitled.class")));
    EXPECT_FALSE(form->SourceRichEd->isModified());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CompileWindowTest, ErrorsFillThePaneAndLeadToTheFirstErrorInAnotherPage)
{
    // The main page uses a class whose file is open in a second page and holds the error.
    const platform::FilePath helper = file("Helper.java",
                                           "class Helper {\r\n  int x = \"文字\";\r\n}\r\n");
    const platform::FilePath main
        = file("Main.java",
               "class Main {\r\n  public static void main(String[] a) {\r\n"
               "    new Helper();\r\n  }\r\n}\r\n");
    form->files().OpenFileIntoPage(main);
    form->files().OpenFileIntoPage(helper);
    // Leaves an unsaved change in Helper's page, so the test can check that jumping to the error
    // keeps it.
    type("  "); // the Helper page is modified and shown
    // Main's page is shown when the compile starts, so reaching the error must switch pages.
    clickTab(0);

    form->java().ToolMenuCompileClick();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    // The pane's height is checked only after pending events have run and the layout has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->CompileListBox->height(), 52);
    const QStringList items = paneItems();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items[0].startsWith(helper.toQt() + ":2: "));
    EXPECT_EQ(form->CompileListBox->currentRow(), 0);
    EXPECT_EQ(form->java().ErrorFile(), helper);
    EXPECT_EQ(form->java().ErrorLine(), 2);
    // The Helper page is shown with its line selected, and its unsaved edit is still there.
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(utf8(form->SourceRichEd->selText()), "  int x = \"文字\";");
    EXPECT_TRUE(form->SourceRichEd->isModified());

    // Under the pane the error is explained, also while its source line is selected.
    const QString explained = "String 型の値は int 型として使えません。";
    EXPECT_TRUE(form->ExplainLabel->isVisible());
    EXPECT_TRUE(form->ExplainLabel->text().startsWith(explained))
        << form->ExplainLabel->text().toStdString();
    // Row 1 is the echoed source line of the same error, and the explanation must stay.
    form->CompileListBox->setCurrentRow(1);
    EXPECT_TRUE(form->ExplainLabel->text().startsWith(explained));
}

TEST_F(CompileWindowTest, WarningsAloneAreShownWithNothingSelectedAndTheRunGoesOn)
{
    const platform::FilePath old = file("Old.java",
                                        "public class Old extends java.applet.Applet {\r\n"
                                        "  public static void main(String[] a) {\r\n"
                                        "    System.out.println(\"ran\");\r\n  }\r\n}\r\n");
    form->files().OpenFileIntoPage(old);
    // The caret is put at the start first, so any selection afterwards would have come from the
    // compile.
    form->SourceRichEd->setSelStart(0);

    form->java().ToolMenuCompileClick();
    ASSERT_FALSE(form->CompileListBox->isHidden()) << "a compile that only warns hid the pane";
    QStringList items = paneItems();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items[0].startsWith(old.toQt() + ":1: ")) << items[0].toStdString();
    // With warnings only, no row is selected and ErrorLine stays -1, so no source line is selected
    // either.
    EXPECT_EQ(form->CompileListBox->currentRow(), -1);
    EXPECT_TRUE(form->CompileListBox->selectedItems().isEmpty());
    EXPECT_EQ(form->java().ErrorLine(), -1);
    EXPECT_EQ(form->SourceRichEd->selLength(), 0);
    // The newest status window is the last child found, and it reports the compile as finished.
    const auto statusWindows = form->findChildren<TCompileForm *>();
    ASSERT_FALSE(statusWindows.isEmpty());
    EXPECT_EQ(utf8(platform::fromQt(statusWindows.back()->RetLabel->text())),
              "終了 :             コンパイル");
    EXPECT_TRUE(platform::paths::fileExists(path("Old.class")));

    // Run: the same warnings are shown, and the program runs.
    const QString log = testenv::freshDir("terminal") + "/log.txt";
    // The terminal is replaced by a script that logs what it runs to the given file. Both
    // variables are removed afterwards, so no later test inherits them.
    qputenv("TERMINAL", QByteArray(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh");
    qputenv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    form->java().ToolMenuDoClick();
    qunsetenv("TERMINAL");
    qunsetenv("QUORVA_TEST_TERMINAL_LOG");
    EXPECT_FALSE(form->CompileListBox->isHidden());
    // Running compiles again and must show the same warnings, still with no row selected.
    EXPECT_EQ(paneItems(), items);
    EXPECT_EQ(form->CompileListBox->currentRow(), -1);
    EXPECT_NE(testenv::readFile(log).find("ran"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CompileWindowTest, DoubleClickingAMessageOpensAFileThatIsNotOpen)
{
    const platform::FilePath other
        = file("Other.java", "class Other {\r\n  void f() {}\r\n  int y = true;\r\n}\r\n");
    const platform::FilePath main = file("Uses.java", "class Uses {\r\n  Other o;\r\n}\r\n");
    form->files().OpenFileIntoPage(main);
    // The only error is in Other.java, which no page holds, so the compile opens it as page 1 and
    // puts it first in the history.
    form->java().ToolMenuCompileClick();
    ASSERT_EQ(pageCount(), 2); // the first error's file was opened
    EXPECT_EQ(tabCaption(1), "Other.java");
    EXPECT_EQ(form->files().History()->entries().front(), other);

    clickTab(0);
    form->CompileListBox->setCurrentRow(0);
    // Double-clicking row 0 shows the page that already holds Other.java, and no second copy is
    // opened.
    form->java().CompileListBoxDblClick();
    EXPECT_EQ(currentPage(), 1);
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(form->SourceRichEd->selText(), "  int y = true;");

    // A line without a position does nothing.
    clickTab(0);
    // The last row is the error total, which has no position.
    form->CompileListBox->setCurrentRow(form->CompileListBox->count() - 1); // "1 error"
    form->java().CompileListBoxDblClick();
    EXPECT_EQ(currentPage(), 0);
}

TEST_F(CompileWindowTest, AFileInAFolderCp932CannotNameIsCompiledAndItsErrorsLeadToIt)
{
    // The folder name holds characters that CP932 cannot write.
    QDir(home).mkpath(QString::fromUtf8("café한국"));
    const platform::FilePath main = file("café한국/Main.java",
                                         "class Main {\r\n  int x = true;\r\n}\r\n");
    form->files().OpenFileIntoPage(main);
    // A new page is shown while the compile runs, yet the error leads back to page 0, which holds
    // the file.
    form->files().FileMenuNewClick(); // another page is shown while the main page compiles
    form->java().ToolMenuCompileClick();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    EXPECT_TRUE(paneItems()[0].startsWith(main.toQt() + ":2: "));
    EXPECT_EQ(form->java().ErrorFile(), main);
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(form->SourceRichEd->selText(), "  int x = true;");

    clickTab(1);
    form->CompileListBox->setCurrentRow(0);
    form->java().CompileListBoxDblClick();
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(pageCount(), 2);
}

TEST_F(CompileWindowTest, ThePreconditionsAreCheckedInOrder)
{
    // A null binDir keeps the JDK; an empty string clears the setting.
    struct Case
    {
        const char *binDir;
        const char *file;
        bool text;
        const char *title;
    };
    // Each case fails only the check named by its title, given that the cases before it pass. The
    // empty editor is reported before the empty binDir, the empty binDir before the missing
    // folder, and the folder before the file's ".txt" extension.
    const Case cases[] = {
        {"", "A.java", false, "コードエラー"},
        {"", "A.java", true, "環境エラー"},
        {"/nonexistent", "A.java", true, "binパスエラー"},
        {nullptr, "A.txt", true, "ファイルエラー"},
    };
    const platform::FilePath jdk = form->environment().BinDir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        form->files().FileMenuCloseAllClick();
        if (c.text)
            form->SourceRichEd->setText("class A {}\r\n");
        form->SourceRichEd->setModified(false);
        form->environment().setBinDir(c.binDir ? fp(c.binDir) : jdk);
        form->pages().ShowFileCaption(path(c.file));
        dialogs.messages.clear();
        // One OK answers the single warning box that each case expects.
        dialogs.messageAnswers = {platform::MsgResult::OK};
        form->java().ToolMenuCompileClick();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, c.title);
        EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
        // The file never appears on disk, so the compile stops before saving anything.
        EXPECT_FALSE(platform::paths::fileExists(path(c.file)));
    }
}

} // namespace

// Error marks are counted from 0, unlike ErrorLine. "int y = true;" is Main's third line, so its
// mark is at 2, and Helper's second line gives a mark at 1.
TEST_F(CompileWindowTest, ErrorLinesOfEveryOpenPageAreMarkedUntilTheNextCompile)
{
    const platform::FilePath helper = file("Helper.java",
                                           "class Helper {\r\n  int x = \"a\";\r\n}\r\n");
    const platform::FilePath main
        = file("Main.java",
               "class Main {\r\n  public static void main(String[] a) {\r\n"
               "    int y = true;\r\n    new Helper();\r\n  }\r\n}\r\n");
    form->files().OpenFileIntoPage(main);
    form->files().OpenFileIntoPage(helper);
    clickTab(0);

    form->java().ToolMenuCompileClick();
    ASSERT_FALSE(form->CompileListBox->isHidden());
    const auto marksOf = [&](int page) {
        return platform::SourceRichEd::errorMarks(form->pages().page(page).document.get());
    };
    const auto mainMarks = marksOf(0);
    const auto helperMarks = marksOf(1);
    ASSERT_EQ(mainMarks.size(), 1u);
    EXPECT_EQ(mainMarks[0].line, 2);
    EXPECT_NE(mainMarks[0].text.find("boolean"), std::string::npos) << mainMarks[0].text;
    ASSERT_EQ(helperMarks.size(), 1u);
    EXPECT_EQ(helperMarks[0].line, 1);

    // Editing the marked line takes its mark away; the other page keeps its own.
    clickTab(1);
    // Position 10 of "  int x = \"a\";" is the opening quote, so typing there gives "  int x = 1;
    // //\"a\";". The string becomes a comment and the error goes away.
    form->SourceRichEd->setSelStart(form->SourceRichEd->lineIndex(1) + 10);
    type("1; //");
    EXPECT_TRUE(marksOf(1).empty());
    EXPECT_EQ(marksOf(0).size(), 1u);
    // javac reads Helper from disk, so the fix must be saved before the next compile.
    form->files().FileMenuSaveClick(); // javac reads Helper from its file

    // The next compile starts without marks: only what it finds is marked again.
    clickTab(0);
    // Position 12 of "    int y = true;" is the "t" of "true". Four characters replace it with
    // "1".
    form->SourceRichEd->setSelStart(form->SourceRichEd->lineIndex(2) + 12);
    form->SourceRichEd->setSelLength(4);
    form->SourceRichEd->replaceSel("1");
    form->java().ToolMenuCompileClick();
    // A hidden pane means a clean compile, and the marks from the first compile are gone from both
    // pages.
    EXPECT_TRUE(form->CompileListBox->isHidden()) << paneItems().join('\n').toStdString();
    EXPECT_TRUE(marksOf(0).empty());
    EXPECT_TRUE(marksOf(1).empty());
}
