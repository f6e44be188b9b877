/*
 * Tests the compile status form and the HTML chooser dialog by driving their widgets as a user
 * would. The compile form test checks the layout first. It then calls start, which keeps OK
 * disabled and shows the waiting text, and finish, which enables OK and bolds the result label,
 * checking at each stage that no label cuts its text. The HtmlChooser fixture writes two pages
 * into a fresh folder and holds a ScriptedDialogs whose queued answers and recorded requests stand
 * in for the file picker and message boxes. THtmlForm edits the FilePath the test passes in, so
 * the tests check that variable after each click.
 */
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/Html.h"

#include "platform/Cp932.h"
#include "tests/support/Labels.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace toolchain;

TEST(TCompileForm, LayoutAndStates)
{
    TCompileForm form;
    EXPECT_EQ(form.objectName(), "TCompileForm");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(" コンパイル"));
    EXPECT_EQ(form.size(), QSize(362, 185));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.SrcLabel->text(), QString::fromUtf8("ソースファイル :"));
    EXPECT_EQ(form.FileLabel->geometry(), QRect(136, 30, 180, 13));
    // The form's children must keep these object names; streaming the name makes a failure say
    // which one is missing.
    for (const char *name :
         {"Bevel1", "Bevel2", "Bevel3", "SrcLabel", "FileLabel", "RetLabel", "OKBtn"})
        EXPECT_NE(form.findChild<QWidget *>(name), nullptr) << name;

    form.show();
    // Joining the cut labels into one string makes a failure list them, while an empty string
    // means none are cut; the check is repeated after start and finish because their longer texts
    // replace the labels' contents.
    EXPECT_EQ(labelsCuttingTheirText(form).join("; ").toStdString(), "");
    // The path given is deeper than the label is wide, and FileLabel must still end with the file
    // name, so the shortening keeps the tail of the path.
    form.start(form.shortenedPath(fp("/home/u/Quorva/work/untitled.java")));
    EXPECT_EQ(labelsCuttingTheirText(form).join("; ").toStdString(), "");
    EXPECT_FALSE(form.OKBtn->isEnabled());
    EXPECT_FALSE(form.RetLabel->font().bold());
    EXPECT_EQ(form.RetLabel->text(),
              QString::fromUtf8("コンパイル :          しばらくお待ちください..."));
    EXPECT_TRUE(form.FileLabel->text().endsWith("untitled.java"));

    // finish takes the text for a compile with errors, which turns the form into its finished
    // state.
    form.finish(toolchain::CompileErrorsText());
    EXPECT_TRUE(form.OKBtn->isEnabled());
    EXPECT_TRUE(form.RetLabel->font().bold());
    EXPECT_EQ(form.RetLabel->text(), QString::fromUtf8("終了 :             エラーがあります。"));
    EXPECT_EQ(labelsCuttingTheirText(form).join("; ").toStdString(), "");
    // The saved image in the build folder is there to look at; the test fails here only if the
    // save fails.
    EXPECT_TRUE(form.grab().save(QString(QUORVA_BINARY_DIR) + "/compile-status.png"));
    EXPECT_EQ(utf8(toolchain::CompileDoneText()), "終了 :             コンパイル");

    // OK closes the form, so it is no longer visible.
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
}

class HtmlChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = testenv::freshDir("html");
        page = platform::FilePath::fromQt(dir) / "Hello.html";
        // A name with an accent and Hangul checks that a picked path survives the trip into the
        // edit field and back.
        other = platform::FilePath::fromQt(dir) / "Other café한국.html";
        testenv::writeFile(page.toQt(), "<HTML></HTML>");
        testenv::writeFile(other.toQt(), "<HTML></HTML>");
    }
    QString dir;
    platform::FilePath page, other;
    ScriptedDialogs dialogs;
};

TEST_F(HtmlChooser, ShowsThePageAndPicksAnother)
{
    platform::FilePath htmlFile = page;
    THtmlForm form(htmlFile);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("アプレットの実行"));
    EXPECT_EQ(form.SavedHtmlPath, page);
    EXPECT_TRUE(form.HtmlEdit->isReadOnly());
    EXPECT_TRUE(form.HtmlEdit->text().endsWith("Hello.html"));
    form.show();
    EXPECT_EQ(labelsCuttingTheirText(form).join("; ").toStdString(), "");
    EXPECT_TRUE(form.grab().save(QString(QUORVA_BINARY_DIR) + "/html-chooser.png"));

    // One scripted answer: the picker returns `other`, with 0 as its second field.
    dialogs.fileAnswers = {{other, 0}};
    form.HtmlRefBtn->click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(utf8(dialogs.fileRequests[0].filter), "html ファイル （*.html;*.htm）|*html;*.htm");
    // The picker is asked to open at the page currently shown, and with the html filter.
    EXPECT_EQ(dialogs.fileRequests[0].fileName, page);
    EXPECT_EQ(htmlFile, other);
    EXPECT_TRUE(form.HtmlEdit->text().endsWith(QString::fromUtf8("Other café한국.html")));

    // An empty path, as from a cancelled picker, leaves the caller's chosen file as it was.
    dialogs.fileAnswers = {{{}, 0}};
    form.HtmlRefBtn->click();
    EXPECT_EQ(htmlFile, other);

    // The page exists, so DoBtn accepts the dialog without any message.
    form.DoBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HtmlChooser, CancelForgetsThePagePickedInThisVisit)
{
    platform::FilePath htmlFile = page;
    THtmlForm form(htmlFile);
    dialogs.fileAnswers = {{other, 0}};
    form.HtmlRefBtn->click();
    // Cancel puts the caller's path back to the page it held when the form opened, undoing the
    // pick made in this visit.
    form.CancelBtn->click();
    EXPECT_EQ(htmlFile, page);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(HtmlChooser, RefusesAnEmptyOrMissingPage)
{
    platform::FilePath htmlFile;
    THtmlForm form(htmlFile);
    EXPECT_TRUE(form.HtmlEdit->text().isEmpty());
    // Two OK answers are queued, one for each refusal this test causes.
    dialogs.messageAnswers = {platform::MsgResult::OK, platform::MsgResult::OK};
    form.show();
    form.DoBtn->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "ファイルエラー");
    EXPECT_EQ(dialogs.messages[0].text,
              "htmlファイルが指定されていません。     \n入力してください。");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
    // A refused DoBtn leaves the dialog open for another try.
    EXPECT_TRUE(form.isVisible());

    htmlFile = platform::FilePath::fromQt(dir) / "gone.html";
    // showHtmlFile puts a path that does not exist into the field, so the second refusal is the
    // missing-file message rather than the empty one.
    form.showHtmlFile(htmlFile);
    form.DoBtn->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              "指定したhtmlファイルがありません。     \n確認してください。");
    EXPECT_TRUE(form.isVisible());
}
