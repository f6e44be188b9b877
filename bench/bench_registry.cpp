// The settings store with a large file: parsing it, the start of the main window, which opens the
// settings key and reads its values, and the close, which writes them and closes the key again.
#include "bench/bench_main.h"

#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A store of `count` values: the settings key and, before it, a key that has grown large
// (one value per line, about 40 bytes each).
QByteArray largeStore(int count)
{
    // The grown key comes first, so the settings key sits at the very end of the text, after every
    // one of the grown values.
    QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Grown]\n";
    // Each pass adds one line such as "Value7"="some text 7", so the text grows in step with
    // `count`; a count of zero leaves the grown key empty.
    for (int i = 0; i < count; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=\"some text " + QByteArray::number(i)
                + "\"\n";
    // The settings key holds a single value; every other name the start benchmark reads is absent
    // from this store.
    text += "\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n\"WindowWidth\"=dword:000002bc\n\n";
    return text;
}

void BM_RegistryParse(benchmark::State &state)
{
    // `range(0)` is the count of grown values, taken from the registrations below.
    const QByteArray text = largeStore(int(state.range(0)));
    // DoNotOptimize keeps the parsed result alive, so every iteration does the whole parse.
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::RegistryData::parse(text));
    // The size of the parsed text, so the figures for different counts can be compared per byte.
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RegistryParse)
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1);

void writeStore(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // Truncate makes each call leave exactly `text` in the file, whatever an earlier call wrote
    // there.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The file is closed when `file` goes out of scope, so the bytes are on disk before the caller
    // goes on.
    file.write(text);
}

// What starting the main window does to the store.
void BM_RegistryStartWindow(benchmark::State &state)
{
    // The directory and the store inside it last until the benchmark returns, so every iteration
    // works on the same file.
    QTemporaryDir dir;
    const QString path = dir.path() + "/registry.reg";
    const QByteArray text = largeStore(int(state.range(0)));
    // Written once, outside the timed loop.
    writeStore(path, text);
    for (auto _ : state) {
        // A new registry for each iteration, so nothing it holds carries over to the next one.
        platform::TRegistry registry(platform::Hive::CurrentUser, platform::RegistryStore(path));
        registry.OpenKey("\\Software\\Norvane\\Quorva", true);
        // Of these names only WindowWidth is in the store, so most of these reads look for values
        // that are missing.
        for (const char *name : {"WindowWidth",
                                 "WindowHeight",
                                 "WindowLeft",
                                 "WindowTop",
                                 "WindowState",
                                 "BGColor",
                                 "FontColor",
                                 "FontSize",
                                 "TabPos",
                                 "ProgType",
                                 "LineNumbers",
                                 "SyntaxColor",
                                 "MatchBrackets",
                                 "CaretLine",
                                 "ErrorMarks",
                                 "WarmCompile",
                                 "SampleTimeLimit"})
            benchmark::DoNotOptimize(registry.ReadInteger(name));
        benchmark::DoNotOptimize(registry.ReadString("FontName"));
        benchmark::DoNotOptimize(registry.ReadPath("binDir"));
        registry.CloseKey();
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RegistryStartWindow)
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1);

// What closing the main window does to the store.
void BM_RegistryCloseWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/registry.reg";
    const QByteArray text = largeStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The writes below change the store, so it is rewritten untimed before each iteration to
        // start again from the same large text.
        writeStore(path, text);
        state.ResumeTiming();

        platform::TRegistry registry(platform::Hive::CurrentUser, platform::RegistryStore(path));
        registry.OpenKey("\\Software\\Norvane\\Quorva", true);
        // Each of the ten names is set to 1; only the writing counts, not the value.
        for (const char *name : {"WindowState",
                                 "WindowWidth",
                                 "WindowHeight",
                                 "WindowLeft",
                                 "WindowTop",
                                 "BGColor",
                                 "FontColor",
                                 "FontSize",
                                 "TabPos",
                                 "ProgType"})
            registry.WriteInteger(name, 1);
        registry.WriteString("FontName", "IPAGothic");
        registry.WriteString("binDir", "/usr/lib/jvm/java-17-openjdk-amd64/bin");
        registry.CloseKey();
    }
    // The size of the store as written before each iteration, as in the other two benchmarks.
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_RegistryCloseWindow)
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1);

} // namespace

QUORVA_BENCHMARK_MAIN();
