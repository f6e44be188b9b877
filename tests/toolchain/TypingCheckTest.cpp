/*
 * Tests the check made while typing at two levels. The first tests start a real compile server
 * from the JDK. Each check's exit code and messages must equal javac's when it compiles a copy of
 * the folder holding the same text. A compile must abandon a check under way, and a server that
 * fails must end the check without an answer. The later tests drive TypingCheck through a fake
 * host, which records the marks it is given, and a fake compiler, which holds each check until the
 * test answers it. Answers arrive through the Qt event loop, so the tests wait by processing
 * events until the callback runs or the pause timer stops.
 */
#include "toolchain/TypingCheck.h"

#include "platform/Cp932.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TestEnv.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompileServer.h"
#include "toolchain/Explanations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

using namespace toolchain;
using platform::process::RunCapturedResult;

namespace {

// Processes events in slices of up to 20 ms until the condition holds or the deadline passes. It
// then returns the condition's value tested once more, so a condition that turns true on the last
// slice still counts.
template<typename Condition>
bool eventually(Condition done, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Copies a folder tree one level at a time, creating each destination folder first. Each file is
// read whole and written whole.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files))
        testenv::writeFile(to + "/" + name, testenv::readFile(from + "/" + name));
    for (const QString &name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyTree(from + "/" + name, to + "/" + name);
}

// After each replacement the search resumes past the inserted text, so text that contains the
// searched string is not replaced again. For example, "f(x)" with "(" replaced by "(1 +" becomes
// "f(1 +x)", and the loop then ends instead of finding the new "(" without end.
std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

class CheckServerTest : public ::testing::Test
{
protected:
    // Skips the whole fixture when there is no JDK or no server jar. Otherwise every test works on
    // its own fresh copy of the warm test data.
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        if (!CompileServer::DefaultLaunch(binDir))
            GTEST_SKIP() << "the compile server's jar was not built";
        dir = testenv::freshDir("check");
        copyTree(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/warm", dir);
    }
    platform::FilePath file(const QString &relative) const
    {
        return platform::FilePath::fromQt(dir + "/" + relative);
    }
    // The check's answer, waited for in the event loop.
    std::optional<RunCapturedResult> check(CompileServer &server,
                                           const platform::FilePath &source,
                                           const std::string &text)
    {
        // The callback is the only thing that sets done. Check must return Sent with done still
        // false, because the answer may only come later through the event loop. The wait allows up
        // to 60 s before answer is returned, and answer is still empty if no answer came.
        bool done = false;
        std::optional<RunCapturedResult> answer;
        const auto start = server.Check(binDir,
                                        JavacArguments(source),
                                        source,
                                        text,
                                        [&](std::optional<RunCapturedResult> a) {
                                            answer = std::move(a);
                                            done = true;
                                        });
        EXPECT_EQ(start, CompileServer::CheckStart::Sent);
        EXPECT_FALSE(done) << "a check never waits for its answer";
        EXPECT_TRUE(eventually([&] { return done; }));
        return answer;
    }

    platform::FilePath binDir;
    QString dir;
};

} // namespace

TEST_F(CheckServerTest, ChecksTheTextAsJavacCompilesAFileHoldingItAndWritesNothing)
{
    // The same text in a second copy of the folder, compiled by javac itself, says what the
    // check must say of the first: its messages name the file the check names.
    const QString twin = testenv::freshDir("check-twin");
    const std::string greeting = testenv::readFile(dir + "/Greeting.java");
    // Every "(" in the file gains "1 +", so the text differs from what is on disk. The assertion
    // shows the file held at least one "(".
    const std::string broken = replaceAll(greeting, "(", "(1 +");
    ASSERT_NE(broken, greeting);
    // status is the exit code the check must give: 1 where the text has errors, 0 where it has
    // only warnings or nothing.
    struct Case
    {
        const char *what;
        QString file;
        std::string text;
        int status;
    };
    // The cases cover the file's own text, a text that differs from the file, a file not yet on
    // disk, and a file that other files beside it use or need.
    const Case cases[] = {
        {"its own text, several errors",
         "Mistakes.java",
         testenv::readFile(dir + "/Mistakes.java"),
         1},
        {"warnings only", "Unchecked.java", testenv::readFile(dir + "/Unchecked.java"), 0},
        {"with the file beside it",
         "multi/Main.java",
         testenv::readFile(dir + "/multi/Main.java"),
         0},
        {"a text the file does not hold", "Greeting.java", broken, 1},
        {"a page not saved yet", "New.java", "public class New { int x = \"\"; }\r\n", 1},
        {"a page of a file beside the main one",
         "multi/Helper.java",
         "public class Helper {\r\n    static int twice(int n) { return \"2\"; }\r\n}\r\n",
         1},
    };
    // A snapshot of the folder's file times, compared at the end to show that no check wrote a
    // class file or touched a file.
    const std::map<QString, QString> before = testenv::fileTimes(dir);
    // Each language gets a fresh server with its own JVM option, so the messages are compared in
    // both English and Japanese.
    for (const char *language : {"en", "ja"}) {
        const std::vector<std::string> options = {std::string("-Duser.language=") + language};
        CompileServer server;
        server.SetJvmOptions(options);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.what);
            const std::optional<RunCapturedResult> answer = check(server, file(c.file), c.text);
            ASSERT_TRUE(answer.has_value());
            // The twin is rebuilt for every case so that an earlier case's text cannot linger in
            // it. It then holds the case's text in place of the file.
            QDir(twin).removeRecursively();
            copyTree(dir, twin);
            testenv::writeFile(twin + "/" + c.file, c.text);
            std::vector<std::string> arguments = JavacArguments(
                platform::FilePath::fromQt(twin + "/" + c.file));
            // The "-J" prefix hands the language option to javac's own JVM, so the reference run
            // uses the same language as the server.
            arguments.insert(arguments.begin(), "-J" + options.front());
            const RunCapturedResult expected = platform::process::runCaptured(JavacPath(binDir),
                                                                              arguments,
                                                                              kCompileFolder);
            EXPECT_EQ(answer->exitCode, c.status) << answer->output;
            EXPECT_EQ(answer->exitCode, expected.exitCode);
            // javac's output names the twin's paths. Those are rewritten to the checked folder, so
            // the check's messages must name the file it was told about.
            EXPECT_EQ(answer->output,
                      replaceAll(expected.output, twin.toStdString(), dir.toStdString()));
        }
    }
    EXPECT_EQ(testenv::fileTimes(dir), before) << "no class file, no file or folder touched";
}

// Compile must abandon a pending check and report it once without an answer, both while the server
// is ready and while it is still starting after a stop.
TEST_F(CheckServerTest, ACompileAbandonsTheCheckUnderWayAndAnswersForItself)
{
    CompileServer server;
    const platform::FilePath source = file("Mistakes.java");
    // The first compile warms the server. expected is javac run directly on the same file, for
    // comparing the later compile's output.
    ASSERT_TRUE(server.Compile(binDir, JavacArguments(source)).has_value()); // warm
    const RunCapturedResult expected = platform::process::runCaptured(JavacPath(binDir),
                                                                      JavacArguments(source),
                                                                      kCompileFolder);
    for (const bool greeted : {true, false}) {
        SCOPED_TRACE(greeted ? "asked" : "waiting for the server to greet");
        // After Stop, the check is sent while the server has to start again and has not yet
        // greeted.
        if (!greeted)
            server.Stop();
        int told = 0;
        bool answered = false;
        ASSERT_EQ(server.Check(binDir,
                               JavacArguments(file("Greeting.java")),
                               file("Greeting.java"),
                               "class Greeting {}",
                               [&](std::optional<RunCapturedResult> a) {
                                   ++told;
                                   answered = a.has_value();
                               }),
                  CompileServer::CheckStart::Sent);
        // A second check while one is under way is refused as Busy, and its callback is never
        // kept.
        EXPECT_EQ(server.Check(binDir, {}, source, "", [](auto) {}), CompileServer::CheckStart::Busy)
            << "never two checks at once";
        // Compile returns only after the abandoned check's callback has run exactly once with
        // nothing in it. told and answered are checked straight after the call, with no events
        // processed in between.
        const auto compiled = server.Compile(binDir, JavacArguments(source));
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(answered) << "an abandoned check has no answer";
        ASSERT_TRUE(compiled.has_value());
        EXPECT_EQ(compiled->output, expected.output);
        EXPECT_FALSE(server.Checking());
        // Processing the events left over must not call the abandoned check's callback a second
        // time.
        QCoreApplication::processEvents();
        EXPECT_EQ(told, 1);
    }
}

TEST_F(CheckServerTest, AServerThatFailsDuringACheckEndsItWithoutAnAnswer)
{
    struct Case
    {
        const char *what;
        std::string script;
        CompileServer::CheckStart second; // what a check after it gets
    };
    // Each script stands in for the server through /bin/sh. It first writes a greeting, then dies,
    // goes silent, writes bytes that are no answer, or exits at once. The case named "only
    // compiles" greets with a different greeting from the rest.
    const Case cases[] = {
        {"dies on the check",
         "printf QCS2; head -c 8 >/dev/null; exit 1",
         CompileServer::CheckStart::Sent},
        {"falls silent", "printf QCS2; exec sleep 600", CompileServer::CheckStart::Sent},
        {"answers garbage",
         "printf QCS2; head -c 4 >/dev/null; printf 'xxxxxxxxxx'; exec sleep 600",
         CompileServer::CheckStart::Sent},
        {"only compiles", "printf QCS1; exec sleep 600", CompileServer::CheckStart::Unavailable},
        {"cannot start", "exit 0", CompileServer::CheckStart::Sent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The launch ignores the bin folder it is given. The 500 ms passed to the constructor is
        // short beside the 20 s wait, so even the silent script's check must end within it.
        CompileServer server(
            [&](const platform::FilePath &) {
                return std::optional<ServerLaunch>(ServerLaunch{fp("/bin/sh"), {"-c", c.script}});
            },
            std::chrono::milliseconds(500));
        bool done = false;
        std::optional<RunCapturedResult> answer;
        ASSERT_EQ(server.Check(binDir,
                               {"Greeting.java"},
                               file("Greeting.java"),
                               "class Greeting {}",
                               [&](std::optional<RunCapturedResult> a) {
                                   answer = std::move(a);
                                   done = true;
                               }),
                  CompileServer::CheckStart::Sent);
        ASSERT_TRUE(eventually([&] { return done; }, 20000));
        // Every kind of failure ends the check with its callback given no result.
        EXPECT_FALSE(answer.has_value());
        // The first failure is tried again at once; a server that only compiles never checks.
        if (c.second == CompileServer::CheckStart::Unavailable) {
            EXPECT_EQ(server.Check(binDir, {}, file("Greeting.java"), "", [](auto) {}), c.second);
        }
    }
}

// The check's own rules, with pages and a compiler of the test's.

namespace {

// A shown page with handle 1, revision 1 and 100 characters. open is what makes pageRevision
// return nothing, which is how the check sees a page that was closed.
struct FakeHost : TypingCheckHost
{
    Page page{reinterpret_cast<const void *>(1), fp("/p/prog/Main.java"), 1, 100};
    bool open = true;
    std::string text = "class Main {}\r\n";
    std::vector<std::string> main = {"class Main {}"};
    // marked keeps each list handed to markCheck in order. An empty list counts as marks taken
    // away, and cleared counts the calls to clearCheckMarks.
    std::vector<std::vector<Mark>> marked;
    int cleared = 0;

    std::optional<Page> shownPage() const override { return page; }
    std::string pageText(const void *) const override { return text; }
    std::optional<std::uint64_t> pageRevision(const void *) const override
    {
        return open ? std::optional<std::uint64_t>(page.revision) : std::nullopt;
    }
    platform::FilePath mainFile() const override { return fp("/p/prog/Main.java"); }
    std::vector<std::string> mainPageLines() const override { return main; }
    void markCheck(const void *, const std::vector<Mark> &marks) override
    {
        marked.push_back(marks);
    }
    void clearCheckMarks() override { ++cleared; }
};

// A compiler that keeps each check until the test answers it.
struct FakeCompiler
{
    // One check as the fake received it. done is kept so that the test can answer the check later,
    // in any order.
    struct Sent
    {
        std::vector<std::string> arguments;
        platform::FilePath file;
        std::string text;
        CompileServer::CheckDone done;
    };
    std::vector<Sent> sent;
    int asked = 0;
    CompileServer::CheckStart reply = CompileServer::CheckStart::Sent;

    // Every call counts in asked. A check is kept only when reply is Sent, so Busy and Unavailable
    // leave nothing to answer.
    TypingCheck::Send send()
    {
        return [this](const std::vector<std::string> &arguments,
                      const platform::FilePath &file,
                      const std::string &text,
                      CompileServer::CheckDone done) {
            ++asked;
            if (reply == CompileServer::CheckStart::Sent)
                sent.push_back({arguments, file, text, std::move(done)});
            return reply;
        };
    }
    // With no output the callback gets no result, as for a check a compile abandoned. With output
    // it gets a started run that exited with 1. A wrong index throws from sent.at.
    void answer(std::size_t i, std::optional<std::string> output)
    {
        std::optional<RunCapturedResult> r;
        if (output) {
            r.emplace();
            r->started = true;
            r->exitCode = 1;
            r->output = *output;
        }
        sent.at(i).done(r);
    }
};

// javac's caret sits after 22 spaces, which the check turns into the 1-based column 23 that the
// marks are tested for.
const std::string kOneError = "/p/prog/Main.java:1: error: ';' expected\n"
                              "class Main { int x = 1 }\n"
                              "                      ^\n"
                              "1 error\n";

// Waits for the check the pause starts.
void pause(const TypingCheck &check)
{
    // The pause is over once the timer has stopped: by then the check has been sent or passed
    // over. The wait gives up after 5 s.
    eventually([&] { return !check.timer().isActive(); }, 5000);
}

} // namespace

// Checked requires a name ending ".java", in any case, at or below the root, with or without a
// trailing slash. A sibling folder whose name merely starts like the root is refused. So are a
// path that climbs out with "..", a name that is not valid text, and an empty file or root.
TEST(TypingCheckRules, WhatIsChecked)
{
    struct Case
    {
        const char *file;
        const char *root;
        bool checked;
    };
    const Case cases[] = {
        {"/p/prog/Main.java", "/p/prog/", true},
        {"/p/prog/Other.JAVA", "/p/prog/", true},
        {"/p/prog/app/util/Helper.java", "/p/prog/", true}, // a package's folder under the root
        {"/p/prog/Main.java", "/p/prog", true},
        {"/p/prog/index.html", "/p/prog/", false},
        {"/p/prog/notes.txt", "/p/prog/", false},
        {"/p/prog/Main.java.txt", "/p/prog/", false},
        {"/p/other/Main.java", "/p/prog/", false},
        {"/p/prog2/Main.java", "/p/prog/", false}, // a folder whose name begins alike
        {"/p/prog/../other/X.java", "/p/prog/", false},
        {"/p/prog/\xff.java", "/p/prog/", false}, // a name javac cannot open
        {"", "/p/prog/", false},                  // a page without a file
        {"/p/prog/Main.java", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + std::string(" in ") + c.root);
        EXPECT_EQ(TypingCheck::Checked(platform::FilePath::fromNative(c.file),
                                       platform::FilePath::fromNative(c.root)),
                  c.checked);
    }
}

// Only messages about the page's own file become marks. The error in Helper.java, the Note and the
// count lines yield nothing. The column is the caret's offset plus one: 8 spaces give 9 and 12
// spaces give 13.
TEST(TypingCheckRules, MarksAreThePagesErrorsAndWarningsWithTheirExplanations)
{
    // Loading the explanations first lets each mark carry an explanation after javac's words.
    ExplanationsLoader().table(); // read, so that the marks are explained
    const std::string output = "/p/prog/Main.java:3: error: cannot find symbol\n"
                               "        Strin s;\n"
                               "        ^\n"
                               "  symbol:   class Strin\n"
                               "  location: class Main\n"
                               "/p/prog/Helper.java:1: error: ';' expected\n"
                               "x\n"
                               " ^\n"
                               "/p/prog/Main.java:5: warning: [removal] Integer(int) in Integer "
                               "has been deprecated and marked for removal\n"
                               "        new Integer(1);\n"
                               "            ^\n"
                               "Note: /p/prog/Main.java uses unchecked or unsafe operations.\n"
                               "2 errors\n"
                               "1 warning\n";
    const std::vector<TypingCheckHost::Mark> marks = TypingCheck::Marks(output,
                                                                        fp("/p/prog/Main.java"));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].line, 3);
    EXPECT_EQ(marks[0].column, 9);
    EXPECT_TRUE(marks[0].error);
    const QString first = platform::toQt(marks[0].text);
    // javac's words as the mark of a compile has them, then their explanation.
    EXPECT_TRUE(first.startsWith("error: cannot find symbol\n\n")) << first.toStdString();
    EXPECT_GT(first.size(), QString("error: cannot find symbol\n\n").size()) << "explained";
    EXPECT_EQ(marks[1].line, 5);
    EXPECT_EQ(marks[1].column, 13);
    EXPECT_FALSE(marks[1].error);
}

// An answer is marked only while the page is still open and at the revision that was sent.
TEST(TypingCheckRules, AnAnswerIsMarkedOnlyOnTheTextItWasTakenFrom)
{
    struct Case
    {
        const char *what;
        std::uint64_t revisionAtAnswer;
        bool open;
        bool marked;
    };
    const Case cases[] = {
        {"unchanged", 1, true, true},
        {"typed on meanwhile", 2, true, false},
        {"closed meanwhile", 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        FakeCompiler compiler;
        TypingCheck check(host, compiler.send());
        // A change starts the pause, and the check is sent when the pause ends.
        check.PageChanged();
        pause(check);
        ASSERT_EQ(compiler.sent.size(), 1u);
        EXPECT_EQ(compiler.sent[0].text, host.text);
        // The arguments name the page's file with "/p/prog/" as the root, the folder of the host's
        // main file.
        EXPECT_EQ(compiler.sent[0].arguments, JavacArguments(host.page.file, fp("/p/prog/")));
        EXPECT_TRUE(check.Running());
        host.page.revision = c.revisionAtAnswer;
        host.open = c.open;
        compiler.answer(0, kOneError);
        EXPECT_FALSE(check.Running());
        if (c.marked) {
            ASSERT_EQ(host.marked.size(), 1u);
            ASSERT_EQ(host.marked[0].size(), 1u);
            EXPECT_EQ(host.marked[0][0].line, 1);
            EXPECT_EQ(host.marked[0][0].column, 23);
        } else {
            EXPECT_TRUE(host.marked.empty());
        }
    }
}

// A change made while a check is under way is not sent. It is checked once the answer comes.
TEST(TypingCheckRules, NeverTwoChecksAtOnceAndTheLastChangeIsCheckedAfterTheAnswer)
{
    FakeHost host;
    FakeCompiler compiler;
    TypingCheck check(host, compiler.send());
    check.PageChanged();
    pause(check);
    ASSERT_EQ(compiler.sent.size(), 1u);
    // Typed on, paused again: the check under way is left to finish.
    host.page.revision = 2;
    host.text = "class Main { }\r\n";
    check.PageChanged();
    pause(check);
    EXPECT_EQ(compiler.sent.size(), 1u);
    compiler.answer(0, kOneError);
    EXPECT_TRUE(host.marked.empty()) << "the answer was for the older text";
    // The pending change is sent after the answer, with the latest text, within the 5 s wait.
    ASSERT_TRUE(eventually([&] { return compiler.sent.size() == 2; }, 5000));
    EXPECT_EQ(compiler.sent[1].text, host.text);
    // Empty output means no errors. The host gets an empty list, which takes the marks away.
    compiler.answer(1, std::string());
    ASSERT_EQ(host.marked.size(), 1u);
    EXPECT_TRUE(host.marked[0].empty()) << "no errors: the marks go";
    // An abandoned check (a compile came first) leaves the marks as they are.
    check.PageChanged();
    pause(check);
    ASSERT_EQ(compiler.sent.size(), 3u);
    // An answer with no result makes no markCheck call at all, so the last marks stay.
    compiler.answer(2, std::nullopt);
    EXPECT_EQ(host.marked.size(), 1u);
    EXPECT_FALSE(check.Running());
}

// Each case is checked or left out. Where the compiler could have taken a page that is left out,
// the earlier marks are taken away.
TEST(TypingCheckRules, WhatIsNotCheckedIsNotSentAndKeepsNoMarks)
{
    struct Case
    {
        const char *what;
        const char *file;
        std::int64_t characters;
        std::size_t textSize;
        CompileServer::CheckStart reply;
        bool sent;
        bool retried; // the check is tried again after another pause
    };
    // The size limits, as the cases show: a text of exactly kLargestPage bytes is sent, one byte
    // more is not. A character count of kLargestPage + 1 still passes, kLargestPage + 2 does not.
    const Case cases[] = {
        {"a text page", "/p/prog/notes.txt", 100, 100, CompileServer::CheckStart::Sent, false, false},
        {"a page outside the program's folder",
         "/p/elsewhere/X.java",
         100,
         100,
         CompileServer::CheckStart::Sent,
         false,
         false},
        {"more characters than 1 MB",
         "/p/prog/Main.java",
         TypingCheck::kLargestPage + 2,
         100,
         CompileServer::CheckStart::Sent,
         false,
         false},
        {"more bytes than 1 MB",
         "/p/prog/Main.java",
         100,
         TypingCheck::kLargestPage + 1,
         CompileServer::CheckStart::Sent,
         false,
         false},
        {"1 MB exactly",
         "/p/prog/Main.java",
         TypingCheck::kLargestPage + 1,
         TypingCheck::kLargestPage,
         CompileServer::CheckStart::Sent,
         true,
         false},
        {"no JDK or no warm compiler",
         "/p/prog/Main.java",
         100,
         100,
         CompileServer::CheckStart::Unavailable,
         false,
         false},
        {"a compile under way",
         "/p/prog/Main.java",
         100,
         100,
         CompileServer::CheckStart::Busy,
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.page.file = fp(c.file);
        host.page.characters = c.characters;
        host.text = std::string(c.textSize, 'x');
        FakeCompiler compiler;
        compiler.reply = c.reply;
        TypingCheck check(host, compiler.send());
        check.PageChanged();
        // The pause over: the page taken, and the compiler asked when it is checked.
        ASSERT_TRUE(
            eventually([&] { return compiler.asked > 0 || !check.timer().isActive(); }, 5000));
        EXPECT_EQ(compiler.sent.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(check.Running(), c.sent);
        // Only a Busy reply leaves the timer running, so the check is tried again after another
        // pause.
        EXPECT_EQ(check.timer().isActive(), c.retried);
        if (c.reply == CompileServer::CheckStart::Sent && !c.sent) {
            ASSERT_EQ(host.marked.size(), 1u) << "the marks of an earlier check go";
            EXPECT_TRUE(host.marked[0].empty());
        }
    }
}

// Turning the check off clears the marks once. It ignores the answer of the check under way and
// starts no pause on a change. Turning it on again starts a pause, which sends the page.
TEST(TypingCheckRules, TurnedOffItTakesTheMarksAwayAndDropsTheCheckUnderWay)
{
    FakeHost host;
    FakeCompiler compiler;
    TypingCheck check(host, compiler.send());
    check.PageChanged();
    pause(check);
    ASSERT_EQ(compiler.sent.size(), 1u);
    check.SetEnabled(false);
    EXPECT_EQ(host.cleared, 1);
    compiler.answer(0, kOneError);
    EXPECT_TRUE(host.marked.empty());
    check.PageChanged();
    EXPECT_FALSE(check.timer().isActive());
    check.SetEnabled(true);
    pause(check);
    EXPECT_EQ(compiler.sent.size(), 2u) << "on again, the page is checked";
}
