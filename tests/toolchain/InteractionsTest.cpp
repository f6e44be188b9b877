/*
 * Tests the Interactions client, which sends Java snippets to a helper process and answers each
 * input with a list of events, and the InteractionsHistory used to recall inputs. ask() and
 * reset() call the client with a callback and spin the event loop until it fires, and only(),
 * output() and value() pick events out of the answer. The tests cover values, declarations,
 * unfinished inputs, javac diagnostics in two languages, learner classes on the class path, Stop,
 * the output limit, lost state and dead or orphaned helpers. scripted() swaps the JVM for a shell
 * script to fake a faulty helper. The fixture skips when no JDK is found or DefaultLaunch gives no
 * launch.
 */
#include "toolchain/Interactions.h"
#include "toolchain/InteractionsHistory.h"

#include "platform/Process.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnv.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/Explanations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <csignal>

#include <set>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace toolchain;
using Kind = InteractionEvent::Kind;

namespace {

// Waits, handling events, until `done` holds or two minutes have passed.
template<typename Condition>
bool eventually(Condition done)
{
    // Two minutes lets a slow JVM start still pass, while a hang ends in a failed check instead of
    // blocking the run.
    const QDeadlineTimer deadline(120000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The condition is checked once more so one reached just at the deadline still counts.
    return done();
}

// The answer to `source`; `whileWaiting` runs once it has been asked.
InteractionAnswer ask(Interactions &interactions,
                      const QString &source,
                      const std::function<void()> &whileWaiting = {})
{
    std::optional<InteractionAnswer> answer;
    interactions.Evaluate(source, [&](const InteractionAnswer &a) { answer = a; });
    // whileWaiting runs after Evaluate has returned, so a Stop issued from it comes after the
    // input was sent.
    if (whileWaiting)
        whileWaiting();
    EXPECT_TRUE(eventually([&] { return answer.has_value(); })) << source.toStdString();
    // On a timeout the default answer lets the test go on to fail its own checks instead of
    // throwing from value().
    return answer.value_or(InteractionAnswer{});
}

InteractionAnswer reset(Interactions &interactions,
                        const platform::FilePath &binDir,
                        const std::vector<platform::FilePath> &classPath = {})
{
    std::optional<InteractionAnswer> answer;
    // Reset answers through a callback too, with the declarations it made and any failure.
    interactions.Reset(binDir, classPath, [&](const InteractionAnswer &a) { answer = a; });
    EXPECT_TRUE(eventually([&] { return answer.has_value(); }));
    return answer.value_or(InteractionAnswer{});
}

// The events of `kind` in an answer.
std::vector<InteractionEvent> only(const InteractionAnswer &answer, Kind kind)
{
    // Events are kept in the order the answer gave them, which the tests rely on.
    std::vector<InteractionEvent> result;
    for (const InteractionEvent &event : answer.events) {
        if (event.kind == kind)
            result.push_back(event);
    }
    return result;
}

// Only standard output is joined here; ErrorOutput events are left out.
QString output(const InteractionAnswer &answer)
{
    QString text;
    for (const InteractionEvent &event : only(answer, Kind::Output))
        text += event.text;
    return text;
}

// The one value an answer gives; a failure of the test when it gives another number of them.
InteractionEvent value(const InteractionAnswer &answer)
{
    const std::vector<InteractionEvent> values = only(answer, Kind::Value);
    EXPECT_EQ(values.size(), 1u) << answer.failure.toStdString();
    // A default event on none found lets the caller's checks fail rather than index an empty
    // vector.
    return values.empty() ? InteractionEvent{} : values.front();
}

using testproc::alive;
using testproc::tree;

// The helper's launcher, the helper and the snippets' JVM.
void expectThreeJvmProcesses(const std::set<long> &processes)
{
    // The process tree rooted at the client's Pid is counted: launcher, helper and snippets' JVM
    // make three.
    EXPECT_EQ(processes.size(), 3u) << "the launcher, the helper and the snippets' JVM";
}

class InteractionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no JDK";
        // DefaultLaunch gives no launch when the parts it needs are missing, and the tests skip
        // rather than fail.
        if (!Interactions::DefaultLaunch(binDir, {}))
            GTEST_SKIP() << "the interactions helper or the launcher was not built";
    }

    platform::FilePath binDir;
};

// A helper started by a shell script instead of a JVM, for the faults a real one may have.
Interactions::Launcher scripted(const std::string &script, int *launches = nullptr)
{
    // The launcher ignores the JDK folder and options, and counts its calls so a test can see
    // whether the helper was started again.
    return [script, launches](const platform::FilePath &, const std::vector<std::string> &) {
        if (launches)
            ++*launches;
        // sh -c runs the script itself as the helper, so its printed lines and its exit play the
        // helper's part.
        return std::optional<InteractionsLaunch>(InteractionsLaunch{fp("/bin/sh"), {"-c", script}});
    };
}

} // namespace

TEST_F(InteractionsTest, EachPrimitiveTypeAndStringComeWithTheirNameTypeAndValue)
{
    Interactions interactions;
    reset(interactions, binDir);
    struct Case
    {
        const char *source;
        const char *type;
        const char *value;
    };
    // Among the cases, integer division truncates 7 / 2 to 3, (byte) 200 wraps to -56, and char
    // and String values keep their quotes.
    const Case cases[] = {
        {"1 + 1", "int", "2"},
        {"7 / 2", "int", "3"},
        {"10000000000L * 3", "long", "30000000000"},
        {"(short) 300", "short", "300"},
        {"(byte) 200", "byte", "-56"},
        {"5 / 2.0", "double", "2.5"},
        {"1.5f", "float", "1.5"},
        {"'a' + 0 > 90", "boolean", "true"},
        {"'x'", "char", "'x'"},
        {"\"abc\".toUpperCase()", "String", "\"ABC\""},
    };
    // A set of the generated names proves that no two values got the same one.
    std::set<QString> names;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const InteractionAnswer answer = ask(interactions, c.source);
        ASSERT_FALSE(answer.failed()) << answer.failure.toStdString();
        const InteractionEvent v = value(answer);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.text, c.value);
        EXPECT_TRUE(v.name.startsWith(u'$')) << v.name.toStdString();
        names.insert(v.name);
    }
    EXPECT_EQ(names.size(), std::size(cases)) << "each value has a name of its own";
}

TEST_F(InteractionsTest, DeclarationsAreUsedByLaterInputsInTheOrderThingsHappen)
{
    Interactions interactions;
    reset(interactions, binDir);
    // A variable declaration answers with a Value event named after the variable.
    const InteractionEvent x = value(ask(interactions, "int x = 20;"));
    EXPECT_EQ(x.name, "x");
    EXPECT_EQ(x.type, "int");
    EXPECT_EQ(x.text, "20");
    EXPECT_EQ(value(ask(interactions, "x * 2 + 2")).text, "42");

    const InteractionAnswer method = ask(interactions, "int twice(int n) {\n    return n * 2;\n}");
    // A method declaration gives one Declared event whose name is the signature.
    ASSERT_EQ(method.events.size(), 1u);
    EXPECT_EQ(method.events[0].kind, Kind::Declared);
    EXPECT_EQ(method.events[0].type, "method");
    EXPECT_EQ(method.events[0].name, "twice(int)");
    EXPECT_FALSE(method.events[0].replaced);
    EXPECT_EQ(value(ask(interactions, "twice(x)")).text, "40");
    // Declaring the same signature again marks the event replaced, and later calls use the new
    // body: x = 20, so 20 * 3 = 60.
    const InteractionAnswer again = ask(interactions, "int twice(int n) { return n * 3; }");
    ASSERT_EQ(again.events.size(), 1u);
    EXPECT_TRUE(again.events[0].replaced);
    EXPECT_EQ(value(ask(interactions, "twice(x)")).text, "60");

    // A class that waits for a variable not yet declared, then can be used.
    const InteractionAnswer waiting = ask(interactions, "class Box { int get() { return later; } }");
    ASSERT_EQ(waiting.events.size(), 1u);
    EXPECT_EQ(waiting.events[0].type, "class");
    EXPECT_EQ(waiting.events[0].name, "Box");
    // The Declared event's text lists what the class waits for.
    EXPECT_EQ(waiting.events[0].text, "variable later");
    const InteractionAnswer early = ask(interactions, "new Box().get()");
    // Using the class before `later` exists gives an Unresolved event instead of a value.
    ASSERT_EQ(only(early, Kind::Unresolved).size(), 1u);
    EXPECT_EQ(only(early, Kind::Unresolved)[0].text, "variable later");
    ask(interactions, "int later = 5;");
    EXPECT_EQ(value(ask(interactions, "new Box().get()")).text, "5");

    // Several snippets in one input: values and output in the order they came.
    const InteractionAnswer several = ask(interactions,
                                          "int a = 1; System.out.println(\"a=\" + a); a + 1");
    // The three events come in source order: the declared value a, the println output, then the
    // value 2.
    ASSERT_EQ(several.events.size(), 3u);
    EXPECT_EQ(several.events[0].kind, Kind::Value);
    EXPECT_EQ(several.events[0].name, "a");
    EXPECT_EQ(several.events[1].kind, Kind::Output);
    EXPECT_EQ(several.events[1].text, "a=1\n");
    EXPECT_EQ(several.events[2].kind, Kind::Value);
    EXPECT_EQ(several.events[2].text, "2");

    // An exception ends its snippet, explained as java's would be.
    const InteractionAnswer thrown = ask(interactions, "x / 0");
    ASSERT_EQ(thrown.events.size(), 1u);
    EXPECT_EQ(thrown.events[0].kind, Kind::Exception);
    EXPECT_EQ(thrown.events[0].name, "java.lang.ArithmeticException");
    EXPECT_EQ(thrown.events[0].text, "/ by zero");
    // InteractionExplanationText turns the exception event into text the Explanations matcher can
    // recognize.
    const auto explained = Explanations().explain(InteractionExplanationText(thrown.events[0]));
    ASSERT_TRUE(explained.has_value());
    EXPECT_EQ(explained->id, "divide-by-zero");
}

TEST_F(InteractionsTest, AnUnfinishedInputRunsNothingUntilItIsComplete)
{
    Interactions interactions;
    reset(interactions, binDir);
    struct Case
    {
        const char *source;
        bool complete;
    };
    // What the pane sends after each Return, one line more each time.
    const Case cases[] = {
        {"int y = 3; void greet() {", false},
        {"int y = 3; void greet() {\n    System.out.println(\"hi \" + y);", false},
        {"int y = 3; void greet() {\n    System.out.println(\"hi \" + y);\n}", true},
        {"1 +", false},
        {"1 +\n2", true},
        {"\"abc\"", true},
        {"for (int i = 0; i < 2; i++) {", false},
        {"for (int i = 0; i < 2; i++) {\n    greet();\n}", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const InteractionAnswer answer = ask(interactions, c.source);
        // incomplete is set exactly for the unfinished cases, and nothing of those runs, so y is
        // declared only by the complete one.
        EXPECT_EQ(answer.incomplete, !c.complete);
        if (!c.complete) {
            EXPECT_TRUE(answer.events.empty()) << "nothing of an unfinished input runs";
        }
    }
    // y was declared once, by the complete input: the loop printed it twice.
    const InteractionAnswer last = ask(interactions, "y");
    EXPECT_EQ(value(last).text, "3");
}

TEST_F(InteractionsTest, ErrorsAreJavacsInTheChosenLanguageAtTheirPlaceWithTheirExplanation)
{
    struct Case
    {
        const char *source;
        int line;
        int column;
        const char *explanation;
    };
    // Line and column start at 1: in "int k = zz;" the z stands ninth, and in the last case q is
    // the thirteenth character of its line.
    const Case cases[] = {
        {"int k = zz;", 1, 9, "cannot-find-symbol"},
        {"Scanner sc = null;", 1, 1, "missing-import"},
        {"int i = 1.5;", 1, 9, "lossy-conversion"},
        {"String s = 1;", 1, 12, "incompatible-types"},
        {"int f() { }", 1, 11, "missing-return"},
        {"void v() { return 1; }", 1, 19, "unexpected-return-value"},
        // The second snippet's error, counted in the whole input; a Japanese character is one.
        {"int a = 1;\nint 数 = a + q;", 2, 13, "cannot-find-symbol"},
    };
    struct Language
    {
        CompilerLanguage language;
        const char *word; // in javac's message for the first case
    };
    const Language languages[] = {{CompilerLanguage::English, "cannot find symbol"},
                                  {CompilerLanguage::Japanese, "シンボルを見つけられません"}};
    for (const Language &language : languages) {
        Interactions interactions;
        // The language options are set before the reset, which starts the helper with them.
        interactions.SetJvmOptions(LanguageJvmOptions(language.language));
        reset(interactions, binDir);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language.word) + ": " + c.source);
            const InteractionAnswer answer = ask(interactions, QString::fromUtf8(c.source));
            const std::vector<InteractionEvent> diagnostics = only(answer, Kind::Diagnostic);
            ASSERT_EQ(diagnostics.size(), 1u) << answer.failure.toStdString();
            const InteractionEvent &diagnostic = diagnostics.front();
            EXPECT_TRUE(diagnostic.error);
            EXPECT_EQ(diagnostic.line, c.line);
            EXPECT_EQ(diagnostic.column, c.column);
            // Only the first case's message is compared with the language's words; the explanation
            // ids are checked for both languages.
            if (&c == &cases[0]) {
                EXPECT_TRUE(diagnostic.text.startsWith(QString::fromUtf8(language.word)))
                    << diagnostic.text.toStdString();
            }
            const auto explained = Explanations().explain(InteractionExplanationText(diagnostic));
            ASSERT_TRUE(explained.has_value()) << diagnostic.text.toStdString();
            EXPECT_EQ(explained->id, c.explanation) << diagnostic.text.toStdString();
        }
        // Another language waits for the next reset: the state is not lost for it.
        interactions.SetJvmOptions({});
        // Clearing the options does not restart the helper, so `a` from the last case is still 1.
        EXPECT_EQ(value(ask(interactions, "a")).text, "1");
        reset(interactions, binDir);
        // After the reset the helper runs without the options and `a` is gone, giving a
        // diagnostic.
        EXPECT_EQ(only(ask(interactions, "a"), Kind::Diagnostic).size(), 1u);
    }
}

TEST_F(InteractionsTest, TheLearnersClassesAreUsedAndAResetForgetsEveryDeclaration)
{
    // The main page's folder after a compile, with a Japanese name.
    const QString folder = testenv::freshDir("interactions") + "/日本語 フォルダ";
    QDir().mkpath(folder);
    const QString source = folder + "/Account.java";
    testenv::writeFile(source,
                       testenv::readFile(QString(QUORVA_TEST_DATA_DIR)
                                         + "/toolchain/interactions/Account.java"));
    // javac writes Account.class into the same folder, which later becomes the class path.
    ASSERT_TRUE(platform::process::runCaptured(JavacPath(binDir),
                                               {"-d", folder.toStdString(), source.toStdString()},
                                               kCompileFolder)
                    .succeeded());

    Interactions interactions;
    reset(interactions, binDir);
    EXPECT_FALSE(ask(interactions, "int before = 1;").failed());
    const InteractionAnswer unknown = ask(interactions, "new Account(100)");
    ASSERT_EQ(only(unknown, Kind::Diagnostic).size(), 1u) << "not on the class path yet";

    // Beside it: a source that did not compile, and a FIFO named as one that did.
    testenv::writeFile(folder + "/Draft.java", "public class Draft { int x = ; }\r\n");
    testenv::writeFile(folder + "/Fifo.class", "");
    // A reset that opened this FIFO for reading could block with no writer; the reset must still
    // answer and declare only Account.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/Fifo.java").constData(), 0600), 0);

    // Resetting with the folder on the class path declares the classes found there, each with the
    // file it came from.
    const InteractionAnswer made = reset(interactions, binDir, {platform::FilePath::fromQt(folder)});
    EXPECT_FALSE(made.failed()) << made.failure.toStdString();
    ASSERT_EQ(made.events.size(), 1u) << "only the classes that compiled are declared";
    EXPECT_EQ(made.events[0].kind, Kind::Declared);
    EXPECT_EQ(made.events[0].name, "Account");
    EXPECT_EQ(made.events[0].file, "Account.java");
    const InteractionEvent deposited = value(ask(interactions, "new Account(100).deposit(50)"));
    EXPECT_EQ(deposited.type, "int");
    EXPECT_EQ(deposited.text, "150");
    const InteractionEvent account = value(ask(interactions, "Account a = new Account(7);"));
    EXPECT_EQ(account.type, "Account");
    EXPECT_EQ(account.text, "Account(7)");
    // The earlier declaration of before did not survive the reset.
    EXPECT_EQ(only(ask(interactions, "before"), Kind::Diagnostic).size(), 1u)
        << "the reset forgot what was declared";

    // A reset of a state that was used makes a new one, with the class path again.
    reset(interactions, binDir, {platform::FilePath::fromQt(folder)});
    // `a`, declared before this second reset, is gone, while Account is still usable.
    EXPECT_EQ(only(ask(interactions, "a"), Kind::Diagnostic).size(), 1u);
    EXPECT_EQ(value(ask(interactions, "new Account(1).deposit(1)")).text, "2");

    // A folder whose name Java's class path cannot hold is refused, not split.
    const InteractionAnswer refused = reset(interactions, binDir, {fp("/tmp/a:b")});
    EXPECT_TRUE(refused.failed());
    // The refused reset kept the old state: 1 + 2 gives 3.
    EXPECT_EQ(value(ask(interactions, "new Account(1).deposit(2)")).text, "3")
        << "the state is kept";
}

TEST_F(InteractionsTest, StopEndsARunawayInputAndKeepsTheState)
{
    Interactions interactions;
    reset(interactions, binDir);
    EXPECT_EQ(value(ask(interactions, "int kept = 7;")).text, "7");
    struct Case
    {
        const char *what;
        const char *source;
        int stopAfterMs; // 0: at once, before the input can have started
    };
    const Case cases[] = {
        {"a loop, stopped while it runs", "while (true) {}", 1000},
        {"a loop, stopped as soon as it is sent", "while (true) { kept = kept + 0; }", 0},
        {"a sleep", "Thread.sleep(600000);", 1000},
        {"a loop after a first snippet that ran", "kept++; while (true) {}", 1000},
    };
    // Each way of stopping must end the answer as stopped, without a failure or a lost state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const InteractionAnswer answer = ask(interactions, c.source, [&] {
            if (c.stopAfterMs == 0)
                interactions.Stop();
            else
                QTimer::singleShot(c.stopAfterMs, [&] { interactions.Stop(); });
        });
        EXPECT_TRUE(answer.stopped);
        EXPECT_FALSE(answer.failed()) << answer.failure.toStdString();
        EXPECT_FALSE(answer.stateLost);
    }
    // kept starts at 7; only the last case's kept++ ran before its loop was stopped, the other
    // cases add 0, so it reads 8.
    EXPECT_EQ(value(ask(interactions, "kept")).text, "8");
    EXPECT_FALSE(ask(interactions, "1").stopped) << "a stop ends only what was asked before it";
}

TEST_F(InteractionsTest, AnInputThatCatchesWhatStopsItIsEndedWithItsState)
{
    Interactions interactions;
    reset(interactions, binDir);
    ask(interactions, "int gone = 1;");
    const InteractionAnswer answer
        = ask(interactions, "while (true) { try { while (true) {} } catch (Throwable t) {} }", [&] {
              QTimer::singleShot(500, [&] { interactions.Stop(); });
          });
    EXPECT_TRUE(answer.stopped);
    EXPECT_TRUE(answer.stateLost);
    EXPECT_FALSE(answer.failed()) << answer.failure.toStdString();
    // The declaration of gone went with the lost state, yet a new input works.
    EXPECT_EQ(only(ask(interactions, "gone"), Kind::Diagnostic).size(), 1u);
    EXPECT_EQ(value(ask(interactions, "1 + 1")).text, "2");
}

TEST_F(InteractionsTest, JapaneseTextGoesInAndComesOutIntactWhateverTheLocale)
{
    // With the C, UTF-8 and EUC-JP locales, the text must come through unchanged whatever encoding
    // the locale implies.
    for (const char *locale : {"C", "C.UTF-8", "ja_JP.eucJP"}) {
        SCOPED_TRACE(locale);
        testenv::ScopedEnv lcAll("LC_ALL", locale);
        Interactions interactions;
        reset(interactions, binDir);
        // The error output holds a tab, a backslash and CR LF, which must come back as they were
        // written.
        const InteractionAnswer printed = ask(interactions,
                                              "System.out.println(\"こんにちは、世界\");"
                                              "System.err.print(\"エラー\\t\\\\\\r\\n\");");
        ASSERT_EQ(printed.events.size(), 2u) << printed.failure.toStdString();
        EXPECT_EQ(printed.events[0].kind, Kind::Output);
        EXPECT_EQ(printed.events[0].text, "こんにちは、世界\n");
        EXPECT_EQ(printed.events[1].kind, Kind::ErrorOutput);
        EXPECT_EQ(printed.events[1].text, "エラー\t\\\r\n");
        const InteractionEvent word = value(ask(interactions, "String 言葉 = \"日本語\";"));
        EXPECT_EQ(word.name, "言葉");
        EXPECT_EQ(word.text, "\"日本語\"");
        // length() counts UTF-16 units, and each of the three characters takes one, so 3.
        EXPECT_EQ(value(ask(interactions, "言葉.length()")).text, "3");
        EXPECT_EQ(value(ask(interactions, "言葉.charAt(1)")).text, "'本'");
    }
}

TEST_F(InteractionsTest, OutputPastTheLimitStopsTheInputAndIsDropped)
{
    constexpr int kLimit = 4096;
    // The launcher wraps the default one and writes the limit into the second-to-last argument,
    // the place this test sets it.
    Interactions interactions([](const platform::FilePath &bin, const std::vector<std::string> &o) {
        std::optional<InteractionsLaunch> launch = Interactions::DefaultLaunch(bin, o);
        launch->arguments[launch->arguments.size() - 2] = std::to_string(kLimit);
        return launch;
    });
    reset(interactions, binDir);
    const InteractionAnswer endless = ask(interactions, "while (true) System.out.print(\"ab\");");
    EXPECT_TRUE(endless.outputLimited);
    EXPECT_FALSE(endless.stopped) << "the limit, not the learner, stopped it";
    const QString kept = output(endless);
    // The output kept is cut at 4096 characters, 2048 copies of "ab".
    EXPECT_EQ(kept.size(), kLimit);
    EXPECT_EQ(kept, QString("ab").repeated(kLimit / 2));

    // The limit is each answer's: the next input writes again, and the state is there.
    const InteractionAnswer next = ask(interactions, "System.out.print(\"after\"); 1 + 1");
    EXPECT_FALSE(next.outputLimited);
    EXPECT_EQ(output(next), "after");
    EXPECT_EQ(value(next).text, "2");
}

TEST_F(InteractionsTest, AnInputThatEndsItsJvmLosesTheStateAndTheNextOneWorks)
{
    Interactions interactions;
    reset(interactions, binDir);
    // Both System.exit and halt end the JVM; in each round a fresh declaration is lost and the
    // next input works.
    for (const char *ending : {"System.exit(3);", "Runtime.getRuntime().halt(0);"}) {
        SCOPED_TRACE(ending);
        ask(interactions, "int gone = 1;");
        const InteractionAnswer ended = ask(interactions, ending);
        EXPECT_TRUE(ended.stateLost);
        EXPECT_FALSE(ended.failed()) << ended.failure.toStdString();
        EXPECT_EQ(only(ask(interactions, "gone"), Kind::Diagnostic).size(), 1u);
        EXPECT_EQ(value(ask(interactions, "1 + 1")).text, "2");
    }
}

TEST_F(InteractionsTest, TheHelpersDeathIsReportedAndTheNextInputStartsAfresh)
{
    Interactions interactions;
    reset(interactions, binDir);
    EXPECT_EQ(value(ask(interactions, "int lost = 1;")).text, "1");
    // The tree is taken while the helper is alive, so it can be checked for leftovers after the
    // kill.
    const std::set<long> processes = tree(interactions.Pid());
    expectThreeJvmProcesses(processes);

    // The helper's JVM (the launcher's child) is killed while an input runs.
    const InteractionAnswer killed = ask(interactions, "while (true) {}", [&] {
        QTimer::singleShot(500, [&] {
            for (const long pid : processes) {
                // tree(pid) includes pid itself, so a size of 2 picks the process with exactly one
                // descendant, the helper's JVM under the launcher.
                if (pid != interactions.Pid() && tree(pid).size() == 2)
                    ::kill(pid_t(pid), SIGKILL);
            }
        });
    });
    EXPECT_TRUE(killed.failed());
    EXPECT_TRUE(killed.failure.contains("終了しました")) << killed.failure.toStdString();
    // Every process of the old tree must exit once the helper died.
    for (const long pid : processes)
        EXPECT_TRUE(eventually([&] { return !alive(pid); })) << pid << " outlived the helper";

    const InteractionAnswer next = ask(interactions, "lost");
    // The next input starts a new helper and reports the state lost, so lost is unknown there.
    EXPECT_TRUE(next.stateLost);
    EXPECT_EQ(only(next, Kind::Diagnostic).size(), 1u);
    EXPECT_EQ(value(ask(interactions, "1 + 1")).text, "2");
}

TEST_F(InteractionsTest, NoJvmOutlivesTheClientNorTheEndOfQuorva)
{
    // The client is destroyed while an input runs.
    std::set<long> processes;
    {
        Interactions interactions;
        reset(interactions, binDir);
        ask(interactions, "1");
        processes = tree(interactions.Pid());
        // The loop is left running, and the client is destroyed at the closing brace.
        interactions.Evaluate("while (true) {}", [](const InteractionAnswer &) {});
    }
    expectThreeJvmProcesses(processes);
    for (const long pid : processes)
        EXPECT_FALSE(alive(pid)) << pid << " outlived the client";

    // Quorva ends however it ends: the helper's input closes, while an input runs.
    const std::optional<InteractionsLaunch> launch = Interactions::DefaultLaunch(binDir, {});
    QProcess orphan;
    platform::process::prepareChild(orphan, launch->program, launch->arguments, kCompileFolder);
    orphan.setStandardInputFile(QString());
    orphan.start();
    QByteArray greeting;
    // The greeting is read up to its first newline, waiting at most 60 s for each piece.
    while (!greeting.contains('\n') && orphan.waitForReadyRead(60000))
        greeting += orphan.readAll();
    EXPECT_TRUE(greeting.startsWith("QI1\t")) << greeting.toStdString();
    // A request is one line: EVAL, a tab, the source, a newline.
    orphan.write("EVAL\twhile (true) {}\n");
    orphan.waitForBytesWritten(5000);
    processes = tree(long(orphan.processId()));
    expectThreeJvmProcesses(processes);
    // Closing the helper's input stands for Quorva ending; the helper must exit and take both JVMs
    // with it.
    orphan.closeWriteChannel();
    ASSERT_TRUE(orphan.waitForFinished(60000));
    for (const long pid : processes)
        EXPECT_FALSE(alive(pid)) << pid << " outlived the end of its input";
}

TEST_F(InteractionsTest, AHelperThatCannotEvaluateIsReportedClearly)
{
    struct Case
    {
        const char *what;
        std::string script;
        const char *says;
    };
    const Case cases[] = {
        {"has no JShell", "printf 'QI0\\tno JShell in Java 1.8.0_402\\n'", "JShell"},
        {"ends before its greeting", "exit 1", "始められません"},
        {"greets wrongly", "printf 'Hello\\n'; exec sleep 600", "始められません"},
        {"cannot run java", "exec /nonexistent/java", "始められません"},
        {"dies on a request", "printf 'QI1\\t17\\n'; head -c 5 >/dev/null; exit 1", "終了しました"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int launches = 0;
        Interactions interactions(scripted(c.script, &launches));
        const InteractionAnswer started = reset(interactions, binDir);
        EXPECT_TRUE(started.failure.contains(QString::fromUtf8(c.says)))
            << started.failure.toStdString();
        // With no helper running, Pid is 0.
        EXPECT_EQ(interactions.Pid(), 0);
        // A later input reports the same failure as the reset.
        const InteractionAnswer answer = ask(interactions, "1 + 1");
        EXPECT_TRUE(answer.failure.contains(QString::fromUtf8(c.says)))
            << answer.failure.toStdString();
        // A JDK without JShell is not tried again; a helper that died is started again.
        EXPECT_EQ(launches, std::string(c.what) == "has no JShell" ? 1 : 2);
    }
}

TEST(InteractionsHistory, UpAndDownRecallEarlierInputsAndWhatWasBeingTyped)
{
    InteractionsHistory history;
    // Both keys give nothing while the history is empty.
    EXPECT_EQ(history.Up("typing"), std::nullopt) << "nothing to recall";
    EXPECT_EQ(history.Down(), std::nullopt);
    for (const char *input : {"int a = 1;", "", "   ", "a + 1", "a + 1", "void f() {\n}"})
        history.Add(input);
    // Of the six inputs, "" and "   " are blank and the second "a + 1" repeats the newest, which
    // leaves 3.
    EXPECT_EQ(history.size(), 3u) << "blank inputs and the newest again are not kept";

    struct Step
    {
        char key; // 'U' Up, 'D' Down
        std::optional<QString> shown;
    };
    const Step steps[] = {
        {'U', "void f() {\n}"},
        {'U', "a + 1"},
        {'U', "int a = 1;"},
        {'U', std::nullopt}, // the oldest stays
        {'D', "a + 1"},
        {'D', "void f() {\n}"},
        {'D', "half typed"}, // back to what was typed before the first Up
        {'D', std::nullopt},
        {'U', "void f() {\n}"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(1, step.key) + " " + step.shown.value_or("-").toStdString());
        // Up is passed the line being typed; the first Up keeps it, so Down past the newest gives
        // it back.
        EXPECT_EQ(step.key == 'U' ? history.Up("half typed") : history.Down(), step.shown);
    }
    // An input evaluated starts the recall again from the newest, with an empty line to return to.
    history.Add("a + 1");
    // Adding an input moves the recall back to the newest, and the line passed to Up is returned
    // by the next Down.
    EXPECT_EQ(history.Up(""), "a + 1");
    EXPECT_EQ(history.Down(), "");

    // Adding kKept + 5 distinct inputs drops the oldest ones, so only kKept remain.
    for (int i = 0; i < int(InteractionsHistory::kKept) + 5; ++i)
        history.Add(QString::number(i));
    EXPECT_EQ(history.size(), InteractionsHistory::kKept);
}
