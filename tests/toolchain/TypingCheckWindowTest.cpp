// Errors found while typing, in the window with the real JDK: typed, paused, marked; fixed, gone.
#include "toolchain/TypingCheck.h"

#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "integration/EnvironmentCommands.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TestEnv.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileServer.h"
#include "toolchain/JavaCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>


#include <map>

#include <gtest/gtest.h>

using platform::SourceRichEd;

namespace {

// Processes events in slices of up to 10 ms until the condition holds or the deadline passes. It
// then returns the condition's value tested once more.
template<typename Condition>
bool eventually(Condition done, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

const char *const kProgram = "public class Main {\r\n"
                             "    public static void main(String[] args) {\r\n"
                             "        int total = 0;\r\n"
                             "        for (int i = 0; i < 3; i++) {\r\n"
                             "            total += Helper.twice(i);\r\n"
                             "        }\r\n"
                             "        System.out.println(total);\r\n"
                             "    }\r\n"
                             "}\r\n";
const char *const kHelper = "public class Helper {\r\n"
                            "    static int twice(int n) { return 2 * n; }\r\n"
                            "}\r\n";

class TypingCheckWindow : public MainFormFixture
{
protected:
    // Skips the test without a JDK or the server jar. Otherwise both files go in home/prog, the
    // JDK is set, and Main.java is opened so that it is the page typed into.
    void SetUp() override
    {
        jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        if (!toolchain::CompileServer::DefaultLaunch(jdk))
            GTEST_SKIP() << "the compile server's jar was not built";
        MainFormFixture::SetUp();
        folder = home + "/prog";
        QDir().mkpath(folder);
        testenv::writeFile(folder + "/Main.java", kProgram);
        testenv::writeFile(folder + "/Helper.java", kHelper);
        form->environment().setBinDir(jdk);
        form->files().OpenFileIntoPage(platform::FilePath::fromQt(folder + "/Main.java"));
    }

    SourceRichEd &editor() { return *form->SourceRichEd; }
    toolchain::TypingCheck &check() { return form->typingCheck(); }
    // The check's marks as the document holds them. These are kept apart from a compile's error
    // marks.
    std::vector<SourceRichEd::CheckMark> marks()
    {
        return SourceRichEd::checkMarks(editor().document());
    }
    // The label showing the count of errors found by the check.
    QLabel *countPanel() { return form->findChild<QLabel *>("CheckPanel"); }
    // The caret at a column of a line (0-based), where the keys go.
    void caretAt(int line, int column) { editor().setSelStart(editor().lineIndex(line) + column); }
    // The check the last change started, answered and handled.
    bool checked()
    {
        // Waits until the pause has ended and no check is under way, so the last change has been
        // checked and its answer handled.
        return eventually([&] { return !check().timer().isActive() && !check().Running(); });
    }

    platform::FilePath jdk;
    QString folder;
};

} // namespace

TEST_F(TypingCheckWindow, AnErrorTypedIsMarkedAfterAPauseAndGoesOnceFixedWithNothingOnDisk)
{
    // A file-time snapshot, so the test can show that typing, checking and undoing write nothing
    // to the folder.
    const std::map<QString, QString> before = testenv::fileTimes(folder);
    const int paneItems = form->CompileListBox->count();
    const int semicolon = int(editor().lineText(2).find(';')); // of "int total = 0;"
    caretAt(2, semicolon);
    QTest::keyClick(&editor(), Qt::Key_Delete);
    ASSERT_TRUE(eventually([&] { return !marks().empty(); })) << "marked after the pause";
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0].line, 2);
    EXPECT_EQ(marks()[0].column, semicolon + 1); // where javac's caret points: past "0"
    EXPECT_TRUE(marks()[0].error);
    EXPECT_NE(marks()[0].text.find("';'"), std::string::npos) << marks()[0].text;
    ASSERT_NE(countPanel(), nullptr);
    EXPECT_TRUE(countPanel()->isVisibleTo(form.get()));
    // The panel shows the number of errors found.
    EXPECT_EQ(countPanel()->text(), QString::fromUtf8("エラー 1 件"));
    // Neither the pane nor a compile window hears of it; the page is as typed, not saved.
    EXPECT_EQ(form->CompileListBox->count(), paneItems);
    EXPECT_TRUE(form->CompileListBox->isHidden());
    EXPECT_EQ(form->java().statusWindow(), nullptr);
    EXPECT_TRUE(editor().isModified());

    // Another error on another line: the line edited keeps no stale mark, the other keeps its.
    const int second = int(editor().lineText(4).find(';')); // of "total += Helper.twice(i);"
    caretAt(4, second);
    QTest::keyClick(&editor(), Qt::Key_Delete);
    EXPECT_EQ(marks().size(), 1u);
    ASSERT_TRUE(eventually([&] { return marks().size() == 2; }));
    EXPECT_EQ(marks()[1].line, 4);
    EXPECT_EQ(countPanel()->text(), QString::fromUtf8("エラー 2 件"));

    QTest::keyClicks(&editor(), ";");
    caretAt(2, semicolon);
    QTest::keyClicks(&editor(), ";");
    EXPECT_TRUE(marks().empty()) << "both lines were edited";
    EXPECT_FALSE(countPanel()->isVisibleTo(form.get()));
    ASSERT_TRUE(checked());
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(editor().text(), kProgram);
    EXPECT_EQ(testenv::fileTimes(folder), before) << "no class file written, no file touched";

    // A compile afterwards is a real one, its marks its own.
    caretAt(2, semicolon);
    QTest::keyClick(&editor(), Qt::Key_Delete);
    ASSERT_TRUE(eventually([&] { return marks().size() == 1; }));
    form->java().ToolMenuCompileClick();
    EXPECT_FALSE(form->CompileListBox->isHidden());
    EXPECT_EQ(SourceRichEd::errorMarks(editor().document()).size(), 1u);
    EXPECT_EQ(marks().size(), 1u);
}

TEST_F(TypingCheckWindow, ACheckRacingAKeystrokeNeverLeavesAMarkOnTheWrongLine)
{
    // Each round breaks a line, then, while its check is under way, types a line above it: the
    // answer that comes is for a text whose lines have moved since.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The line typed above each time pushes the same statement down by one. So round n breaks
        // the line that held "int total = 0;" in the first round.
        const int broken = 2 + round;
        caretAt(broken, int(editor().lineText(broken).find(';')));
        QTest::keyClick(&editor(), Qt::Key_Delete);
        // The line above is typed only once the check is under way, so its answer arrives for a
        // text whose lines have since moved.
        ASSERT_TRUE(eventually([&] { return check().Running(); }));
        caretAt(0, 0);
        QTest::keyClicks(&editor(), "// typed");
        QTest::keyClick(&editor(), Qt::Key_Return);
        // After the Return the broken line is one lower than when the check was sent.
        const std::string brokenText = editor().lineText(broken + 1);
        // Until every check has answered, a mark is only ever on the broken line.
        const bool settled = eventually([&] {
            for (const SourceRichEd::CheckMark &mark : marks()) {
                EXPECT_EQ(editor().lineText(mark.line), brokenText);
                if (editor().lineText(mark.line) != brokenText)
                    return true;
            }
            return !marks().empty() && !check().Running() && !check().timer().isActive();
        });
        ASSERT_TRUE(settled);
        ASSERT_EQ(marks().size(), 1u);
        EXPECT_EQ(marks()[0].line, broken + 1);
        caretAt(broken + 1, int(brokenText.size()));
        QTest::keyClicks(&editor(), ";");
        ASSERT_TRUE(checked());
    }
}

TEST_F(TypingCheckWindow, NoCheckWhereNoneIsMadeAndNoMessageAboutIt)
{
    // A page over 1 MB: comments after the class.
    std::string big = kProgram;
    // Lines of 205 bytes are added until the text is longer than kLargestPage bytes.
    while (big.size() <= toolchain::TypingCheck::kLargestPage)
        big += "// " + std::string(200, 'x') + "\r\n";
    QDir().mkpath(home + "/elsewhere");
    enum class Setting { None, NoJdk, WarmOff, ItemOff };
    struct Case
    {
        const char *what;
        QString file;
        std::string text;
        Setting setting;
    };
    const Case cases[] = {
        {"a text page", folder + "/notes.txt", "int a = 1\r\n", Setting::None},
        {"an HTML page", folder + "/Main.html", "<applet code=Main>\r\n", Setting::None},
        {"a Java page outside the program's folder",
         home + "/elsewhere/Other.java",
         kProgram,
         Setting::None},
        {"a page over 1 MB", folder + "/Big.java", big, Setting::None},
        {"no JDK", folder + "/Main.java", kProgram, Setting::NoJdk},
        {"the warm compiler off", folder + "/Main.java", kProgram, Setting::WarmOff},
        {"the View menu's item off", folder + "/Main.java", kProgram, Setting::ItemOff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from a fresh form and folder, so settings changed by an earlier
        // case do not carry over.
        TearDown();
        SetUp();
        if (c.setting == Setting::NoJdk)
            form->environment().setBinDir({});
        else if (c.setting == Setting::WarmOff)
            form->ToolMenuWarm->trigger();
        else if (c.setting == Setting::ItemOff)
            form->ViewMenuCheckTyping->trigger();
        testenv::writeFile(c.file, c.text);
        form->files().OpenFileIntoPage(platform::FilePath::fromQt(c.file));
        // The status panel's text before typing. It must be the same afterwards, since nothing is
        // said about a check not being made.
        const std::string status = panel(3);
        // Checks() counts the checks sent. It must not grow for any of these cases.
        const std::uint64_t sent = check().Checks();
        caretAt(0, 0);
        QTest::keyClicks(&editor(), "x");
        ASSERT_TRUE(eventually([&] { return !check().timer().isActive(); }));
        EXPECT_EQ(check().Checks(), sent);
        EXPECT_TRUE(marks().empty());
        EXPECT_FALSE(countPanel()->isVisibleTo(form.get()));
        EXPECT_EQ(panel(3), status) << "no message about it";
    }
}

TEST_F(TypingCheckWindow, TheViewMenusItemTakesTheMarksAwayAndIsRemembered)
{
    // The check is on by default.
    ASSERT_TRUE(form->ViewMenuCheckTyping->isChecked()) << "on at the first start";
    caretAt(0, 0);
    QTest::keyClicks(&editor(), "x");
    ASSERT_TRUE(eventually([&] { return !marks().empty(); }));
    form->ViewMenuCheckTyping->trigger();
    EXPECT_TRUE(marks().empty());
    EXPECT_FALSE(countPanel()->isVisibleTo(form.get()));

    // The item is saved off and then checked on by hand. Loading the settings must turn the item
    // and the check off again.
    form->SaveSettings();
    form->ViewMenuCheckTyping->setChecked(true);
    form->LoadSettings();
    EXPECT_FALSE(form->ViewMenuCheckTyping->isChecked());
    EXPECT_FALSE(check().Enabled());

    // Turning the item back on checks the page again and brings the marks back.
    form->ViewMenuCheckTyping->trigger();
    ASSERT_TRUE(eventually([&] { return !marks().empty(); })) << "on again, the page is checked";
}
