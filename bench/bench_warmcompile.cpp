// Compiling a 50-line program: a cold javac process, the warm compile server, and the Compile
// command of the main window end to end (saving, compiling, filling the pane) with the server on
// and off. Each figure is the median of its repetitions; the server is warmed before it is timed.
#include "bench/bench_main.h"

#include "documents/FileCommands.h"
#include "integration/EnvironmentCommands.h"
#include "platform/Process.h"
#include "shell/Main.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompileServer.h"
#include "toolchain/JavaCommands.h"

#include <QFile>
#include <QFileInfo>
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
    static shell::TMainForm *form = [] {
        static QTemporaryDir home;
        qputenv("QUORVA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        auto *window = new shell::TMainForm;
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

} // namespace

QUORVA_BENCHMARK_MAIN();
