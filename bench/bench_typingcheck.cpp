// Errors found while typing, against typing without them, in the whole window with the JDK on
// PATH and the warm compiler running.
//
// BM_KeyDuringCheck/LINES/CHECKS: one key posted to the event loop, timed to the end of the
// editor's paint of it, on a program of LINES lines. CHECKS 1: each key comes while a check is
// under way (sent, its answer not come: the counter `during_check` says how many keys did);
// CHECKS 0: the View menu's item is off and no check ever runs. The median wall time and the
// window thread's processor time are given.
//
// BM_TypingCpu/LINES/CHECKS: 30 s of steady typing, a line of 20 keys at one key per 150 ms then
// a pause of 1 s (each pause starts a check), in the middle of the program; the processor
// seconds Quorva's process and the compile server's JVM spent, per minute of it. With CHECKS 0
// the item is off (the JVM is up, as for Compile, and idle).
#include "bench/BenchData.h"
#include "bench/PaintTiming.h"
#include "bench/bench_main.h"

#include "integration/EnvironmentCommands.h"
#include "platform/SourceRichEd.h"
#include "shell/Main.h"
#include "toolchain/CompileServer.h"
#include "toolchain/JavaCommands.h"
#include "toolchain/TypingCheck.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using painttiming::PaintWatch;
using painttiming::threadMillis;

using benchdata::sandbox;

// A program of about `lines` lines that compiles: small methods, a main calling them.
std::string program(int lines)
{
    std::string text = "public class Program {\r\n";
    int methods = std::max(1, (lines - 12) / 4);
    for (int i = 0; i < methods; ++i) {
        text += "    static int step" + std::to_string(i) + "(int x) {\r\n";
        text += "        int y = x * " + std::to_string(i % 97 + 1) + ";\r\n";
        text += "        return y + " + std::to_string(i) + ";\r\n";
        text += "    }\r\n";
    }
    text += "    public static void main(String[] args) {\r\n";
    text += "        int total = 0;\r\n";
    text += "        for (int i = 0; i < 10; i++) {\r\n";
    text += "            total += step0(i);\r\n";
    text += "        }\r\n";
    text += "        System.out.println(total);\r\n";
    text += "    }\r\n";
    text += "}\r\n";
    return text;
}

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds of another process, from /proc.
double processSeconds(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (pid <= 0 || !std::getline(stat, text))
        return 0;
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12)
            ticks += std::atof(field.c_str());
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Runs the event loop for `ms` milliseconds, sleeping while it has nothing to do: the time
// between two keys, which must cost the process nothing of its own.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template<typename Condition>
bool waitFor(Condition done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        idle(2);
    return done();
}

platform::FilePath jdkBin()
{
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        return {};
    return platform::FilePath::fromQt(QFileInfo(QFileInfo(javac).canonicalFilePath()).path());
}

// The window on the program, the JDK set, the warm compiler up and one check done.
std::unique_ptr<shell::TMainForm> windowOn(int lines, bool checks, benchmark::State &state)
{
    const QString folder = sandbox().path() + "/prog" + QString::number(lines);
    QDir().mkpath(folder);
    const QString file = folder + "/Program.java";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    const std::string text = program(lines);
    f.write(text.data(), qint64(text.size()));
    f.close();
    auto form = std::make_unique<shell::TMainForm>(std::vector<std::string>{file.toStdString()});
    form->resize(900, 700);
    form->show();
    form->environment().setBinDir(jdkBin());
    // The item as the last window of the program left it in the settings: on, for the first check.
    auto *item = form->findChild<QAction *>("ViewMenuCheckTyping");
    if (!item->isChecked())
        item->trigger();
    auto *editor = form->findChild<platform::SourceRichEd *>();
    editor->setFocus();
    // The caret in main, on a line of its own.
    editor->setSelStart(editor->lineIndex(editor->lineCount() - 4));
    QTest::keyClick(editor, Qt::Key_Return);
    if (!waitFor([&] { return form->typingCheck().Checks() > 0 && !form->typingCheck().Running(); }))
        state.SkipWithError("no check came");
    if (!checks)
        item->trigger();
    idle(1000);
    return form;
}

void BM_KeyDuringCheck(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no javac on PATH");
        return;
    }
    const int lines = int(state.range(0));
    const bool checks = state.range(1) != 0;
    const auto form = windowOn(lines, checks, state);
    auto *editor = form->findChild<platform::SourceRichEd *>();
    toolchain::TypingCheck &check = form->typingCheck();
    PaintWatch watch(editor->viewport());
    std::vector<double> wall, cpu;
    int during = 0;
    bool letter = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (checks) {
            // The key comes once the check the last key started has been sent.
            waitFor([&] { return check.Running(); }, 5000);
        } else {
            idle(700);
        }
        state.ResumeTiming();
        const bool running = check.Running();
        watch.painted = false;
        QElapsedTimer clock;
        const double cpu0 = threadMillis();
        clock.start();
        // Letters and their deletion, so that the text stays what it was.
        const Qt::Key key = letter ? Qt::Key_X : Qt::Key_Backspace;
        letter = !letter;
        QMetaObject::invokeMethod(
            editor, [&] { QTest::keyClick(editor, key); }, Qt::QueuedConnection);
        while (!watch.painted && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        const double took = double(clock.nsecsElapsed()) / 1e6;
        cpu.push_back(threadMillis() - cpu0);
        wall.push_back(took);
        state.SetIterationTime(took / 1e3);
        during += running && check.Running() ? 1 : 0;
    }
    if (wall.empty())
        return;
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = wall[wall.size() / 2];
    state.counters["max_ms"] = wall.back();
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["during_check"] = during;
    state.SetLabel(checks ? "a check under way" : "no checks");
    editor->setModified(false);
    form->close();
}
// Args: the program's lines, then checks on (1) or off (0).
BENCHMARK(BM_KeyDuringCheck)
    ->ArgsProduct({{50, 2000}, {1, 0}})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TypingCpu(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no javac on PATH");
        return;
    }
    const int lines = int(state.range(0));
    const bool checks = state.range(1) != 0;
    const auto form = windowOn(lines, checks, state);
    auto *editor = form->findChild<platform::SourceRichEd *>();
    toolchain::CompileServer *server = form->java().compileServer();
    const long jvm = server ? server->Pid() : 0;
    constexpr int kSeconds = 30;
    for (auto _ : state) {
        const std::uint64_t checks0 = form->typingCheck().Checks();
        const double quorva0 = processSeconds();
        const double jvm0 = processSeconds(jvm);
        QElapsedTimer clock;
        clock.start();
        const std::string line = "total += step0(i);";
        while (clock.elapsed() < kSeconds * 1000) {
            for (const char c : line) {
                QTest::keyClicks(editor, QString(QChar(c)));
                idle(150);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            idle(1000);
        }
        const double minutes = double(clock.elapsed()) / 60000;
        state.counters["quorva_cpu_s_per_min"] = (processSeconds() - quorva0) / minutes;
        state.counters["jvm_cpu_s_per_min"] = (processSeconds(jvm) - jvm0) / minutes;
        state.counters["checks"] = double(form->typingCheck().Checks() - checks0);
    }
    state.SetLabel(checks ? "checks" : "no checks");
    editor->setModified(false);
    form->close();
}
BENCHMARK(BM_TypingCpu)->ArgsProduct({{50, 2000}, {1, 0}})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

QUORVA_BENCHMARK_MAIN();
