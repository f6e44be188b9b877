// The interactions: from sending `1 + 1` to its value in the client, on a warm helper (after 30
// inputs), and the start of a helper, from the first reset to the first value. The counters hold
// the memory of the helper (its launcher, the helper's JVM and the snippets' JVM together) and,
// for the warm input, the processor time those spent on it, which is what the wall time comes to
// on idle processors. Each figure is the median of its repetitions.
#include "bench/bench_main.h"

#include "toolchain/Interactions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

#include <set>

namespace {

constexpr int kRepetitions = 15;

platform::FilePath jdkBin()
{
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        return {};
    return platform::FilePath::fromQt(
        QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
}

// Waits in an event loop, without spinning (the JVMs get the processors), until `done` is
// called or a minute has passed.
template<typename Ask>
std::optional<toolchain::InteractionAnswer> waitFor(Ask asking)
{
    std::optional<toolchain::InteractionAnswer> answer;
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    asking([&](const toolchain::InteractionAnswer &a) {
        answer = a;
        loop.quit();
    });
    if (!answer)
        loop.exec();
    return answer;
}

std::optional<toolchain::InteractionAnswer> ask(toolchain::Interactions &interactions,
                                                const QString &source)
{
    return waitFor([&](toolchain::Interactions::Done done) {
        interactions.Evaluate(source, std::move(done));
    });
}

bool reset(toolchain::Interactions &interactions, const platform::FilePath &bin)
{
    const auto answer = waitFor(
        [&](toolchain::Interactions::Done done) { interactions.Reset(bin, {}, std::move(done)); });
    return answer && !answer->failed();
}

// `pid` and every process below it.
std::set<long> processTree(long pid)
{
    std::set<long> tree{pid};
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &name : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const long child = name.toLong(&number);
            QFile stat("/proc/" + name + "/stat");
            if (!number || tree.count(child) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const long parent = text.mid(text.lastIndexOf(')') + 4).split(' ').front().toLong();
            if (tree.count(parent)) {
                tree.insert(child);
                grew = true;
            }
        }
    }
    return tree;
}

// The resident memory of `pid` and every process below it, in MB.
double treeResidentMegabytes(long pid)
{
    const std::set<long> tree = processTree(pid);
    double megabytes = 0;
    for (const long member : tree) {
        QFile status(QString("/proc/%1/status").arg(member));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                megabytes += line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    }
    return megabytes;
}

// The processor time `pid` and every process below it have spent, in ms.
double treeProcessorMilliseconds(long pid)
{
    double ticks = 0;
    for (const long member : processTree(pid)) {
        QFile stat(QString("/proc/%1/stat").arg(member));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // utime and stime: the 12th and 13th fields after the state letter's field.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

void BM_InteractionsOnePlusOneWarm(benchmark::State &state)
{
    const platform::FilePath bin = jdkBin();
    if (bin.isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    // One helper for every repetition, left to end with the program (its input closes then).
    static auto &interactions = *new toolchain::Interactions;
    static const bool started = [&] {
        if (!reset(interactions, bin))
            return false;
        for (int i = 0; i < 30; ++i) {
            if (!ask(interactions, "1 + 1"))
                return false;
        }
        return true;
    }();
    if (!started) {
        state.SkipWithError("the helper did not answer");
        return;
    }
    const double before = treeProcessorMilliseconds(interactions.Pid());
    for (auto _ : state) {
        const auto answer = ask(interactions, "1 + 1");
        if (!answer || answer->events.size() != 1 || answer->events[0].text != "2")
            state.SkipWithError("no value");
    }
    state.counters["helper_rss_MB"] = treeResidentMegabytes(interactions.Pid());
    // What the figure would be on idle processors: the helper's and the snippets' JVM's work.
    state.counters["helper_cpu_ms"] = treeProcessorMilliseconds(interactions.Pid()) - before;
}
BENCHMARK(BM_InteractionsOnePlusOneWarm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// A new helper: from the first reset to its answer, then to the first value.
void BM_InteractionsStart(benchmark::State &state)
{
    const platform::FilePath bin = jdkBin();
    if (bin.isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    for (auto _ : state) {
        std::optional<toolchain::Interactions> interactions(std::in_place);
        if (!reset(*interactions, bin) || !ask(*interactions, "1 + 1"))
            state.SkipWithError("the helper did not answer");
        state.PauseTiming();
        state.counters["helper_rss_MB"] = treeResidentMegabytes(interactions->Pid());
        interactions.reset(); // its end is not timed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InteractionsStart)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

QUORVA_BENCHMARK_MAIN();
