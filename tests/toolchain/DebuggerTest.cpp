/*
 * Runs the Debugger against real JVM programs compiled once with -g. SetUp connects each Debugger
 * signal to a record: stops, bound breakpoints, variables per frame, children per id, refused
 * commands, failures and the end. `run` calls Start, which yields the JVM options, sets the
 * breakpoints and then launches java with those options, either directly or under the launcher.
 * Each test drives commands and waits on the records with `eventually`, which turns the event loop
 * until a condition holds. A last test checks that DebugLine and DebugFields round-trip the fields
 * of one protocol line.
 */
#include "toolchain/Debugger.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"
#include "toolchain/CompileRules.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <map>

#include <gtest/gtest.h>

using namespace toolchain;

namespace {

// Waits, handling events, until `done` holds or a minute has passed; sleeps between events, so
// that the JVMs it waits for have the processor.
template<typename Condition>
bool eventually(Condition done)
{
    const QDeadlineTimer deadline(60000);
    // The repeating timer bounds each WaitForMoreEvents wait to 50 ms. The condition is checked
    // again even when nothing else posts an event.
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The condition is checked once more after the loop, so one that became true as the deadline
    // ran out still counts. A timeout returns false.
    return done();
}

bool processGone(long pid)
{
    // A pid of 0 counts as gone, because the Debugger's Pid() reads 0 once its helper is over (see
    // StopWhileSuspendedLeavesNoProcess). So does a process whose ids can no longer be looked up.
    return pid == 0 || !platform::process::processIds(pid).has_value();
}

// The variable named `name`; an empty one (no name) when there is none.
DebugVariable named(const std::vector<DebugVariable> &variables, const std::string &name)
{
    for (const DebugVariable &v : variables) {
        if (v.name == name)
            return v;
    }
    // A default DebugVariable has an empty name. Tests check for absence through that name, as
    // with "none" in ShowsValuesAsJavaWritesThemAndOpensThemOneLevel.
    return {};
}

// The programs of tests/data/toolchain/debug (CP932 sources, as a learner's), compiled as Compile
// compiles them, with -g, and run under a Debugger that records what it says.
class DebuggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
        if (!Debugger::DefaultLaunch(binDir))
            GTEST_SKIP() << "the debugger's jar was not built";
        // The programs are only read: compiled once for every test.
        static const QString compiled = [this] {
            const QString folder = testenv::freshDir("debug");
            const QString data = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/debug";
            for (const QString &name : QDir(data).entryList(QDir::Files))
                testenv::writeFile(folder + "/" + name, testenv::readFile(data + "/" + name));
            const platform::FilePath root = platform::FilePath::fromQt(folder);
            std::vector<std::string> arguments = JavacArguments(root / "Loop.java");
            // javac's -g puts in all debugging information, local variables included, which the
            // variables panes in these tests read.
            arguments.insert(arguments.begin(), "-g");
            // Divide.java and Parse.java are added to the arguments for Loop.java, so one javac
            // call compiles all three.
            arguments.push_back((root / "Divide.java").native());
            arguments.push_back((root / "Parse.java").native());
            const auto javac = platform::process::runCaptured(JavacPath(binDir),
                                                              arguments,
                                                              kCompileFolder);
            return javac.succeeded() ? folder : QString();
        }();
        ASSERT_FALSE(compiled.isEmpty()) << "the programs did not compile";
        dir = compiled;
        // These connections have no context object. They live as long as `debugger`, a member that
        // is destroyed with the fixture.
        QObject::connect(&debugger, &Debugger::Stopped, [this](const DebugStop &stop) {
            stops.push_back(stop);
        });
        QObject::connect(&debugger,
                         &Debugger::BreakpointBound,
                         [this](const std::string &path, int line, int at) {
                             bound.push_back({path, line, at});
                         });
        QObject::connect(&debugger,
                         &Debugger::Variables,
                         [this](int frame, const std::vector<DebugVariable> &variables) {
                             // Keyed by frame, so a later answer for the same frame replaces the
                             // earlier one.
                             frameVariables[frame] = variables;
                         });
        QObject::connect(&debugger,
                         &Debugger::Children,
                         [this](const std::string &id, const std::vector<DebugVariable> &inside) {
                             children[id] = inside;
                         });
        QObject::connect(&debugger,
                         &Debugger::CommandFailed,
                         [this](const std::string &command, const std::string &reason) {
                             refused.push_back(command + ": " + reason);
                         });
        QObject::connect(&debugger, &Debugger::Ended, [this] { ended = true; });
        QObject::connect(&debugger, &Debugger::Failed, [this](const std::string &message) {
            failures.push_back(message);
        });
    }

    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave the JVM suspended. It is killed
        // here, with up to 10 s to finish.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // Starts the helper, sets the breakpoints and starts `mainClass` under it; `launched`: under
    // Quorva's launcher, as a run in the terminal is.
    void run(const char *mainClass,
             const std::vector<std::pair<std::string, int>> &breakpoints,
             bool launched = false)
    {
        // Start yields the options that connect the JVM to the helper, or nothing when the helper
        // did not start. The breakpoints are set after Start and before the program is launched.
        const auto options = debugger.Start(binDir);
        ASSERT_TRUE(options.has_value());
        for (const auto &[path, line] : breakpoints)
            debugger.SetBreakpoint(path, line);
        QStringList arguments;
        for (const std::string &option : *options)
            arguments << QString::fromStdString(option);
        // The order matters: the debugger's JVM options, then the class path, then the main class.
        arguments << "-cp" << dir << mainClass;
        // Separate channels let tests read standard output (the printed "11\n92") apart from
        // standard error (the exception's trace).
        program.setProcessChannelMode(QProcess::SeparateChannels);
        if (launched) {
            // Under the launcher, java's path comes first and the same JVM arguments follow, so
            // the launcher starts java itself.
            arguments.prepend((binDir / "java").toQt());
            program.start(platform::process::launcherPath().toQt(), arguments);
        } else {
            program.start((binDir / "java").toQt(), arguments);
        }
        ASSERT_TRUE(program.waitForStarted());
    }

    // The next stop after the `count` seen so far.
    const DebugStop &nextStop()
    {
        // A new stop, the end or a failure all end the wait. The returned reference points into
        // `stops` and holds only until the next stop is recorded, so tests that keep a stop past
        // the next one copy it.
        const std::size_t count = stops.size();
        EXPECT_TRUE(eventually([&] { return stops.size() > count || ended || !failures.empty(); }))
            << "no stop";
        if (stops.size() == count) {
            ADD_FAILURE() << "the program did not stop; ended " << ended;
            // An empty stop is pushed so that the caller's checks fail against default values
            // instead of reading past the end.
            stops.push_back({});
        }
        return stops.back();
    }

    // Only a variable with an id can be opened. The old answer is erased first so that a stale one
    // is not taken. If no answer comes, `children[id]` creates and returns an empty list.
    std::vector<DebugVariable> expand(const DebugVariable &variable)
    {
        EXPECT_FALSE(variable.id.empty()) << variable.name << " has nothing inside";
        children.erase(variable.id);
        debugger.RequestChildren(variable.id);
        EXPECT_TRUE(eventually([&] { return children.count(variable.id) > 0; }));
        return children[variable.id];
    }

    void expectEndsNormally()
    {
        // The process must end first with a normal exit and code 0, showing standard error on
        // failure. Only then is the Ended signal awaited.
        ASSERT_TRUE(eventually([&] { return program.state() == QProcess::NotRunning; }));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(eventually([&] { return ended; }));
    }

    // One BreakpointBound report: the line that was asked for and the line the breakpoint was
    // bound to. The defaulted == lets whole vectors be compared.
    struct Bound
    {
        std::string path;
        int line;
        int at;
        bool operator==(const Bound &) const = default;
    };

    platform::FilePath binDir;
    QString dir;
    Debugger debugger;
    QProcess program;
    std::vector<DebugStop> stops;
    std::vector<Bound> bound;
    std::map<int, std::vector<DebugVariable>> frameVariables;
    std::map<std::string, std::vector<DebugVariable>> children;
    std::vector<std::string> refused;
    std::vector<std::string> failures;
    bool ended = false;
};

TEST_F(DebuggerTest, StepsThroughALoopWithTheCounterMarkedAsItChanges)
{
    run("Loop", {{"Loop.java", 10}});
    const DebugStop &first = nextStop();
    EXPECT_EQ(first.reason, StopReason::Breakpoint);
    EXPECT_EQ(first.path, "Loop.java");
    EXPECT_EQ(first.line, 10);
    EXPECT_EQ(first.thread, "main");
    ASSERT_EQ(first.frames.size(), 1u);
    EXPECT_EQ(first.frames[0].method, "main");
    // Initializer order is name, type, value, changed, id. An int has an empty id, so it cannot be
    // opened.
    EXPECT_EQ(named(first.variables, "i"), (DebugVariable{"i", "int", "0", false, ""}));
    EXPECT_EQ(named(first.variables, "total"), (DebugVariable{"total", "int", "0", false, ""}));

    // What each command brings: the line and why, then i and total with their marks.
    struct Expected
    {
        const char *command;
        int line;
        StopReason reason;
        const char *i;
        bool iChanged;
        const char *total;
        bool totalChanged;
    };
    const Expected steps[] = {
        // the next round
        {"continue", 10, StopReason::Breakpoint, "1", true, "0", false},
        // total grew; back to the loop's step
        {"over", 9, StopReason::Step, "1", false, "1", true},
        // i grew; a step that ends on a breakpoint's line says so
        {"over", 10, StopReason::Breakpoint, "2", true, "1", false},
        {"over", 9, StopReason::Step, "2", false, "3", true},
    };
    for (const Expected &step : steps) {
        SCOPED_TRACE(std::string(step.command) + " to " + std::to_string(step.line));
        if (std::string(step.command) == "continue")
            debugger.Continue();
        else
            debugger.StepOver();
        const DebugStop &stop = nextStop();
        EXPECT_EQ(stop.reason, step.reason);
        EXPECT_EQ(stop.line, step.line);
        EXPECT_EQ(named(stop.variables, "i"),
                  (DebugVariable{"i", "int", step.i, step.iChanged, ""}));
        EXPECT_EQ(named(stop.variables, "total"),
                  (DebugVariable{"total", "int", step.total, step.totalChanged, ""}));
    }
    debugger.ClearBreakpoint("Loop.java", 10);
    debugger.Continue();
    expectEndsNormally();
    // Five stops: the first, then one for each of the four commands in the table.
    EXPECT_EQ(stops.size(), 5u); // the breakpoint cleared stops no more
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(DebuggerTest, ShowsValuesAsJavaWritesThemAndOpensThemOneLevel)
{
    // A locale that has no Japanese: the lines are UTF-8 all the same.
    const testenv::ScopedEnv locale("LC_ALL", "C");
    run("Loop", {{"Loop.java", 21}, {"Loop.java", 24}});
    const DebugStop before = nextStop();
    ASSERT_EQ(before.line, 21);
    // An ArrayList shows its size, not its elements.
    EXPECT_EQ(named(before.variables, "names").value, "size = 1");
    // A list that grew is marked; inside it, what was there is not.
    debugger.StepOver();
    const DebugStop after = nextStop();
    ASSERT_EQ(after.line, 22);
    EXPECT_EQ(named(after.variables, "names").value, "size = 2");
    // The list counts as changed because its size went from 1 to 2. `initial` kept its value, so
    // it is not marked.
    EXPECT_TRUE(named(after.variables, "names").changed);
    EXPECT_FALSE(named(after.variables, "initial").changed);

    debugger.Continue();
    const DebugStop stop = nextStop();
    ASSERT_EQ(stop.line, 24);
    const std::vector<DebugVariable> &v = stop.variables;

    EXPECT_EQ(named(v, "initial"), (DebugVariable{"initial", "char", "'Q'", false, ""}));
    // The source is CP932; the text comes through the UTF-8 lines whole.
    EXPECT_EQ(named(v, "greeting").value, "\"こんにちは、世界\"");
    EXPECT_EQ(named(v, "greeting").type, "String");
    // A String has no id, so it cannot be opened, unlike the array, the object and the collections
    // below.
    EXPECT_TRUE(named(v, "greeting").id.empty());
    // A static field is named with its class in front.
    EXPECT_EQ(named(v, "Loop.calls").value, "0"); // the class's own field
    EXPECT_EQ(named(v, "none").name, "");         // not declared yet

    const DebugVariable squares = named(v, "squares");
    EXPECT_EQ(squares.type, "int[3]");
    EXPECT_EQ(squares.value, "{1, 4, 9}");
    // Array elements are named by index in brackets, one level deep.
    const std::vector<DebugVariable> elements{{"[0]", "int", "1", false, ""},
                                              {"[1]", "int", "4", false, ""},
                                              {"[2]", "int", "9", false, ""}};
    EXPECT_EQ(expand(squares), elements);

    const DebugVariable p = named(v, "p");
    EXPECT_EQ(p.type, "Point");
    const std::vector<DebugVariable> fields{{"x", "int", "2", false, ""},
                                            {"y", "int", "3", false, ""}};
    EXPECT_EQ(expand(p), fields);

    const DebugVariable names = named(v, "names");
    EXPECT_EQ(names.type, "ArrayList");
    EXPECT_EQ(names.value, "size = 2");
    const std::vector<DebugVariable> list = expand(names);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (DebugVariable{"[0]", "String", "\"あい\"", false, ""}));
    EXPECT_EQ(list[1], (DebugVariable{"[1]", "Object", "null", false, ""}));

    const DebugVariable ages = named(v, "ages");
    EXPECT_EQ(ages.type, "HashMap");
    EXPECT_EQ(ages.value, "size = 1");
    // A map entry is named by its key written as a Java literal, with the type and value of the
    // mapped value.
    const std::vector<DebugVariable> entries{{"\"taro\"", "Integer", "12", false, ""}};
    EXPECT_EQ(expand(ages), entries);

    debugger.Continue();
    expectEndsNormally();
    EXPECT_TRUE(refused.empty());
}

TEST_F(DebuggerTest, StepsIntoTheProgramsOwnMethodsOnlyAndOutAgain)
{
    run("Loop", {{"Loop.java", 18}, {"Loop.java", 24}});
    ASSERT_EQ(nextStop().line, 18);

    debugger.StepInto();
    const DebugStop inside = nextStop();
    EXPECT_EQ(inside.path, "Point.java");
    EXPECT_EQ(inside.line, 12);
    ASSERT_EQ(inside.frames.size(), 2u);
    EXPECT_EQ(inside.frames[0].method, "distance");
    EXPECT_EQ(inside.frames[1].method, "main");
    EXPECT_EQ(inside.frames[1].path, "Loop.java");
    EXPECT_EQ(inside.frames[1].line, 18);
    EXPECT_EQ(named(inside.variables, "this.x").value, "2");

    // The caller's variables, chosen on the stack.
    debugger.RequestVariables(inside.frames[1].index);
    ASSERT_TRUE(eventually([&] { return frameVariables.count(inside.frames[1].index) > 0; }));
    EXPECT_EQ(named(frameVariables[inside.frames[1].index], "greeting").value,
              "\"こんにちは、世界\"");

    debugger.StepOut();
    const DebugStop back = nextStop();
    EXPECT_EQ(back.path, "Loop.java");
    EXPECT_EQ(back.line, 18);
    EXPECT_EQ(back.frames.size(), 1u);

    debugger.Continue();
    ASSERT_EQ(nextStop().line, 24);
    // println, size() and the string's joining are the JDK's: into goes over them.
    debugger.StepInto();
    const DebugStop over = nextStop();
    EXPECT_EQ(over.path, "Loop.java");
    EXPECT_EQ(over.line, 25);

    debugger.Continue();
    expectEndsNormally();
}

TEST_F(DebuggerTest, BreakpointOnALineWithoutCodeMovesToTheNextCodeLine)
{
    struct Case
    {
        int line;
        int at;
        const char *what;
    };
    for (const Case c : {Case{16, 18, "comment"}, Case{17, 18, "blank"}, Case{11, 12, "}"}}) {
        SCOPED_TRACE(c.what);
        stops.clear();
        bound.clear();
        ended = false;
        run("Loop", {{"Loop.java", c.line}});
        const DebugStop &stop = nextStop();
        EXPECT_EQ(stop.line, c.at);
        EXPECT_EQ(bound, (std::vector<Bound>{{"Loop.java", c.line, c.at}}));
        debugger.Continue();
        expectEndsNormally();
    }
}

TEST_F(DebuggerTest, ProgramThatReachesNoBreakpointRunsToItsEnd)
{
    // A file that is no part of the program, and a method that is never called.
    run("Loop", {{"Other.java", 3}, {"app/Loop.java", 10}, {"Loop.java", 33}});
    expectEndsNormally();
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(bound, (std::vector<Bound>{{"Loop.java", 33, 33}}));
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "11\n92");
    // Once the program is over, the helper process goes away too.
    EXPECT_TRUE(eventually([&] { return processGone(debugger.Pid()); }));
}

TEST_F(DebuggerTest, UncaughtExceptionStopsAtTheProgramsLineThatThrew)
{
    struct Case
    {
        const char *mainClass;
        int line;
        const char *exception;
        const char *variable;
        const char *value;
    };
    // Divide throws in its own code; Parse in the JDK's, called from its line.
    for (const Case c : {Case{"Divide", 6, "java.lang.ArithmeticException", "label", "\"割り算\""},
                         Case{"Parse", 4, "java.lang.NumberFormatException", "text", "\"十二\""}}) {
        SCOPED_TRACE(c.mainClass);
        stops.clear();
        ended = false;
        run(c.mainClass, {});
        const DebugStop stop = nextStop();
        EXPECT_EQ(stop.reason, StopReason::Exception);
        // The stop is reported in the program's own file and line even for Parse, whose exception
        // is thrown inside the JDK.
        EXPECT_EQ(stop.path, std::string(c.mainClass) + ".java");
        EXPECT_EQ(stop.line, c.line);
        EXPECT_EQ(stop.exceptionClass, c.exception);
        ASSERT_FALSE(stop.frames.empty());
        EXPECT_EQ(stop.frames[0].method, "main");
        EXPECT_EQ(named(stop.variables, c.variable).value, c.value);

        // Let go, it ends as it would have without the debugger.
        debugger.Continue();
        ASSERT_TRUE(eventually([&] { return program.state() == QProcess::NotRunning; }));
        // An uncaught exception in main makes the JVM exit with code 1 and print the exception on
        // standard error.
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_TRUE(program.readAllStandardError().contains(c.exception));
        EXPECT_TRUE(eventually([&] { return ended; }));
    }
}

TEST_F(DebuggerTest, StopWhileSuspendedLeavesNoProcess)
{
    run("Loop", {{"Loop.java", 10}});
    ASSERT_EQ(nextStop().line, 10);
    const long helper = debugger.Pid();
    const long pid = program.processId();
    debugger.Stop();
    // Stop has reached the helper even for a caller that waits without the event loop.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(eventually([&] { return ended; }));
    EXPECT_TRUE(eventually([&] { return processGone(helper) && debugger.Pid() == 0; }));
    EXPECT_TRUE(processGone(pid));
    EXPECT_TRUE(failures.empty());
    // A requested Stop ends in the Ended state, not Failed, and reports no failure.
    EXPECT_EQ(debugger.state(), Debugger::State::Ended);
}

TEST_F(DebuggerTest, StopOfTheLauncherWhileSuspendedEndsTheDebuggingToo)
{
    // The Stop of a run in the terminal: the launcher ends the program with all it started.
    run("Loop", {{"Loop.java", 10}}, true);
    ASSERT_EQ(nextStop().line, 10);
    // The launcher's ids, taken from its pid, are what stopProgram needs to end it together with
    // the java it started.
    const auto launcher = platform::process::processIds(program.processId());
    ASSERT_TRUE(launcher.has_value());
    const long helper = debugger.Pid();
    ASSERT_TRUE(platform::process::stopProgram(*launcher));
    ASSERT_TRUE(program.waitForFinished(30000));
    // 137 is 128 plus SIGKILL's 9, the code that shells give a process killed by that signal.
    EXPECT_EQ(program.exitCode(), 137);
    EXPECT_TRUE(eventually([&] { return ended; }));
    EXPECT_TRUE(eventually([&] { return processGone(helper) && debugger.Pid() == 0; }));
    EXPECT_TRUE(failures.empty());
}

TEST_F(DebuggerTest, HelperThatDiesSaysSoAndLetsTheProgramRunOn)
{
    run("Loop", {{"Loop.java", 10}});
    ASSERT_EQ(nextStop().line, 10);
    ASSERT_EQ(::kill(pid_t(debugger.Pid()), SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !failures.empty(); }));
    // Killing the helper gives exactly one failure, with DebuggerFailedText, and the Failed state.
    EXPECT_EQ(failures, std::vector<std::string>{DebuggerFailedText()});
    EXPECT_EQ(debugger.state(), Debugger::State::Failed);
    // Commands now do nothing and say nothing.
    debugger.StepOver();
    debugger.RequestVariables(0);
    QCoreApplication::processEvents();
    // After the failure, the commands above add no further failure, even once pending events have
    // been handled.
    EXPECT_EQ(failures.size(), 1u);
    // The program, no longer held, ends by itself.
    ASSERT_TRUE(eventually([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DebuggerTest, HelperThatCannotStartOrSpeaksNonsenseFails)
{
    struct Case
    {
        const char *what;
        // An empty launch stands for a jar that is missing. The constructor's function maps binDir
        // to this launch.
        std::optional<DebuggerLaunch> launch;
    };
    const Case cases[] = {
        {"no jar", std::nullopt},
        {"no such program", DebuggerLaunch{fp("/nonexistent/java"), {}}},
        {"ends at once", DebuggerLaunch{fp("/bin/sh"), {"-c", "exit 3"}}},
        {"another protocol", DebuggerLaunch{fp("/bin/sh"), {"-c", "echo 'hello\t2\tx'; sleep 30"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Debugger broken([&](const platform::FilePath &) { return c.launch; });
        std::vector<std::string> said;
        QObject::connect(&broken, &Debugger::Failed, [&](const std::string &message) {
            said.push_back(message);
        });
        // For every case, Start returns nothing, Failed is emitted once with
        // DebuggerNotStartedText, the state is Failed, and Pid() later reads 0.
        EXPECT_FALSE(broken.Start(binDir).has_value());
        EXPECT_EQ(said, std::vector<std::string>{DebuggerNotStartedText()});
        EXPECT_EQ(broken.state(), Debugger::State::Failed);
        EXPECT_TRUE(eventually([&] { return broken.Pid() == 0; }));
    }
}

TEST(DebugLineTest, FieldsComeBackAsTheyWereWhateverTheyHold)
{
    // The cases cover quotes, tabs, escaped newlines, a real newline, a carriage return,
    // backslashes, an empty field and non-ASCII paths.
    const std::vector<std::vector<std::string>> cases{
        {"break", "app/Main.java", "12"},
        {"var", "s", "String", "\"a\tb\\n\"", "0", ""},
        {"bound", "フォルダ/名前.java", "3", "4"},
        {"", "line\nbreak\r", "back\\slash\\"},
    };
    for (const auto &fields : cases) {
        const std::string line = DebugLine(fields);
        // The first newline must be the last character. A newline inside a field must therefore be
        // written in some other form.
        ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
        // The newline that ends the line is cut off before parsing, and every field must come back
        // unchanged.
        EXPECT_EQ(DebugFields(std::string_view(line).substr(0, line.size() - 1)), fields);
    }
}

} // namespace
