/*
 * Tests the warm compile server against plain javac. Most tests compile once through a
 * CompileServer and once with a cold javac run, and expect the same exit code and output across
 * locales, files changed on disk, JDK folders and class paths. Launchers that run shell scripts
 * give servers that misbehave in set ways, and SIGSTOP or SIGKILL on the server's pid make it hang
 * or die; every such fault must leave the compile to javac, and the next compile must start a new
 * server. The window tests drive the main form's Tool menu and compile pane and expect warm and
 * cold compiles to fill the pane alike.
 */
#include "toolchain/CompileServer.h"

#include "documents/FileCommands.h"
#include "integration/EnvironmentCommands.h"
#include "integration/JdkSearch.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/TestEnv.h"
#include "toolchain/CompileRules.h"
#include "toolchain/JavaCommands.h"
#include "toolchain/TypingCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

using namespace toolchain;
using platform::process::RunCapturedResult;

namespace {

using testenv::ScopedEnv;

// Copies files and subfolders recursively through readFile and writeFile, so each test compiles in
// its own copy and the class files it writes never land in the test data.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files))
        testenv::writeFile(to + "/" + name, testenv::readFile(from + "/" + name));
    for (const QString &name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyTree(from + "/" + name, to + "/" + name);
}

// Waits, handling events, until `done` holds or a minute has passed.
template<typename Condition>
bool eventually(Condition done)
{
    // The wait is capped at a minute; processEvents keeps timers and process signals running
    // meanwhile, so the awaited change can happen.
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Checked once more, so a condition that came true right at the deadline still counts.
    return done();
}

// A server started by a shell script instead of a JVM, for the faults a real one may have.
CompileServer::Launcher scripted(const std::string &script, int *launches = nullptr)
{
    // The counter goes up at every launch attempt, so tests can tell whether a compile tried to
    // start a server again.
    return [script, launches](const platform::FilePath &) {
        if (launches)
            ++*launches;
        // An empty script gives a program path that does not exist, so the launch itself fails.
        if (script.empty()) // no such program
            return std::optional<ServerLaunch>(ServerLaunch{fp("/nonexistent/java"), {}});
        return std::optional<ServerLaunch>(ServerLaunch{fp("/bin/sh"), {"-c", script}});
    };
}

class CompileServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips rather than fails on machines without a JDK, or where DefaultLaunch gives no value
        // for that bin folder.
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        if (!CompileServer::DefaultLaunch(binDir))
            GTEST_SKIP() << "the compile server's jar was not built";
        dir = testenv::freshDir("warm");
        copyTree(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/warm", dir);
    }
    platform::FilePath file(const char *relative) const
    {
        return platform::FilePath::fromQt(dir) / relative;
    }
    // Runs the same arguments through javac directly. Each JVM option gets javac's -J prefix, so
    // "-Duser.language=ja" reaches javac's own JVM as "-J-Duser.language=ja".
    RunCapturedResult cold(const std::vector<std::string> &arguments,
                           const std::vector<std::string> &jvmOptions = {}) const
    {
        std::vector<std::string> all;
        for (const std::string &option : jvmOptions)
            all.push_back("-J" + option);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return platform::process::runCaptured(JavacPath(binDir), all, kCompileFolder);
    }

    platform::FilePath binDir;
    QString dir;
};

} // namespace

TEST_F(CompileServerTest, AnswersAsJavacDoesByteForByteInEachLanguage)
{
    // A folder whose name holds Japanese and a blank, in its messages as javac writes it.
    copyTree(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/warm", dir + "/日本語 フォルダ");
    struct Case
    {
        const char *file;
        int status;
    };
    const Case cases[] = {
        {"Greeting.java", 0},
        {"Mistakes.java", 1},   // several errors, lines holding Japanese
        {"Unchecked.java", 0},  // warnings and notes only
        {"multi/Main.java", 0}, // compiles the class in the file beside it too
        {"日本語 フォルダ/Mistakes.java", 1},
        {"日本語 フォルダ/multi/Main.java", 0},
        {"Missing.java", 2}, // no such file: a command line error
    };
    struct Language
    {
        const char *lcAll;
        std::vector<std::string> jvmOptions;
    };
    // Both passes use C.UTF-8; the second asks the JVM for Japanese messages through system
    // properties, given to the cold run with -J and to the server at the front of its launch
    // arguments.
    const Language languages[] = {
        {"C.UTF-8", {}},
        {"C.UTF-8", {"-Duser.language=ja", "-Duser.country=JP"}},
    };
    for (const Language &language : languages) {
        ScopedEnv locale("LC_ALL", language.lcAll);
        const std::vector<std::string> jvmOptions = language.jvmOptions;
        CompileServer server([jvmOptions](const platform::FilePath &bin) {
            std::optional<ServerLaunch> launch = CompileServer::DefaultLaunch(bin);
            // SetUp has already checked that DefaultLaunch gives a value for this bin folder, so
            // dereferencing it here is fine; the options go in front of the arguments
            // DefaultLaunch built.
            launch->arguments.insert(launch->arguments.begin(),
                                     jvmOptions.begin(),
                                     jvmOptions.end());
            return launch;
        });
        long pid = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language.lcAll) + " "
                         + (jvmOptions.empty() ? "" : jvmOptions.front()) + " " + c.file);
            const std::vector<std::string> arguments = JavacArguments(file(c.file));
            const std::optional<RunCapturedResult> warm = server.Compile(binDir, arguments);
            ASSERT_TRUE(warm.has_value());
            // The warm and cold runs are compared byte for byte, on both the exit code and the
            // full output.
            const RunCapturedResult expected = cold(arguments, jvmOptions);
            EXPECT_EQ(warm->exitCode, c.status) << warm->output;
            EXPECT_EQ(warm->exitCode, expected.exitCode);
            EXPECT_EQ(warm->output, expected.output);
            // The first compile records the server's pid; every later case in the same language
            // must be answered by that same process.
            if (pid == 0)
                pid = server.Pid();
            EXPECT_EQ(server.Pid(), pid) << "one server answers every compile";
        }
        // Only in the Japanese pass: a file with mistakes must then report the Japanese word for
        // error, which shows that the options reached the server.
        if (!jvmOptions.empty()) {
            const auto r = server.Compile(binDir, JavacArguments(file("Mistakes.java")));
            ASSERT_TRUE(r.has_value());
            EXPECT_NE(r->output.find("エラー"), std::string::npos) << r->output;
        }
    }
}

TEST_F(CompileServerTest, AFileChangedOnDiskIsCompiledAgain)
{
    CompileServer server;
    const std::vector<std::string> arguments = JavacArguments(file("multi/Main.java"));
    const QString helper = dir + "/multi/Helper.java";
    const std::string good = testenv::readFile(helper);
    struct Step
    {
        std::string helperSource;
        int status;
    };
    // Helper.java is rewritten before each compile of Main.java: first good, then with a type
    // error, then without the method Main calls, then good again. A server that reused an earlier
    // Helper would differ from the cold run.
    const Step steps[] = {
        {good, 0},
        {"public class Helper {\r\n    static int twice(int n) { return \"2\"; }\r\n}\r\n", 1},
        {"public class Helper {\r\n}\r\n", 1}, // the method Main calls is gone
        {good, 0},
    };
    for (const Step &step : steps) {
        testenv::writeFile(helper, step.helperSource);
        const auto warm = server.Compile(binDir, arguments);
        ASSERT_TRUE(warm.has_value());
        const RunCapturedResult expected = cold(arguments);
        EXPECT_EQ(warm->exitCode, step.status) << warm->output;
        EXPECT_EQ(warm->output, expected.output);
    }
}

TEST_F(CompileServerTest, AnotherJdkFolderGetsAServerOfItsOwn)
{
    CompileServer server;
    const std::vector<std::string> arguments = JavacArguments(file("Greeting.java"));
    ASSERT_TRUE(server.Compile(binDir, arguments).has_value());
    const long first = server.Pid();
    // A symbolic link to the same bin folder is a different path, and it must get its own server
    // process even though the JDK behind it is the same.
    const QString other = testenv::freshDir("otherjdk") + "/bin";
    ASSERT_TRUE(QFile::link(binDir.toQt(), other));
    const auto answer = server.Compile(platform::FilePath::fromQt(other), arguments);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, 0);
    EXPECT_NE(server.Pid(), first);
}

TEST_F(CompileServerTest, EveryFaultOfTheServerLeavesTheCompileToJavac)
{
    struct Case
    {
        const char *what;
        std::string script;
    };
    const Case cases[] = {
        {"cannot start", ""},
        {"ends at once", "exit 0"},
        {"has no compiler", "printf QCS0"},
        {"greets wrongly", "printf 'Hello, world'; exec sleep 600"},
        {"dies on a request", "printf QCS1; head -c 4 >/dev/null; exit 1"},
        {"never answers", "printf QCS1; exec sleep 600"},
        {"never greets", "exec sleep 600"},
        {"answers garbage",
         "printf QCS1; head -c 4 >/dev/null; printf 'xxxxxxxxxx'; exec sleep 600"},
        {"answers too little",
         "printf QCS1; head -c 4 >/dev/null; printf '\\0\\0\\0\\0\\0\\0\\1\\0ab'; "
         "exec sleep 600"},
        {"reports its own crash",
         "printf QCS1; head -c 4 >/dev/null; printf '\\0\\0\\0\\4\\0\\0\\0\\0'; exec sleep 600"},
    };
    const platform::FilePath source = file("Mistakes.java");
    // The cold result is the reference for every case: its error flag, lines and first error.
    const CompileResult expected = CompileSource(binDir, source);
    ASSERT_TRUE(expected.hasErrors);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument of two seconds is what bounds the cases whose scripts sleep 600
        // seconds.
        CompileServer server(scripted(c.script), std::chrono::seconds(2));
        // A direct Compile through a faulty server gives no value, and the server is then ended,
        // leaving its pid 0.
        EXPECT_FALSE(server.Compile(binDir, JavacArguments(source)).has_value());
        EXPECT_EQ(server.Pid(), 0) << "a server that failed is ended";
        // CompileSource given the faulty server must fall back to javac and match the cold result
        // exactly.
        const CompileResult r = CompileSource(binDir, source, &server);
        EXPECT_EQ(r.hasErrors, expected.hasErrors);
        EXPECT_EQ(r.lines, expected.lines);
        EXPECT_EQ(r.firstError, expected.firstError);
    }
}

TEST_F(CompileServerTest, AServerThatNeverCameUpIsNotTriedAgainForTheSameJdk)
{
    int launches = 0;
    // This greeting counts as a server that never came up, as in the "has no compiler" case above.
    CompileServer server(scripted("printf QCS0", &launches));
    const std::vector<std::string> arguments = JavacArguments(file("Greeting.java"));
    EXPECT_FALSE(server.Compile(binDir, arguments).has_value());
    EXPECT_FALSE(server.Compile(binDir, arguments).has_value());
    // Not even an explicit Start launches again for the same bin folder, so there is one launch in
    // all.
    server.Start(binDir);
    EXPECT_EQ(launches, 1);

    // One that died after it had answered is started again at the next compile.
    int restarts = 0;
    // This greeting is accepted and the script then exits, so each compile starts it again: two
    // compiles, two launches.
    CompileServer dying(scripted("printf QCS1; exit 0", &restarts));
    EXPECT_FALSE(dying.Compile(binDir, arguments).has_value());
    EXPECT_FALSE(dying.Compile(binDir, arguments).has_value());
    EXPECT_EQ(restarts, 2);
}

TEST_F(CompileServerTest, AServerKilledWhileItStartsIsStartedAgainAtTheNextCompile)
{
    CompileServer server;
    const std::vector<std::string> arguments = JavacArguments(file("Greeting.java"));
    // Killed while the compile waits for its JVM to come up.
    long killed = 0;
    // Fires 50 ms into the compile, while the JVM is still starting, and kills whatever pid the
    // server has then; killed stays 0 if no process was up yet, and the ASSERT below fails.
    QTimer::singleShot(50, [&] {
        killed = server.Pid();
        if (killed)
            ::kill(pid_t(killed), SIGKILL);
    });
    EXPECT_FALSE(server.Compile(binDir, arguments).has_value());
    ASSERT_NE(killed, 0);
    // Down is true right after the failed compile; the next compile must clear it by starting a
    // new process.
    EXPECT_TRUE(server.Down());

    const auto again = server.Compile(binDir, arguments);
    ASSERT_TRUE(again.has_value()) << "the warm compiler is not off for the rest of the run";
    EXPECT_EQ(again->exitCode, 0);
    EXPECT_NE(server.Pid(), killed);
    EXPECT_FALSE(server.Down());
}

TEST_F(CompileServerTest, AServerThatStopsAnsweringIsGivenUpAndStartedAgain)
{
    const std::vector<std::string> arguments = JavacArguments(file("Greeting.java"));
    struct Case
    {
        const char *what;
        bool answeredBefore;
    };
    // SIGSTOP keeps the process alive but never answering, once before its first answer and once
    // after it has answered.
    for (const Case c : {Case{"stopped while it starts", false}, Case{"stopped when warm", true}}) {
        SCOPED_TRACE(c.what);
        CompileServer server;
        if (c.answeredBefore)
            ASSERT_TRUE(server.Compile(binDir, arguments).has_value());
        else
            server.Start(binDir);
        const long stopped = server.Pid();
        ASSERT_NE(stopped, 0);
        ::kill(pid_t(stopped), SIGSTOP);
        EXPECT_FALSE(server.Compile(binDir, arguments).has_value());
        EXPECT_TRUE(server.Down());
        // The server must end the stopped process rather than leave it behind.
        EXPECT_EQ(server.Pid(), 0) << "the stopped server is ended";

        const auto again = server.Compile(binDir, arguments);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->exitCode, 0);
        EXPECT_NE(server.Pid(), stopped);
        EXPECT_FALSE(server.Down());
    }
}

TEST_F(CompileServerTest, EndsWhenItsInputEndsAndWhenIdle)
{
    // Quorva's end, however it ends, closes the server's input.
    const std::optional<ServerLaunch> launch = CompileServer::DefaultLaunch(binDir);
    QProcess orphan;
    platform::process::prepareChild(orphan, launch->program, launch->arguments, kCompileFolder);
    orphan.setStandardInputFile(QString());
    orphan.start();
    // The greeting may come in more than one piece.
    QByteArray greeting;
    while (greeting.size() < 4 && orphan.waitForReadyRead(60000))
        greeting += orphan.readAll();
    EXPECT_EQ(greeting, "QCS2"); // it compiles, and checks a text in place of its file
    // closeWriteChannel gives the server end of file on its input; it must then exit normally with
    // code 0.
    orphan.closeWriteChannel();
    ASSERT_TRUE(orphan.waitForFinished(60000));
    EXPECT_EQ(orphan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orphan.exitCode(), 0);

    // After its idle time it ends by itself, and the next compile starts another.
    CompileServer server([](const platform::FilePath &bin) {
        std::optional<ServerLaunch> idle = CompileServer::DefaultLaunch(bin);
        // Replaces DefaultLaunch's last argument with "1", the idle time named above, so the
        // server ends by itself well within eventually's one-minute limit.
        idle->arguments.back() = "1";
        return idle;
    });
    const std::vector<std::string> arguments = JavacArguments(file("Greeting.java"));
    ASSERT_TRUE(server.Compile(binDir, arguments).has_value());
    // Pid() is 0 once the server has ended on its own; the next compile must then start another.
    EXPECT_TRUE(eventually([&] { return server.Pid() == 0; }));
    const auto again = server.Compile(binDir, arguments);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->exitCode, 0);
}

// The window with the test's JDK and a page of one-mistake lines, as its tests all begin.
class WarmCompileWindow : public MainFormFixture
{
protected:
    // Same skips as CompileServerTest, checked before MainFormFixture builds the window.
    void SetUp() override
    {
        jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        if (!CompileServer::DefaultLaunch(jdk))
            GTEST_SKIP() << "the compile server's jar was not built";
        MainFormFixture::SetUp();
    }

    // Sets the test JDK as the bin folder, copies Mistakes.java from the test data into the
    // fixture's folder and opens it as a page.
    void openMistakes()
    {
        form->environment().setBinDir(jdk);
        const platform::FilePath source = path("Mistakes.java");
        testenv::writeFile(source.toQt(),
                           testenv::readFile(QString(QUORVA_TEST_DATA_DIR)
                                             + "/toolchain/warm/Mistakes.java"));
        form->files().OpenFileIntoPage(source);
    }

    QStringList paneItems() const
    {
        QStringList items;
        for (int i = 0; i < form->CompileListBox->count(); ++i)
            items << form->CompileListBox->item(i)->text();
        return items;
    }

    platform::FilePath jdk;
};

TEST_F(WarmCompileWindow, TheToolMenuItemChoosesTheServerAndThePaneReadsTheSame)
{
    openMistakes();

    // The test relies on warm compile being on by default.
    ASSERT_TRUE(form->ToolMenuWarm->isChecked());
    form->java().ToolMenuCompileClick();
    ASSERT_NE(form->java().compileServer(), nullptr);
    EXPECT_NE(form->java().compileServer()->Pid(), 0) << "the compile went through the server";
    const QStringList warm = paneItems();
    ASSERT_FALSE(warm.isEmpty());
    // Kept to compare against the cold compile below.
    const int warmLine = form->java().ErrorLine();

    // trigger flips the checkable item off, which must end the server and leave compileServer
    // null.
    form->ToolMenuWarm->trigger();
    EXPECT_FALSE(form->java().WarmCompile());
    EXPECT_EQ(form->java().compileServer(), nullptr) << "turning it off ends the server";
    form->java().ToolMenuCompileClick();
    EXPECT_EQ(form->java().compileServer(), nullptr);
    // The cold compile must fill the pane with the same lines and set the same error line as the
    // warm one.
    EXPECT_EQ(paneItems(), warm);
    EXPECT_EQ(form->java().ErrorLine(), warmLine);
}

TEST_F(WarmCompileWindow, WhileTheServerIsDownTheStatusBarSaysJavacCompiles)
{
    openMistakes();
    form->java().ToolMenuCompileClick();
    const QStringList warm = paneItems();
    ASSERT_NE(form->java().compileServer()->Pid(), 0);
    // Panel 3 stays empty while the server answers.
    EXPECT_EQ(panel(3), "");
    // The check the page's opening started is over: it is a compile that finds the server stopped.
    const toolchain::TypingCheck &check = form->typingCheck();
    ASSERT_TRUE(eventually([&] { return !check.timer().isActive() && !check.Running(); }));

    // It stops answering: the compile goes to javac, and the status bar says so.
    ::kill(pid_t(form->java().compileServer()->Pid()), SIGSTOP);
    form->java().ToolMenuCompileClick();
    EXPECT_EQ(paneItems(), warm);
    // javac compiled instead, so the pane matches the warm lines and only the status bar tells the
    // difference.
    EXPECT_EQ(panel(3), "コンパイルサーバーが応答しないため、javac で直接コンパイルしています。");

    // The next compile has a server again, and the status bar no longer says it.
    form->java().ToolMenuCompileClick();
    EXPECT_NE(form->java().compileServer()->Pid(), 0);
    EXPECT_FALSE(form->java().compileServer()->Down());
    EXPECT_EQ(paneItems(), warm);
    EXPECT_EQ(panel(3), "");
}

namespace {

// A window whose start-up finds the test's JDK, as a fresh install finds the system's.
class WarmStartWindow : public MainFormFixture
{
protected:
    void SetUp() override
    {
        jdk = testenv::jdkBinDir();
        if (jdk.isEmpty())
            GTEST_SKIP() << "no JDK";
        if (!CompileServer::DefaultLaunch(jdk))
            GTEST_SKIP() << "the compile server's jar was not built";
        integration::JdkSearchPlaces places;
        // javaHome is the bin folder's parent, the text before its last slash:
        // "/usr/lib/jvm/x/bin" gives "/usr/lib/jvm/x".
        places.javaHome = platform::FilePath::fromNative(
            jdk.native().substr(0, jdk.native().rfind('/')));
        // Set before the window is built, since start-up reads the search places. TearDown
        // restores the empty places main set, once the window is gone.
        integration::setStartupSearchPlaces(places);
        MainFormFixture::SetUp();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        integration::setStartupSearchPlaces(integration::JdkSearchPlaces{});
    }

    platform::FilePath jdk;
};

} // namespace

TEST_F(WarmStartWindow, TheServerStartsOnItsOwnOnceTheWindowIsUp)
{
    ASSERT_EQ(form->environment().BinDir(), jdk);
    // eventually keeps events flowing, so whatever starts the server after start-up can run.
    EXPECT_TRUE(eventually([&] {
        return form->java().compileServer() && form->java().compileServer()->Pid() != 0;
    })) << "no compile asked for it";
}

TEST_F(WarmCompileWindow, TheToolMenusLanguageIsJavacsWithTheServerAndWithout)
{
    ScopedEnv locale("LC_ALL", "C.UTF-8"); // a system whose javac speaks English
    openMistakes();
    struct Case
    {
        QAction *item;
        const char *word;
    };
    // Going back to Japanese after English must switch again; under C.UTF-8 the System choice
    // gives English.
    const Case cases[] = {
        {form->ToolMenuLanguageJapanese, ": エラー: "},
        {form->ToolMenuLanguageEnglish, ": error: "},
        {form->ToolMenuLanguageJapanese, ": エラー: "},
        {form->ToolMenuLanguageSystem, ": error: "},
    };
    // The same sequence runs with warm compile on and then off; only the warm pass checks server
    // pids.
    for (const bool warm : {true, false}) {
        form->ToolMenuWarm->setChecked(warm);
        long server = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE((warm ? "warm " : "javac ") + c.item->text().toStdString());
            c.item->trigger();
            EXPECT_TRUE(c.item->isChecked());
            form->java().ToolMenuCompileClick();
            ASSERT_GT(form->CompileListBox->count(), 0);
            const QString first = form->CompileListBox->item(0)->text();
            EXPECT_TRUE(first.contains(QString::fromUtf8(c.word))) << first.toStdString();
            if (warm) {
                // Another language is another server.
                ASSERT_NE(form->java().compileServer(), nullptr);
                const long pid = form->java().compileServer()->Pid();
                EXPECT_NE(pid, 0);
                // Each switch must give a process other than the previous one, also on the return
                // to Japanese.
                EXPECT_NE(pid, server);
                server = pid;
            }
        }
    }
}

TEST_F(CompileServerTest, TheClassPathOfEachCompileIsTheOneJavacWouldUse)
{
    // A class kept in a folder of its own, found only through $CLASSPATH.
    const QString lib = testenv::freshDir("warm-lib");
    testenv::writeFile(lib + "/Util.java",
                       "public class Util { public static int one() { return 1; } }\n");
    // Util is compiled into lib and its source removed, so UsesUtil compiles only when lib is on
    // the class path.
    ASSERT_TRUE(cold({"-d", lib.toStdString(), (lib + "/Util.java").toStdString()}).succeeded());
    QFile::remove(lib + "/Util.java");
    const QString user = testenv::freshDir("warm-user");
    testenv::writeFile(user + "/UsesUtil.java", "public class UsesUtil { int x = Util.one(); }\n");
    const std::vector<std::string> arguments = JavacArguments(
        platform::FilePath::fromQt(user + "/UsesUtil.java"));

    // The caller's CLASSPATH is saved here and restored at the end; it is unset first so the first
    // step starts without one.
    const bool had = qEnvironmentVariableIsSet("CLASSPATH");
    const QByteArray old = qgetenv("CLASSPATH");
    qunsetenv("CLASSPATH");
    CompileServer server;
    struct Step
    {
        const char *classPath; // none: unset
        int status;
    };
    // Unset, set, then unset again: a server that kept the class path of an earlier compile would
    // pass the third step, which must fail as the first did.
    const Step steps[] = {{nullptr, 1}, {"lib", 0}, {nullptr, 1}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.classPath ? step.classPath : "unset");
        // The variable holds the lib folder's path; "lib" in the step only marks that it is set.
        if (step.classPath)
            qputenv("CLASSPATH", lib.toLocal8Bit());
        else
            qunsetenv("CLASSPATH");
        const auto warm = server.Compile(binDir, arguments);
        ASSERT_TRUE(warm.has_value());
        const RunCapturedResult expected = cold(arguments);
        EXPECT_EQ(warm->exitCode, step.status) << warm->output;
        EXPECT_EQ(warm->output, expected.output);
    }
    if (had)
        qputenv("CLASSPATH", old);
    else
        qunsetenv("CLASSPATH");
}

TEST_F(CompileServerTest, OptionsBeforeTheArgumentsReachTheServerAsJavac)
{
    // The debugger's -g: the local variables' names are in the class only with it, by either
    // compiler.
    const platform::FilePath source = file("Greeting.java");
    const QString classFile = (source.folder() / "Greeting.class").toQt();
    // javac writes the LocalVariableTable class-file attribute only with -g, so its name is
    // searched for in the class file's raw bytes.
    const auto hasNames = [&] {
        return testenv::readFile(classFile).find("LocalVariableTable") != std::string::npos;
    };
    CompileServer server;
    // The same checks run first with no server, which is plain javac, and then with the warm
    // server.
    for (CompileServer *compiler : {static_cast<CompileServer *>(nullptr), &server}) {
        SCOPED_TRACE(compiler ? "warm" : "javac");
        ASSERT_FALSE(CompileSource(binDir, source, compiler).hasErrors);
        EXPECT_FALSE(hasNames());
        ASSERT_FALSE(
            CompileSource(binDir, source, compiler, {}, CompilerLanguage::System, {"-g"}).hasErrors);
        EXPECT_TRUE(hasNames());
    }
    // Shows that the second pass went through the server rather than falling back to javac.
    EXPECT_NE(server.Pid(), 0) << "the server did not answer";
}
