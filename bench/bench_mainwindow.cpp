// The main window: what a tab click costs (store + restore) and how long start-up takes, each
// beside a bare Qt baseline.

#include "bench_main.h"

#include "platform/Cp932.h"
#include "shell/Main.h"
#include "toolchain/Compile.h"

#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A throwaway home and settings store for the window.
QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    static bool set = [] {
        qputenv("QUORVA_HOME", (dir.path() + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        return true;
    }();
    (void) set;
    return dir;
}

std::string javaText(std::size_t bytes)
{
    const std::string comment = "        // 値を計算して表示する処理です\r\n"_sj;
    std::string t;
    t.reserve(bytes + 100);
    for (int i = 0; t.size() < bytes; ++i)
        t += i % 40 == 0 ? comment : "        t += a * " + std::to_string(i % 997) + ";\r\n";
    return t;
}

void clickTab(TMainForm &form, int index)
{
    QTest::mouseClick(form.TabControl1, Qt::LeftButton, {}, form.TabControl1->tabRect(index).center());
}

// A page switch as the user makes it: click the other tab and back, two stores and restores.
void BM_PageSwitch(benchmark::State &state)
{
    sandbox();
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    form.SourceRichEd->setText(javaText(std::size_t(state.range(0)) * 1'000'000));
    form.FileMenuNewClick(); // page 1
    form.SourceRichEd->setText(javaText(std::size_t(state.range(0)) * 1'000'000));
    for (auto _ : state) {
        clickTab(form, 0);
        clickTab(form, 1);
    }
    state.SetLabel("two switches per iteration");
    form.SourceRichEd->setModified(false);
    form.SelectTab(0);
    form.RestorePage();
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_PageSwitch)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Start-up to the shown main window.
void BM_StartUp(benchmark::State &state)
{
    sandbox();
    for (auto _ : state) {
        auto form = std::make_unique<TMainForm>();
        auto status = std::make_unique<TCompileForm>(form.get());
        form->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_StartUpBareQt(benchmark::State &state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QPlainTextEdit);
        window.resize(700, 500);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_StartUpBareQt)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN()
