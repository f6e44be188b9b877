// The interactions pane in the real window, with the real JDK's JShell.

#include "tests/support/MainFormFixture.h"
#include "tests/support/Processes.h"

#include "toolchain/InteractionsPane.h"

#include <QDir>
#include <QSplitter>
#include <QTest>

#include <set>

namespace {

using testproc::alive;
using testproc::tree;

// Drives the main window's interactions pane the way a user would, through keys and the View menu,
// and reads results back from the transcript's plain text. enter types or inserts a line and
// presses Return. answer builds on enter and polls until the pane is idle and the expected text
// shows up in the part of the transcript added since the call. InteractionsJdkTest skips unless a
// JDK and the launch pieces are present. Otherwise it points the window at the JDK, selects
// program type index 1 and checks the View item, so each of its tests starts with the pane shown.
class InteractionsWindowTest : public MainFormFixture
{
protected:
    // The reference comes from form, so it is only usable while form lives;
    // TheHelperEndsWithTheWindow takes the pid through it before resetting form.
    toolchain::InteractionsPane &pane() { return form->interactions(); }
    QString transcript() const { return form->InteractionsTranscript->toPlainText(); }

    // Types `line` into the pane's input and presses Return.
    void enter(const QString &line)
    {
        // Japanese comes as an input method commits it: whole.
        bool ascii = true;
        // A single character at or above 0x80 sends the whole line through insertion: "1 + 1" is
        // typed key by key, while "\"日本\" + 1" goes in as one piece.
        for (const QChar c : line)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(form->InteractionsInput, line);
        else
            form->InteractionsInput->insertPlainText(line);
        // Return is a real key event in both cases, so ASCII and inserted lines are submitted the
        // same way.
        QTest::keyClick(form->InteractionsInput, Qt::Key_Return);
    }
    // Enters `line` and waits until the transcript has `expected` after what it had before.
    QString answer(const QString &line, const QString &expected)
    {
        // Only text added after this offset is searched, so an expected string left by an earlier
        // answer cannot end the wait early.
        const qsizetype before = transcript().size();
        enter(line);
        // Both conditions are required: the expected text may show up before the pane goes idle,
        // and the next input must not be entered while it is busy. The limit is 120000 ms, two
        // minutes.
        const bool shown = QTest::qWaitFor(
            [&] { return !pane().Busy() && transcript().mid(before).contains(expected); }, 120000);
        const QString added = transcript().mid(before);
        // A failed wait is a non-fatal failure that reports the line and whatever did arrive; the
        // test goes on and still gets the added text.
        EXPECT_TRUE(shown) << line.toStdString() << " gave:\n" << added.toStdString();
        return added;
    }
};

class InteractionsJdkTest : public InteractionsWindowTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first so form exists before anything below touches it.
        InteractionsWindowTest::SetUp();
        const platform::FilePath jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        // The result of this call serves only as a check here; false skips the test instead of
        // failing it.
        if (!toolchain::Interactions::DefaultLaunch(jdk, {}))
            GTEST_SKIP() << "the interactions helper or the launcher was not built";
        form->environment().setBinDir(jdk);
        form->ProgTypeComboBox->setCurrentIndex(1);
        form->ViewMenuInteractions->setChecked(true);
        // Lets the window react to the changed settings before the test body starts typing.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(InteractionsWindowTest, ThePaneIsRightOfTheMessagesAndF12GoesToItAndBack)
{
    EXPECT_FALSE(form->ViewMenuInteractions->isChecked());
    EXPECT_FALSE(form->InteractionsPane->isVisible());

    // F12 from the editor shows the pane and goes to its input; again, back to the editor.
    form->activateWindow();
    // Focus is only reported for an active window, so the hasFocus checks below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SourceRichEd->setFocus();
    QTest::keyClick(form->SourceRichEd, Qt::Key_F12);
    EXPECT_TRUE(form->ViewMenuInteractions->isChecked());
    EXPECT_TRUE(form->InteractionsPane->isVisible());
    EXPECT_TRUE(form->InteractionsInput->hasFocus());
    QTest::keyClick(form->InteractionsInput, Qt::Key_F12);
    EXPECT_TRUE(form->SourceRichEd->hasFocus());
    // The editor's text stays empty, so neither F12 press was inserted as text.
    EXPECT_EQ(text(), ""); // F12 never reaches the text
    EXPECT_TRUE(form->InteractionsPane->isVisible());
    EXPECT_GT(form->InteractionsPane->height(), 52) << "a few lines of it";

    // A compile's messages come left of it, and the area keeps its height.
    const int height = form->InteractionsPane->height();
    // Showing the compile messages shares the bottom area with the pane; the rectangles are
    // compared in the form's coordinates.
    form->java().pane().showPane();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->CompileListBox->isVisible());
    const QRect messages(form->CompileListBox->mapTo(form.get(), QPoint()),
                         form->CompileListBox->size());
    const QRect interactions(form->InteractionsPane->mapTo(form.get(), QPoint()),
                             form->InteractionsPane->size());
    EXPECT_LT(messages.right(), interactions.left());
    EXPECT_EQ(messages.top(), interactions.top());
    EXPECT_GE(form->InteractionsPane->height(), height);

    // Each goes on its own; the area goes when both have.
    QWidget *area = form->findChild<QSplitter *>("BottomSplitter");
    ASSERT_NE(area, nullptr);
    form->CompileListBox->hide();
    EXPECT_TRUE(area->isVisible());
    EXPECT_TRUE(form->InteractionsPane->isVisible());
    form->ViewMenuInteractions->setChecked(false);
    EXPECT_FALSE(area->isVisible());
    form->CompileListBox->show();
    EXPECT_TRUE(area->isVisible());
    EXPECT_FALSE(form->InteractionsPane->isVisible());

    // The View item is remembered.
    form->ViewMenuInteractions->setChecked(true);
    // Settings are saved, and replacing form destroys the old window, so the new one must read the
    // checked item back.
    form->SaveSettings();
    form = std::make_unique<testenv::MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->ViewMenuInteractions->isChecked());
    EXPECT_TRUE(form->InteractionsPane->isVisible());
}

TEST_F(InteractionsJdkTest, ValuesDeclarationsOutputAndErrorsAreShownAsTyped)
{
    struct Case
    {
        const char *input;
        const char *shown;
    };
    // Each case expects the value and its type after "==>". Only the first one includes "$1",
    // because numbering depends on how many values came before.
    const Case values[] = {
        {"1 + 1", "$1 ==> 2 (int)"},
        {"(byte) 7", "==> 7 (byte)"},
        {"(short) -3", "==> -3 (short)"},
        {"10000000000L", "==> 10000000000 (long)"},
        {"1.5f", "==> 1.5 (float)"},
        {"5 / 2.0", "==> 2.5 (double)"},
        {"'a'", "==> 'a' (char)"},
        {"3 > 2", "==> true (boolean)"},
        {"\"日本\" + 1", "==> \"日本1\" (String)"},
    };
    for (const Case &c : values)
        answer(QString::fromUtf8(c.input), QString::fromUtf8(c.shown));

    // An unfinished input goes on after the continuation prompt; the method is used later.
    enter("int twice(int x) {");
    // An unclosed brace leaves the input unfinished, so the prompt switches until the closing line
    // completes the method.
    EXPECT_EQ(form->InteractionsPrompt->text(), toolchain::InteractionContinuationPrompt());
    enter("return 2 * x;");
    answer("}", QString::fromUtf8("メソッド twice(int) を定義しました"));
    EXPECT_EQ(form->InteractionsPrompt->text(), toolchain::InteractionPrompt());
    // Continuation lines are echoed into the transcript behind the continuation prompt.
    EXPECT_TRUE(transcript().contains(toolchain::InteractionContinuationPrompt() + "return 2 * x;"));
    answer("twice(21)", "==> 42 (int)");

    // Up recalls the inputs, the method whole.
    QTest::keyClick(form->InteractionsInput, Qt::Key_Up);
    EXPECT_EQ(form->InteractionsInput->toPlainText(), "twice(21)");
    QTest::keyClick(form->InteractionsInput, Qt::Key_Up);
    EXPECT_EQ(form->InteractionsInput->toPlainText(), "int twice(int x) {\nreturn 2 * x;\n}");
    QTest::keyClick(form->InteractionsInput, Qt::Key_Down);
    QTest::keyClick(form->InteractionsInput, Qt::Key_Down);
    EXPECT_EQ(form->InteractionsInput->toPlainText(), "");

    // Japanese output, and an error with the place and the explanation.
    const QString printed = answer(QString::fromUtf8("System.out.println(\"こんにちは、世界\")"),
                                   QString::fromUtf8("こんにちは、世界"));
    // The newline in front shows that the printed text starts on a line of its own.
    EXPECT_TRUE(printed.contains(QString::fromUtf8("\nこんにちは、世界")));
    const QString error = answer("int k = zz;", QString::fromUtf8("説明: "));
    EXPECT_TRUE(error.contains(QString::fromUtf8("エラー: "))) << error.toStdString();
    // The caret sits under column 8, the start of zz in the echoed line.
    EXPECT_TRUE(error.contains("int k = zz;\n        ^")) << error.toStdString();
}

TEST_F(InteractionsJdkTest, EscapeAndStopEndARunawayInputAndTheDeclarationsStay)
{
    // A long, so that the loop cannot wrap it round to below 7 while it runs.
    answer("long kept = 7;", "kept ==> 7 (long)");
    struct Stopper
    {
        const char *what;
        std::function<void()> stop;
    };
    // The same loop is stopped in two rounds, once by each means, so the second round also checks
    // that kept survived the first stop.
    const Stopper stoppers[] = {
        {"Escape", [&] { QTest::keyClick(form->InteractionsInput, Qt::Key_Escape); }},
        {"Stop", [&] { form->ToolMenuStop->trigger(); }},
    };
    for (const Stopper &stopper : stoppers) {
        SCOPED_TRACE(stopper.what);
        // The offset limits the stop-notice check to this round's text.
        const qsizetype before = transcript().size();
        enter("while (true) { kept++; }");
        // Busy must already be set when Return returns, since it is checked without waiting.
        ASSERT_TRUE(pane().Busy());
        EXPECT_TRUE(form->ToolMenuStop->isEnabled());
        QTest::qWait(500); // it runs
        stopper.stop();
        // Waits up to 60 s for the pane to go idle after the stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane().Busy(); }, 60000));
        EXPECT_TRUE(transcript().mid(before).contains(QString::fromUtf8("停止しました")));
        EXPECT_FALSE(form->ToolMenuStop->isEnabled());
        // True shows that kept still exists after the stop and that the loop had incremented it.
        answer("kept > 7", "==> true (boolean)");
    }
}

TEST_F(InteractionsJdkTest, ACompileResetsTheStateWithALineAndTheLearnersClassesCanBeUsed)
{
    const platform::FilePath account = path("Account.java");
    testenv::writeFile(account.toQt(),
                       "class Account {\r\n  int balance;\r\n  Account(int b) { balance = b; }\r\n"
                       "  int deposit(int d) { return balance += d; }\r\n}\r\n");
    const platform::FilePath main = path("Main.java");
    testenv::writeFile(main.toQt(),
                       "class Main {\r\n  public static void main(String[] a) {\r\n"
                       "    System.out.println(new Account(1).deposit(2));\r\n  }\r\n}\r\n");
    // Declared before the compile so that its loss can be checked once the state is reset.
    answer("int before = 1;", "before ==> 1 (int)");

    form->files().OpenFileIntoPage(main);
    // The compile resets the interaction state, and a line announcing the reset and the usable
    // classes is written to the transcript.
    form->java().ToolMenuCompileClick();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return transcript().contains(QString::fromUtf8("対話の状態を新しくしました")); },
        120000));
    EXPECT_TRUE(transcript().contains(QString::fromUtf8("使えるクラス: Account, Main")));
    answer("new Account(100).deposit(50)", "==> 150 (int)");
    // An error here shows that before was dropped by the reset.
    answer("before", QString::fromUtf8("エラー: "));
}

TEST_F(InteractionsJdkTest, TheHelperEndsWithTheWindow)
{
    answer("1", "==> 1 (int)");
    const long pid = pane().interactions().Pid();
    ASSERT_NE(pid, 0);
    const std::set<long> processes = tree(pid);
    // A count other than three means the tree does not hold the launcher, the helper and the
    // snippets' JVM.
    EXPECT_EQ(processes.size(), 3u) << "the launcher, the helper and the snippets' JVM";
    // A busy loop keeps the helper evaluating while the window is destroyed.
    enter("while (true) {}");
    // Liveness is checked right after destruction with no waiting, so every process in the tree
    // must already be gone by then.
    form.reset();
    for (const long p : processes)
        EXPECT_FALSE(alive(p)) << p << " outlived the window";
}
