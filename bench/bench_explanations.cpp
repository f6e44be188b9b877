// A teacher's table of 25,000 explanations: the time and memory it costs before the first
// explanation, and each explanation after it, beside Quorva's own table alone.
#include "bench_main.h"

#include "toolchain/Explanations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include <unistd.h>

// Quorva's table is a resource of the core library, which registers it outside any namespace.
static void registerTableResource()
{
    Q_INIT_RESOURCE(quorva);
}

namespace {

constexpr int kTeacherEntries = 25000;

// Entries as a teacher writes them, in both of javac's languages, none of which a learner's
// message below matches: each lookup goes past all of them to Quorva's own entries.
std::string teachersTable()
{
    std::string table = "# 先生の説明\n";
    for (int i = 0; i < kTeacherEntries; ++i) {
        const std::string n = std::to_string(i);
        table += "[teacher-" + n + "]\n";
        table += "match: exercise " + n + " expects * but found *\n";
        table += "match: 課題" + n + "では*が必要ですが、*が見つかりました\n";
        table += "text: 課題 " + n + " の説明です。{1} を書いてください。\n";
        table += "text: 教科書の " + n + " ページを見直しましょう。\n\n";
    }
    return table;
}

std::string builtInTable()
{
    registerTableResource();
    QFile file(":/explanations.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

const QString kMessage = QStringLiteral("error: char cannot be dereferenced");

// The resident memory of the process, in megabytes.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Reading both tables and the first explanation, as the first message a learner selects costs.
void BM_TeachersTableToFirstExplanation(benchmark::State &state)
{
    const std::string teacher = teachersTable();
    const std::string builtIn = builtInTable();
    double held = -1; // of the first table: later ones reuse what the one before gave back
    for (auto _ : state) {
        const double before = residentMegabytes();
        toolchain::ExplanationTable table;
        if (state.range(0))
            table.add(teacher, "teacher.txt");
        table.add(builtIn, "builtin.txt");
        const auto found = table.explain(kMessage);
        benchmark::DoNotOptimize(found);
        if (!found || found->id != "char-dereferenced")
            state.SkipWithError("the message is not explained");
        if (held < 0)
            held = residentMegabytes() - before;
    }
    state.counters["entries"] = double(state.range(0) ? kTeacherEntries : 0);
    state.counters["held_MB"] = held;
}
BENCHMARK(BM_TeachersTableToFirstExplanation)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One explanation once the table is there: what selecting another message costs.
void BM_ExplainWithTeachersTable(benchmark::State &state)
{
    toolchain::ExplanationTable table;
    table.add(teachersTable(), "teacher.txt");
    table.add(builtInTable(), "builtin.txt");
    table.explain(kMessage);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.explain(kMessage));
}
BENCHMARK(BM_ExplainWithTeachersTable)->Unit(benchmark::kMillisecond);

// Quorva's own table as the window has it, with the teacher's table in the user's configuration
// folder: from the start of its reading to the first explanation. Once per process, as in the
// window.
void BM_WindowsTableToFirstExplanation(benchmark::State &state)
{
    QTemporaryDir config;
    QDir().mkpath(config.path() + "/quorva");
    {
        std::ofstream out((config.path() + "/quorva/explanations.txt").toStdString());
        out << teachersTable();
    }
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    for (auto _ : state) {
        const double before = residentMegabytes();
        const auto found = toolchain::Explanations().explain(kMessage);
        benchmark::DoNotOptimize(found);
        state.counters["held_MB"] = residentMegabytes() - before;
        if (!found || found->id != "char-dereferenced")
            state.SkipWithError("the message is not explained");
    }
}
BENCHMARK(BM_WindowsTableToFirstExplanation)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUORVA_BENCHMARK_MAIN();
