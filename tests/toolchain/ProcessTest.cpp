/*
 * Exercises platform::process against real child processes: splitting a command line without a
 * shell, runCaptured's merged output and exit status, runAndWait's event handling, reading ids
 * from /proc stat text, and ending a program's group, session or everything below the launcher.
 * The runLimited tests give a file as standard input, keep output and errors apart and cut a run
 * at a time or output limit, then check through processGroupAlive or processIds that nothing the
 * child started is left. One test runs a subset of these again inside a PID namespace, so they
 * must keep names its gtest filter matches and their count must stay six.
 */
#include "platform/Process.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

#include <unistd.h>

using namespace platform::process;

// Blanks and tabs separate; quotes group and join with text beside them, so a"b c"d gives "ab cd";
// a pair of quotes gives an empty argument, an unterminated quote runs to the end, and shell
// syntax such as $( and ; stays as plain words.
TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup)
{
    using Args = std::vector<std::string>;
    struct Case
    {
        const char *line;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"\"/my dir/prog\" x", {"/my dir/prog", "x"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
        {"a\tb", {"a", "b"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"$(rm -rf x) ;", {"$(rm", "-rf", "x)", ";"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

// Each line is nine digits and a newline, so 10,000 lines give 100,000 bytes and line i starts at
// byte i*10.
TEST(RunCaptured, ReturnsLongOutputCompleteAndInOrder)
{
    // 100,000 bytes: several 16383-byte chunks.
    const RunCapturedResult r
        = runCaptured(fp("/bin/sh"),
                      {"-c",
                       "i=0; while [ $i -lt 10000 ]; do printf '%09d\\n' $i; i=$((i+1)); done"},
                      fp("/"));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.output.size(), 100000u);
    for (int i : {0, 1637, 1638, 5000, 9999}) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%09d\n", i);
        EXPECT_EQ(r.output.substr(std::size_t(i) * 10, 10), expected);
    }
}

// The sleeps set the writes apart in time, so the merged stream must keep that order; exit 3 means
// started but not succeeded.
TEST(RunCaptured, MergesStdoutAndStderrInTheOrderWritten)
{
    const RunCapturedResult r
        = runCaptured(fp("/bin/sh"),
                      {"-c", "echo one; sleep 0.05; echo two >&2; sleep 0.05; echo three; exit 3"},
                      fp("/"));
    EXPECT_EQ(r.output, "one\ntwo\nthree\n");
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());
}

// "cd" follows the zero byte in the same write and is dropped; the sleep makes "ef" arrive as a
// chunk of its own, so the output is "abef".
TEST(RunCaptured, AZeroByteEndsItsChunk)
{
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "printf 'ab\\000cd'; sleep 0.2; printf 'ef'"},
                                            fp("/"));
    EXPECT_EQ(r.output, "abef");
}

// The bytes must come back unchanged, including a lone 0xFF that is valid in no UTF-8 text.
TEST(RunCaptured, GivesTheOutputAsTheChildWroteIt)
{
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "printf 'エラー: 表示 café한국 \\377'"},
                                            fp("/"));
    EXPECT_EQ(r.output, "エラー: 表示 café한국 \xff");
}

// Under sh -c the first argument after the script is $0, so echo prints the non-ASCII argument and
// pwd prints the working folder, both compared as bytes.
TEST(RunCaptured, PassesArgumentsAndFolderAsTheirBytes)
{
    const QString dir = testenv::freshDir("日本語 フォルダ café한국");
    const platform::FilePath folder = platform::FilePath::fromQt(dir);
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "pwd; echo \"$0\"", "引数 あ café"},
                                            folder);
    EXPECT_EQ(r.output, folder.native() + "\n" + "引数 あ café\n");
}

TEST(RunCaptured, AChildGetsAUtf8CharacterSetEvenUnderTheCLocale)
{
    // A JVM under the C locale would read every name as ASCII.
    const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL"), ctype = qgetenv("LC_CTYPE");
    // The environment and this process's locale are saved here and restored at the end, since both
    // loop rows change them.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const bool viaLcAll : {false, true}) {
        SCOPED_TRACE(viaLcAll ? "LC_ALL=C" : "LANG=C");
        qputenv("LANG", "C");
        qunsetenv("LC_CTYPE");
        if (viaLcAll)
            qputenv("LC_ALL", "C");
        else
            qunsetenv("LC_ALL");
        // This process takes on the changed environment too, so the child's character set is
        // checked while the parent runs under the C locale.
        std::setlocale(LC_ALL, "");
        const RunCapturedResult r = runCaptured(fp("/bin/sh"), {"-c", "locale charmap"}, fp("/"));
        EXPECT_EQ(r.output, "UTF-8\n");
    }
    // A null value means the variable was unset before, so it is unset again instead of set to
    // empty.
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("LANG", lang);
    restore("LC_ALL", all);
    restore("LC_CTYPE", ctype);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(RunCaptured, CommandLineIsSplitNotGivenToAShell)
{
    const QString dir = testenv::freshDir("inject");
    const platform::FilePath folder = platform::FilePath::fromQt(dir);
    // The one-string form splits by the same rules as splitCommandLine: the quotes keep "a  b"
    // with both blanks, and $(touch pwned) and ; reach echo as text, so no file named pwned
    // appears in the folder.
    const RunCapturedResult r = runCaptured("/bin/echo \"a  b\" $(touch pwned) ;", folder);
    EXPECT_EQ(r.output, "a  b $(touch pwned) ;\n");
    EXPECT_FALSE(QFile::exists(dir + "/pwned"));
}

TEST(RunCaptured, AMissingProgramGivesNothing)
{
    // A missing program, an empty command line and a missing working folder are each reported as
    // not started.
    const RunCapturedResult r = runCaptured(fp("/no/such/program"), {"x"}, fp("/"));
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.output.empty());
    EXPECT_FALSE(runCaptured("", fp("/")).started);
    EXPECT_FALSE(runCaptured(fp("/bin/true"), {}, fp("/no/such/folder")).started);
}

TEST(RunCaptured, AChildKilledBySignalIsNoSuccess)
{
    // kill -9 $$ ends the shell itself by a signal, which counts as crashed and not as success.
    const RunCapturedResult r = runCaptured(fp("/bin/sh"), {"-c", "kill -9 $$"}, fp("/"));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.crashed);
    EXPECT_FALSE(r.succeeded());
}

TEST(RunAndWait, KeepsHandlingEventsUntilTheChildEnds)
{
    // The timer fires every 10 ms while the child sleeps 0.3 s; more than 5 ticks shows events ran
    // during the wait.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const QString dir = testenv::freshDir("wait");
    EXPECT_TRUE(runAndWait(fp("/bin/sh"),
                           {"-c", "sleep 0.3; echo done > out.txt"},
                           platform::FilePath::fromQt(dir)));
    EXPECT_EQ(testenv::readFile(dir + "/out.txt"), "done\n");
    EXPECT_GT(ticks, 5);
}

TEST(RunAndWait, AMissingProgramReturnsAtOnce)
{
    EXPECT_FALSE(runAndWait(fp("/no/such/program"), {}, fp("/")));
}

TEST(ProcessIds, AreReadFromTheStatTextWhateverTheProgramIsCalled)
{
    struct Case
    {
        const char *stat;
        std::optional<ProcessIds> ids;
    };
    // The pid comes before the parenthesized name, and the name runs to the last ')', so spaces
    // and ')' inside it are allowed. After the state, one field is skipped, then group and session
    // are read: 4242 (java) S 4200 4242 4100 gives pid 4242, group 4242, session 4100. Too few
    // fields, no parentheses, a non-numeric pid, a negative group or pid 0 give nothing, while
    // group and session 0 are accepted.
    const Case cases[] = {
        {"4242 (java) S 4200 4242 4100 34816 4242 4194304", ProcessIds{4242, 4242, 4100}},
        {"77 (my prog) (x) R 1 70 60 0", ProcessIds{77, 70, 60}},
        {"77 (a) b c) S 1 70 60", ProcessIds{77, 70, 60}},
        {"77 (java) S 1 70", std::nullopt},
        {"77 java S 1 70 60", std::nullopt},
        {"x (java) S 1 70 60", std::nullopt},
        {"77 (java) S 1 -1 60", std::nullopt},
        {"0 (java) S 1 70 60", std::nullopt},
        // A group and session led from outside the PID namespace, as in a container.
        {"2 (sh) S 1 0 0 0", ProcessIds{2, 0, 0}},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseProcessStat(c.stat), c.ids) << c.stat;
    // pid 0 gives nothing; this process's own ids must match getpid, getpgrp and getsid.
    EXPECT_FALSE(processIds(0));
    const auto self = processIds(long(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, long(::getpid()));
    EXPECT_EQ(self->group, long(::getpgrp()));
    EXPECT_EQ(self->session, long(::getsid(0)));
}

TEST(EndProgram, EndsTheGroupItRecordedAndNothingElse)
{
    // A program in a session and group of its own that has started another program.
    QProcess program;
    // setsid makes the shell lead its own session and group, so its group equals its pid;
    // "started" is echoed after the background sleep is launched, so reading it means the sleep
    // exists.
    program.start("setsid", {"sh", "-c", "sleep 600 & echo started; wait"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(20000));
    const auto recorded = processIds(program.processId());
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->group, recorded->pid);
    EXPECT_TRUE(processGroupAlive(recorded->group));

    // A record whose session is not the program's (its id handed out again) is left alone.
    ProcessIds stale = *recorded;
    // With the session off by one the record no longer matches the running program, so endProgram
    // refuses and returns false.
    stale.session += 1;
    EXPECT_FALSE(endProgram(stale));
    EXPECT_EQ(program.state(), QProcess::Running);

    EXPECT_TRUE(endProgram(*recorded));
    ASSERT_TRUE(program.waitForFinished(20000));
    // The sleep it started goes too, once the system has delivered the signal.
    for (int i = 0; i < 200 && processGroupAlive(recorded->group); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(processGroupAlive(recorded->group)) << "the sleep it started is still there";
    // Once the group is gone, ending it again returns false.
    EXPECT_FALSE(endProgram(*recorded));
}

namespace {

// Waits (generously, for a loaded machine) until no process of the group is left.
bool groupGone(long group)
{
    // Up to 300 polls of 100 ms each, 30 seconds.
    for (int i = 0; i < 300 && processGroupAlive(group); ++i)
        QThread::msleep(100);
    return !processGroupAlive(group);
}

RunLimits generous()
{
    // Read from the other tests as a time in milliseconds and an output size in bytes: {300, ...}
    // times out and {60000, 100000} cuts output at 100,000 bytes. Here 60 seconds and 1,048,576
    // bytes.
    return {60000, 1 << 20};
}

} // namespace

TEST(RunLimited, ReadsTheInputFileAndKeepsOutputAndErrorsApart)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/1.in", "3 4\n五\n");
    std::optional<ProcessIds> seen;
    // cat copies 1.in from standard input to output, the error text goes to errors, and the
    // callback receives the program's ids once it has started.
    const LimitedRunResult r = runLimited(fp("/bin/sh"),
                                          {"-c", "cat; echo oops >&2; exit 3"},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/1.in"),
                                          generous(),
                                          [&](const ProcessIds &ids) { seen = ids; });
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.output, "3 4\n五\n");
    EXPECT_EQ(r.errors, "oops\n");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.crashed || r.timedOut || r.outputLimited);
    ASSERT_TRUE(seen);
    // A process group of its own, so that ending it ends nothing of Quorva's.
    EXPECT_EQ(seen->group, seen->pid);
    EXPECT_NE(seen->group, long(::getpgrp()));
}

TEST(RunLimited, EndsTheWholeGroupWhenTheTimeIsUp)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    long group = 0;
    // The limit is 300 ms; a timed-out run is reported as crashed as well, and the background
    // sleep in the same group must be gone afterwards.
    const LimitedRunResult r = runLimited(fp("/bin/sh"),
                                          {"-c", "sleep 600 & wait"},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/empty.in"),
                                          {300, 1 << 20},
                                          [&](const ProcessIds &ids) { group = ids.group; });
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.crashed);
    ASSERT_GT(group, 0);
    EXPECT_TRUE(groupGone(group)) << "the sleep it started is still there";
}

namespace {

// Waits (generously) until the process is gone: ended and reaped by its parent.
bool processGone(long pid)
{
    // processIds gives nothing once the process has ended and been reaped.
    for (int i = 0; i < 300 && processIds(pid); ++i)
        QThread::msleep(100);
    return !processIds(pid);
}

} // namespace

TEST(RunLimited, EndsWhatTheProgramStartedInASessionOfItsOwn)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    struct Case
    {
        const char *script;
        RunLimits limits;
        bool timedOut;
    };
    // setsid puts each sleep in a session and group of its own, out of the program's group, and
    // echo $! prints its pid into the output, read back with atol. Whether the program ends by
    // itself, times out, or the sleep's parent is gone first, that sleep must be gone afterwards.
    const Case cases[] = {
        // The program ends and leaves the sleep running.
        {"setsid sleep 600 & echo $!", generous(), false},
        // The program waits for it until its time is up.
        {"setsid sleep 600 & echo $!; wait", {300, 1 << 20}, true},
        // Two levels down, its parent gone before the end.
        {"sh -c 'setsid sleep 600 & echo $!' ; sleep 600", {300, 1 << 20}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const LimitedRunResult r = runLimited(fp("/bin/sh"),
                                              {"-c", c.script},
                                              platform::FilePath::fromQt(dir),
                                              platform::FilePath::fromQt(dir + "/empty.in"),
                                              c.limits);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.timedOut, c.timedOut);
        const long left = std::atol(r.output.c_str());
        ASSERT_GT(left, 0) << r.output;
        EXPECT_TRUE(processGone(left)) << "the setsid sleep is still there";
    }
}

TEST(StopProgram, EndsEveryProcessBelowTheLauncherAndNothingElse)
{
    // The launcher ends as the program did; only Stop gives 137, and not by a signal.
    QProcess program;
    // The script prints the setsid sleep's pid and keeps another sleep in its own group, so
    // stopping must reach both.
    program.start(launcherPath().toQt(),
                  {"sh", "-c", "setsid sleep 600 & echo $!; sleep 600 & wait"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(20000));
    const long left = QString::fromUtf8(program.readAllStandardOutput()).trimmed().toLong();
    ASSERT_GT(left, 0);
    const auto recorded = processIds(program.processId());
    ASSERT_TRUE(recorded);

    ProcessIds stale = *recorded;
    stale.session += 1;
    // A record with another session is refused, and the program keeps running past 300 ms.
    EXPECT_FALSE(stopProgram(stale));
    EXPECT_FALSE(program.waitForFinished(300));

    EXPECT_TRUE(stopProgram(*recorded));
    ASSERT_TRUE(program.waitForFinished(20000));
    // Stop gives a normal exit with code 137, not a crash exit, and a second stop returns false.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 137);
    EXPECT_TRUE(processGone(left)) << "the setsid sleep is still there";
    EXPECT_FALSE(stopProgram(*recorded));
}

TEST(StopProgram, TheLauncherEndsAsTheProgramDid)
{
    struct Case
    {
        const char *script;
        QProcess::ExitStatus status;
        int code;
    };
    // The launcher passes the program's exit code on; a program ended by SIGTERM makes it a crash
    // exit whose code is the signal's number; exec of a missing program gives sh's 127; a setsid
    // sleep left behind does not keep the launcher from ending with 0.
    const Case cases[] = {
        {"exit 3", QProcess::NormalExit, 3},
        {"setsid sleep 600 & exit 0", QProcess::NormalExit, 0},
        {"kill -TERM $$", QProcess::CrashExit, SIGTERM},
        {"exec /no/such/program", QProcess::NormalExit, 127},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        QProcess program;
        program.start(launcherPath().toQt(), {"sh", "-c", c.script});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), c.status);
        EXPECT_EQ(program.exitCode(), c.code);
    }
}

// In a container the session (and often the group) of the programs we start is led by a process
// outside the PID namespace, and /proc gives its id as 0. Ending programs must work there too:
// the tests above are run again in a PID namespace of their own.
TEST(RunLimited, EndsProgramsInAContainerWhoseSessionIsLedFromOutside)
{
    QProcess probe;
    // Making a namespace needs root and unshare; if this probe cannot, the test is skipped with
    // unshare's error text.
    probe.start("unshare", {"--pid", "--fork", "--kill-child", "--mount-proc", "true"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        GTEST_SKIP() << "no PID namespace can be made here (needs root and unshare): "
                     << probe.readAllStandardError().toStdString();
    QProcess again;
    again.setProcessChannelMode(QProcess::MergedChannels);
    // This same test binary runs again in a new PID namespace with its own /proc, limited by the
    // filter to the tests that end programs; merged channels put gtest's summary in the output
    // read below.
    again.start("unshare",
                {"--pid",
                 "--fork",
                 "--kill-child",
                 "--mount-proc",
                 QFile::symLinkTarget("/proc/self/exe"),
                 "--gtest_filter=ProcessIds.AreRead*:EndProgram.*:RunLimited.EndsTheWholeGroup*:"
                 "RunLimited.EndsWhatTheProgramStarted*:StopProgram.*"});
    ASSERT_TRUE(again.waitForFinished(120000)) << "the run in a namespace did not end";
    const QString output = QString::fromLocal8Bit(again.readAll());
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    // The filter matches six tests: one each of ProcessIds, EndProgram and the two RunLimited
    // patterns, and both StopProgram tests.
    EXPECT_TRUE(output.contains("[  PASSED  ] 6 tests")) << output.toStdString();
}

TEST(RunLimited, EndsAProgramThatWritesWithoutEndAtTheOutputLimit)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    // yes writes its argument and a newline without end, so only the output limit can stop it:
    // output is cut at exactly 100,000 bytes and the run is not timed out.
    const LimitedRunResult r = runLimited(fp("/usr/bin/yes"),
                                          {"答え"},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/empty.in"),
                                          {60000, 100000});
    EXPECT_TRUE(r.outputLimited);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output.size(), 100000u);
    EXPECT_TRUE(r.output.starts_with("答え\n答え\n"));
}

TEST(RunLimited, LeavesNothingRunningThatTheProgramStartedAndKeepsHandlingEvents)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    long group = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // The shell ends after 0.3 s, leaving a background sleep in its group; the run must return
    // with "done" and exit 0, while the timer shows events ran and seconds covers the wait.
    const LimitedRunResult r = runLimited(fp("/bin/sh"),
                                          {"-c", "sleep 600 & sleep 0.3; echo done"},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/empty.in"),
                                          generous(),
                                          [&](const ProcessIds &ids) { group = ids.group; });
    EXPECT_EQ(r.output, "done\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.crashed);
    EXPECT_GT(ticks, 5);
    EXPECT_GT(r.seconds, 0.2);
    ASSERT_GT(group, 0);
    EXPECT_TRUE(groupGone(group)) << "the sleep it started is still there";
}

TEST(RunLimited, AnEventHandlerEndsItWithEndProgram)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    std::optional<ProcessIds> program;
    // The callback sets a 100 ms timer that calls endProgram, which can fire only because
    // runLimited keeps handling events; a program ended this way is reported as crashed, not timed
    // out.
    const LimitedRunResult r = runLimited(fp("/bin/sh"),
                                          {"-c", "echo ready; sleep 600 & wait"},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/empty.in"),
                                          generous(),
                                          [&](const ProcessIds &ids) {
                                              program = ids;
                                              QTimer::singleShot(100, [&] { endProgram(*program); });
                                          });
    EXPECT_TRUE(r.crashed);
    EXPECT_FALSE(r.timedOut);
    ASSERT_TRUE(program);
    EXPECT_TRUE(groupGone(program->group));
}

TEST(RunLimited, AMissingProgramIsNotStarted)
{
    const QString dir = testenv::freshDir("limited");
    testenv::writeFile(dir + "/empty.in", "");
    // A missing program path is reported as not started.
    const LimitedRunResult r = runLimited(fp("/no/such/java"),
                                          {},
                                          platform::FilePath::fromQt(dir),
                                          platform::FilePath::fromQt(dir + "/empty.in"),
                                          generous());
    EXPECT_FALSE(r.started);
}
