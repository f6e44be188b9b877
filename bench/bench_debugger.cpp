// One step over a line of a small program under the debugger, from the command to the stop with
// its stack and variables read back into values: what a learner waits for at each step (the aim:
// within 100 ms). The program is stopped at a breakpoint in a long loop before the timing begins,
// on the JDK found on PATH.
#include "bench/bench_main.h"

#include "platform/Process.h"
#include "toolchain/CompileRules.h"
#include "toolchain/Debugger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The breakpoint goes on the loop's body, the tenth line of this text, and each step must stop on
// it or on the for line above; at 100,000,000 passes the loop outlasts every step taken.
constexpr const char *kProgram
    = "import java.util.ArrayList;\r\n"
      "\r\n"
      "public class Steps {\r\n"
      "    public static void main(String[] args) {\r\n"
      "        int[] squares = {1, 4, 9, 16};\r\n"
      "        ArrayList<String> names = new ArrayList<>();\r\n"
      "        names.add(\"a\");\r\n"
      "        long total = 0;\r\n"
      "        for (int i = 0; i < 100000000; i++) {\r\n"
      "            total += i;\r\n"
      "        }\r\n"
      "        System.out.println(total + squares[0] + names.size());\r\n"
      "    }\r\n"
      "}\r\n";

void BM_DebuggerStepOver(benchmark::State &state)
{
    // Without javac on PATH the benchmark is skipped rather than failed.
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    // The canonical path resolves links, so binDir is the JDK's own bin folder, where java is also
    // looked up.
    const platform::FilePath binDir = platform::FilePath::fromQt(
        QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
    QTemporaryDir dir;
    {
        QFile source(dir.path() + "/Steps.java");
        source.open(QIODevice::WriteOnly);
        source.write(kProgram);
    }
    std::vector<std::string> arguments = toolchain::JavacArguments(
        platform::FilePath::fromQt(dir.path() + "/Steps.java"));
    // Put first, -g adds the local variable tables the stops' variables are read from.
    arguments.insert(arguments.begin(), "-g");
    if (!platform::process::runCaptured(toolchain::JavacPath(binDir),
                                        arguments,
                                        toolchain::kCompileFolder)
             .succeeded()) {
        state.SkipWithError("javac failed");
        return;
    }

    toolchain::Debugger debugger;
    int stops = 0;
    int line = 0;
    // Each stop bumps the count and keeps its line; waitStop and the loop's check read both.
    QObject::connect(&debugger, &toolchain::Debugger::Stopped, [&](const toolchain::DebugStop &s) {
        ++stops;
        line = s.line;
    });
    // Start yields the options the JVM must be launched with, added before the class path below;
    // nothing means it failed.
    const auto options = debugger.Start(binDir);
    if (!options) {
        state.SkipWithError("the debugger did not start");
        return;
    }
    // Set before the program starts, so the first stop is the loop body.
    debugger.SetBreakpoint("Steps.java", 10);
    QStringList javaArguments;
    for (const std::string &option : *options)
        javaArguments << QString::fromStdString(option);
    javaArguments << "-cp" << dir.path() << "Steps";
    QProcess program;
    program.start((binDir / "java").toQt(), javaArguments);
    // Returns once `count` stops have arrived, 30 seconds pass or the debugger fails; the 100 ms
    // timer wakes the WaitForMoreEvents loop to check the deadline even when nothing else happens.
    const auto waitStop = [&](int count) {
        const QDeadlineTimer deadline(30000);
        QTimer wake;
        wake.start(100);
        while (stops < count && !deadline.hasExpired()
               && debugger.state() != toolchain::Debugger::State::Failed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return stops >= count;
    };
    if (!waitStop(1)) {
        state.SkipWithError("the program did not stop");
        return;
    }
    // Cleared once the program is stopped, so each later stop comes from a step alone.
    debugger.ClearBreakpoint("Steps.java", 10);
    for (auto _ : state) {
        debugger.StepOver();
        // An iteration runs from the step command to its Stopped signal.
        if (!waitStop(stops + 1) || (line != 9 && line != 10)) {
            state.SkipWithError("the step did not stop in the loop");
            break;
        }
    }
    debugger.Stop();
    // The program gets ten seconds to end before QProcess is destroyed.
    program.waitForFinished(10000);
}
// Fifty steps per repetition and five repetitions; only the aggregates across repetitions are
// reported.
BENCHMARK(BM_DebuggerStepOver)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

QUORVA_BENCHMARK_MAIN();
