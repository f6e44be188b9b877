// Compiling a 50-line program: a cold javac process, the warm compile server, and the Compile
// command of the main window end to end (saving, compiling, filling the pane) with the server on
// and off. Then F9: from the Run command to the program's first output, beside javac and java run
// by hand one after the other until java's first output. Neither side has a terminal window: F9's
// terminal is a stand-in that runs the program with its output to a file, and the hand-run
// programs write to a pipe, so the two figures hold the same work but for the compiler. Each
// figure is the median of its repetitions; the server is warmed before it is timed.
#include "bench/bench_main.h"

#include "documents/FileCommands.h"
#include "integration/EnvironmentCommands.h"
#include "platform/Process.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompileServer.h"
#include "toolchain/JavaCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int kRepetitions = 15;

// A learner's program of 50 lines: a class with a few methods, loops and a string.
std::string fiftyLines()
{
    std::string s = "import java.util.ArrayList;\r\n\r\npublic class Scores {\r\n";
    for (int i = 0; i < 9; ++i) {
        s += "    static int sum" + std::to_string(i)
             + "(int[] a) {\r\n"
               "        int total = 0;\r\n"
               "        for (int x : a)\r\n"
               "            total += x * "
             + std::to_string(i + 1)
             + ";\r\n"
               "        return total;\r\n";
        s += "    }\r\n";
    }
    s += "    public static void main(String[] args) {\r\n"
         "        ArrayList<Integer> list = new ArrayList<>();\r\n"
         "        list.add(sum3(new int[] {1, 2, 3}));\r\n"
         "        System.out.println(\"Total: \" + list);\r\n"
         "    }\r\n"
         "}\r\n";
    return s;
}

struct Program
{
    QTemporaryDir dir;
    platform::FilePath binDir;
    platform::FilePath source;

    Program()
    {
        const QString javac = QStandardPaths::findExecutable("javac");
        if (javac.isEmpty())
            return;
        binDir = platform::FilePath::fromQt(
            QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
        QFile f(dir.path() + "/Scores.java");
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(fiftyLines()));
        source = platform::FilePath::fromQt(dir.path() + "/Scores.java");
    }
};

// The resident memory of a process, from /proc.
double residentMegabytes(long pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

void BM_CompileColdJavac(benchmark::State &state)
{
    Program program;
    if (program.binDir.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    for (auto _ : state) {
        if (toolchain::CompileSource(program.binDir, program.source).hasErrors)
            state.SkipWithError("javac failed");
    }
}
BENCHMARK(BM_CompileColdJavac)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_CompileWarmServer(benchmark::State &state)
{
    Program program;
    if (program.binDir.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    // One server for every repetition, left to end with the program (its input closes then).
    static auto &server = *new toolchain::CompileServer;
    const auto arguments = toolchain::JavacArguments(program.source);
    for (int i = 0; i < 20; ++i) {
        if (!server.Compile(program.binDir, arguments)) {
            state.SkipWithError("the server did not answer");
            return;
        }
    }
    for (auto _ : state) {
        const auto answer = server.Compile(program.binDir, arguments);
        if (!answer || answer->exitCode != 0)
            state.SkipWithError("the server did not compile");
    }
    state.counters["server_rss_MB"] = residentMegabytes(server.Pid());
}
BENCHMARK(BM_CompileWarmServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The Compile command on the main window's page; arg 1: the warm server on, 0: off.
void BM_CompileCommand(benchmark::State &state)
{
    static Program program;
    if (program.binDir.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    // One window for every repetition, in a home of its own; left to end with the program.
    static testenv::MainWindow *form = [] {
        static QTemporaryDir home;
        qputenv("QUORVA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        auto *window = new testenv::MainWindow;
        window->show();
        QCoreApplication::processEvents();
        return window;
    }();
    static const bool opened = [] {
        form->environment().setBinDir(program.binDir);
        form->files().OpenFileIntoPage(program.source);
        return true;
    }();
    benchmark::DoNotOptimize(opened);
    form->java().SetWarmCompile(state.range(0) != 0);
    for (int i = 0; state.range(0) != 0 && i < 20; ++i)
        form->java().ToolMenuCompileClick();
    for (auto _ : state) {
        form->java().ToolMenuCompileClick();
        if (!form->CompileListBox->isHidden())
            state.SkipWithError("the compile showed messages");
    }
}
BENCHMARK(BM_CompileCommand)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// By hand: javac, then java until its first output.
void BM_JavacThenJavaByHand(benchmark::State &state)
{
    static Program program;
    if (program.binDir.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    const QString bin = program.binDir.toQt();
    const QString folder = QFileInfo(program.source.toQt()).absolutePath();
    for (auto _ : state) {
        QProcess javac;
        javac.setWorkingDirectory(folder);
        javac.start(bin + "/javac", {"Scores.java"});
        if (!javac.waitForFinished(60000) || javac.exitCode() != 0)
            state.SkipWithError("javac failed");
        QProcess java;
        java.setWorkingDirectory(folder);
        java.start(bin + "/java", {"Scores"});
        if (!java.waitForReadyRead(60000))
            state.SkipWithError("java printed nothing");
        state.PauseTiming();
        java.waitForFinished(60000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JavacThenJavaByHand)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// F9 in the main window with the warm compiler on: saving, compiling, writing the run script and
// starting the terminal, until the program's first line is in the terminal. The terminal here is
// a script that runs the command with its output to a file (no window to draw), so the figure is
// Quorva's part and the program's, not a terminal's start-up.
void BM_F9ToFirstOutput(benchmark::State &state)
{
    static Program program;
    if (program.binDir.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    static QTemporaryDir home;
    const QString terminal = home.path() + "/terminal";
    const QString output = home.path() + "/terminal-output";
    {
        QFile script(terminal);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "while [ \"$1\" != -e ]; do shift; done; shift\n"
                     "exec \"$@\" </dev/null >\"$QUORVA_BENCH_TERMINAL_OUTPUT\" 2>&1\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("TERMINAL", terminal.toUtf8());
    qputenv("QUORVA_BENCH_TERMINAL_OUTPUT", output.toUtf8());
    qputenv("QUORVA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    form.environment().setBinDir(program.binDir);
    form.ProgTypeComboBox->setCurrentIndex(1); // an application
    form.files().OpenFileIntoPage(program.source);
    form.java().SetWarmCompile(true);
    for (int i = 0; i < 20; ++i)
        form.java().ToolMenuCompileClick();

    const auto shown = [&](const char *text) {
        QFile f(output);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    };
    const auto waitFor = [&](const char *text) {
        QElapsedTimer clock;
        clock.start();
        while (!shown(text) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return shown(text);
    };
    for (auto _ : state) {
        QFile::remove(output);
        form.java().ToolMenuDoClick();
        if (!waitFor("Total:"))
            state.SkipWithError("the program's output did not come");
        state.PauseTiming();
        waitFor("続行するには"); // the run ends at its pause, which the closed input passes
        while (form.java().ProgramRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
    }
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_F9ToFirstOutput)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

QUORVA_BENCHMARK_MAIN();
