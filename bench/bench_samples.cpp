// Checking a program against ten samples: the whole command in the window (compile included),
// against the compile alone and against what a learner does by hand (javac once, then
// `java Main < n.in` ten times); and comparing a wrong output as large as the output limit. The
// window's compile server is started and warmed before anything is timed, as a learner's window
// has it by the time the program is written.
#include "bench/bench_main.h"

#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "integration/EnvironmentCommands.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"
#include "toolchain/JavaCommands.h"
#include "toolchain/Samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSamples = 10;

platform::FilePath jdkBin()
{
    const QString javac = QStandardPaths::findExecutable("javac");
    return javac.isEmpty() ? platform::FilePath()
                           : platform::FilePath::fromQt(
                               QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A throwaway home with a trivial program (it doubles a number) and its ten samples.
QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    static bool set = [] {
        qputenv("QUORVA_HOME", (dir.path() + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qunsetenv("CLASSPATH");
        QDir().mkpath(dir.path() + "/src/Twice.samples");
        write(dir.path() + "/src/Twice.java",
              "import java.util.Scanner;\r\n"
              "class Twice {\r\n"
              "  public static void main(String[] a) {\r\n"
              "    System.out.println(2 * new Scanner(System.in).nextInt());\r\n"
              "  }\r\n"
              "}\r\n");
        for (int i = 1; i <= kSamples; ++i) {
            const QString sample = dir.path() + "/src/Twice.samples/" + QString::number(i);
            write(sample + ".in", QByteArray::number(i) + "\n");
            write(sample + ".out", QByteArray::number(2 * i) + "\n");
        }
        return true;
    }();
    (void) set;
    return dir;
}

// The learner's window with the program open, and nothing else.
std::unique_ptr<testenv::MainWindow> window()
{
    auto form = std::make_unique<testenv::MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    form->environment().setBinDir(jdkBin());
    form->ProgTypeComboBox->setCurrentIndex(1);
    form->files().OpenFileIntoPage(platform::FilePath::fromQt(sandbox().path() + "/src/Twice.java"));
    return form;
}

// The command, from the click to the ten verdicts in the pane (the compile included).
void BM_TenSamplesInQuorva(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    const auto form = window();
    form->java().ToolMenuSamplesClick(); // the server's start, not timed
    for (auto _ : state) {
        form->java().ToolMenuSamplesClick();
        if (!form->CompileListBox->item(0)
            || !form->CompileListBox->item(0)->text().contains("10 個のうち 10 個")) {
            state.SkipWithError("the samples did not all pass");
            break;
        }
    }
}
BENCHMARK(BM_TenSamplesInQuorva)->Unit(benchmark::kMillisecond)->Iterations(5);

// The compile alone, as the command does it.
void BM_CompileOnly(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    const auto form = window();
    form->java().ToolMenuCompileClick(); // the server's start, not timed
    for (auto _ : state)
        form->java().ToolMenuCompileClick();
}
BENCHMARK(BM_CompileOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a learner does by hand, in a shell in the source folder: `javac Twice.java`, then
// `java Twice < n.in` ten times.
void BM_TenSamplesByHand(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    const QString folder = sandbox().path() + "/src";
    const QString java = (jdkBin() / "java").toQt();
    for (auto _ : state) {
        QProcess javac;
        javac.setWorkingDirectory(folder);
        javac.start((jdkBin() / "javac").toQt(), {"Twice.java"});
        javac.waitForFinished(-1);
        for (int i = 1; i <= kSamples; ++i) {
            QProcess shell;
            shell.setWorkingDirectory(folder);
            shell.start("/bin/sh",
                        {"-c", "\"$0\" Twice < Twice.samples/" + QString::number(i) + ".in", java});
            shell.waitForFinished(-1);
            benchmark::DoNotOptimize(shell.readAll());
        }
    }
}
BENCHMARK(BM_TenSamplesByHand)->Unit(benchmark::kMillisecond)->Iterations(5);

// An output as large as the output limit (8 MB, short numbered lines) and a program's output
// that differs on its last line.
const std::pair<std::string, std::string> &eightMegabyteOutputs()
{
    static const std::pair<std::string, std::string> outputs = [] {
        std::string expected;
        for (int i = 0; expected.size() < (std::size_t(8) << 20); ++i)
            expected += std::to_string(i) + " " + std::to_string(i * 7) + "\r\n";
        std::string actual = expected;
        actual[actual.size() - 3] ^= 1;
        return std::pair{expected, actual};
    }();
    return outputs;
}

// What the command does with a wrong output of that size: the first difference found line by
// line as the outputs come, and the lines around it kept for the view.
void BM_WrongOutputOf8MB(benchmark::State &state)
{
    const auto &[expected, actual] = eightMegabyteOutputs();
    for (auto _ : state) {
        const toolchain::Difference difference = toolchain::CompareOutputs(expected, actual);
        benchmark::DoNotOptimize(toolchain::ExcerptAround(expected, difference.line, 200));
        benchmark::DoNotOptimize(toolchain::ExcerptAround(actual, difference.line, 200));
    }
}
BENCHMARK(BM_WrongOutputOf8MB)->Unit(benchmark::kMillisecond);

// The same difference found by copying both outputs' lines first, for comparison.
void BM_WrongOutputOf8MBByLineCopies(benchmark::State &state)
{
    const auto &[expected, actual] = eightMegabyteOutputs();
    for (auto _ : state) {
        const std::vector<std::string> want = toolchain::ComparedLines(expected);
        const std::vector<std::string> got = toolchain::ComparedLines(actual);
        benchmark::DoNotOptimize(std::mismatch(want.begin(), want.end(), got.begin(), got.end()));
    }
}
BENCHMARK(BM_WrongOutputOf8MBByLineCopies)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN()
