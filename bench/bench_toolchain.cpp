// javac through runCaptured against a bare QProcess, and reading a long compiler output.
#include "bench/bench_main.h"

#include "platform/Cp932.h"
#include "platform/Process.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A temporary folder holding a hello-world source with CR LF line ends, and the resolved javac;
// javac stays empty when none is on PATH, which each benchmark checks before timing. The folder is
// declared first so it exists when the constructor body uses it, and it is removed with the
// struct.
struct HelloWorld
{
    QTemporaryDir dir;
    std::string javac;
    std::string source;

    HelloWorld()
    {
        const QString found = QStandardPaths::findExecutable("javac");
        if (found.isEmpty())
            return;
        // Resolving links makes both benchmarks run the same javac binary, not a wrapper on PATH.
        javac = QFileInfo(found).canonicalFilePath().toStdString();
        QFile f(dir.path() + "/untitled.java");
        f.open(QIODevice::WriteOnly);
        f.write("class untitled {\r\n  public static void main(String args[]) {\r\n"
                "      System.out.println(\"Hello World!\");\r\n  }\r\n}\r\n");
        source = (dir.path() + "/untitled.java").toStdString();
    }
};

void BM_JavacRunCaptured(benchmark::State &state)
{
    HelloWorld hello;
    if (hello.javac.empty()) {
        state.SkipWithError("no javac");
        return;
    }
    for (auto _ : state) {
        // This uses the same javac, source and working directory as BM_JavacBareQProcess, so the
        // two timings differ by what runCaptured and JavacArguments bring.
        const auto r = platform::process::runCaptured(platform::FilePath::fromNative(hello.javac),
                                                      toolchain::JavacArguments(
                                                          platform::FilePath::fromNative(
                                                              hello.source)),
                                                      platform::FilePath::fromNative("/"));
        if (!r.succeeded())
            state.SkipWithError("javac failed");
    }
}
BENCHMARK(BM_JavacRunCaptured)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_JavacBareQProcess(benchmark::State &state)
{
    HelloWorld hello;
    if (hello.javac.empty()) {
        state.SkipWithError("no javac");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        // Merged channels let one readAll take javac's whole output, as a captured run would.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory("/");
        p.start(QString::fromStdString(hello.javac),
                {"-encoding", "windows-31j", QString::fromStdString(hello.source)});
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.readAll());
    }
}
BENCHMARK(BM_JavacBareQProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

// 5,000 lines shaped like javac's: a positioned message, the source line, the caret.
std::string longOutput()
{
    std::string out;
    // The lines repeat in threes: a positioned warning, the source line, the caret line.
    for (int i = 0; i < 5000; ++i) {
        switch (i % 3) {
        case 0:
            // The line number is i + 1, so i = 3 writes ":4: warning".
            out += "/home/u/Quorva/work/表示ソース.java:"_sj + std::to_string(i + 1)
                   + ": warning: [removal] Applet in java.applet has been deprecated\r\n";
            break;
        case 1:
            out += "public class untitled extends Applet {\r\n";
            break;
        default:
            out += "                              ^\r\n";
        }
    }
    // The only error comes after all 5,000 warning-shaped lines, so finding it means passing every
    // one of them.
    out += "/home/u/Quorva/work/untitled.java:9: error: ';' expected\r\n1 error\r\n";
    return out;
}

void BM_SplitAndFindFirstError(benchmark::State &state)
{
    const std::string output = longOutput();
    for (auto _ : state) {
        // Splitting sits inside the timed loop here, whereas the two benchmarks below split once,
        // before timing.
        const std::vector<std::string> lines = toolchain::SplitOutputLines(output);
        const int first = toolchain::FirstErrorIndex(lines);
        benchmark::DoNotOptimize(first);
    }
    // Bytes per iteration times the iteration count lets the result be reported as throughput.
    state.SetBytesProcessed(state.iterations() * int64_t(output.size()));
}
BENCHMARK(BM_SplitAndFindFirstError)->Unit(benchmark::kMicrosecond);

// The same output read into message values, as a compile gives them to the pane.
void BM_ReadCompilerMessages(benchmark::State &state)
{
    const std::vector<std::string> lines = toolchain::SplitOutputLines(longOutput());
    for (auto _ : state) {
        const std::vector<toolchain::Message> messages = toolchain::ReadCompilerMessages(lines);
        // Passing the data pointer keeps the vector of messages from being optimised away.
        benchmark::DoNotOptimize(messages.data());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_ReadCompilerMessages)->Unit(benchmark::kMicrosecond);

void BM_ParseEveryLine(benchmark::State &state)
{
    const std::vector<std::string> lines = toolchain::SplitOutputLines(longOutput());
    for (auto _ : state) {
        int positioned = 0;
        for (const std::string &line : lines)
            positioned += toolchain::ParseCompilerMessage(line).hasPosition();
        benchmark::DoNotOptimize(positioned);
    }
}
BENCHMARK(BM_ParseEveryLine)->Unit(benchmark::kMicrosecond);

} // namespace

QUORVA_BENCHMARK_MAIN();
