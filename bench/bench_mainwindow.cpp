// The main window: what a tab click costs (store + restore) and how long start-up takes, each
// beside a bare Qt baseline.

#include "bench/BenchData.h"
#include "bench/bench_main.h"

#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "integration/EnvironmentCommands.h"
#include "platform/Cp932.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"
#include "toolchain/Compile.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/JavaCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace toolchain;

namespace {

using benchdata::sandbox;

std::string javaText(std::size_t bytes)
{
    const std::string comment = "        // 値を計算して表示する処理です\r\n"_sj;
    std::string t;
    t.reserve(bytes + 100);
    for (int i = 0; t.size() < bytes; ++i)
        t += i % 40 == 0 ? comment : "        t += a * " + std::to_string(i % 997) + ";\r\n";
    return t;
}

void clickTab(testenv::MainWindow &form, int index)
{
    QTest::mouseClick(form.TabControl1,
                      Qt::LeftButton,
                      {},
                      form.TabControl1->tabRect(index).center());
}

// A page switch as the user makes it: click the other tab and back, two stores and restores.
void BM_PageSwitch(benchmark::State &state)
{
    sandbox();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    form.SourceRichEd->setText(javaText(std::size_t(state.range(0)) * 1'000'000));
    form.files().FileMenuNewClick(); // page 1
    form.SourceRichEd->setText(javaText(std::size_t(state.range(0)) * 1'000'000));
    for (auto _ : state) {
        clickTab(form, 0);
        clickTab(form, 1);
    }
    state.SetLabel("two switches per iteration");
    form.SourceRichEd->setModified(false);
    form.pages().SelectTab(0);
    form.pages().RestorePage();
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_PageSwitch)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The window's own editor on a 10 MB file, with what the View menu shows by default. The same
// source builds against a window without line numbers and colours, for the figures side by side.
const std::string &tenMegabytes()
{
    static const std::string text = [] {
        std::string t = "public class Big {\r\n    /** 大きなファイル */\r\n"_sj;
        t += javaText(10'000'000);
        t += "}\r\n";
        return t;
    }();
    return text;
}

platform::FilePath tenMegabyteFile()
{
    static const platform::FilePath file = [] {
        const QString path = sandbox().path() + "/Big.java";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(tenMegabytes().data(), qint64(tenMegabytes().size()));
        return platform::FilePath::fromQt(path);
    }();
    return file;
}

// Paints the editor now, as the screen would show it.
void paint(testenv::MainWindow &form)
{
    form.SourceRichEd->viewport()->repaint();
}

// Colours on or off where the window has them (the View menu's item), for the second figure.
void showColours(testenv::MainWindow &form, bool on)
{
    if (auto *item = form.findChild<QAction *>("ViewMenuSyntaxColor")) {
        if (item->isChecked() != on)
            item->trigger();
    }
}

// Every View menu item that shows something besides the text switched off, where the window has
// them.
void showNothingBesidesTheText(testenv::MainWindow &form)
{
    for (const char *name : {"ViewMenuLineNumbers",
                             "ViewMenuSyntaxColor",
                             "ViewMenuBrackets",
                             "ViewMenuCaretLine",
                             "ViewMenuErrorMarks"}) {
        if (auto *item = form.findChild<QAction *>(name); item && item->isChecked())
            item->trigger();
    }
}

// Opening a 10 MB file into the main page and painting it.
void BM_Open10MB(benchmark::State &state)
{
    sandbox();
    const platform::FilePath file = tenMegabyteFile();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.files().OpenFileIntoPage(file);
        paint(form);
    }
}
BENCHMARK(BM_Open10MB)->Unit(benchmark::kMillisecond);

// Two 10 MB pages, each switch painted: the other tab and back.
void BM_Switch10MBPages(benchmark::State &state)
{
    sandbox();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    form.SourceRichEd->setText(tenMegabytes());
    form.files().FileMenuNewClick();
    form.SourceRichEd->setText(tenMegabytes());
    form.SourceRichEd->setSelStart(form.SourceRichEd->textLength() / 2);
    for (auto _ : state) {
        clickTab(form, 0);
        paint(form);
        clickTab(form, 1);
        paint(form);
    }
    state.SetLabel("two switches per iteration");
    form.SourceRichEd->setModified(false);
    form.pages().SelectTab(0);
    form.pages().RestorePage();
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_Switch10MBPages)->Unit(benchmark::kMillisecond);

// Keys typed on a 10 MB page through the window's key handling, each followed by a paint: with
// what the View menu shows by default (range 1), or with all of it off (range 0).
enum class KeyAt { End, Middle };
enum class Repaint {
    WholeView, // every line shown, for every key
    AsShown,   // only what the key marked (the line typed on, the caret, the margin beside them),
               // as the window's next update paints it
};
void typeKeys(benchmark::State &state, KeyAt where, Repaint repaint)
{
    sandbox();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    if (state.range(0) == 0)
        showNothingBesidesTheText(form);
    platform::SourceRichEd &editor = *form.SourceRichEd;
    editor.setText(tenMegabytes());
    editor.setSelStart(where == KeyAt::End ? editor.textLength() - 3 // before the last "}"
                                           : editor.lineIndex(editor.lineCount() / 2) + 4);
    paint(form);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&editor, Qt::Key_X);
        if (repaint == Repaint::WholeView)
            paint(form);
        else
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    editor.setModified(false);
}

void BM_KeyAtEndOf10MB(benchmark::State &state)
{
    typeKeys(state, KeyAt::End, Repaint::WholeView);
}
BENCHMARK(BM_KeyAtEndOf10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_KeyAtEndOf10MBAsShown(benchmark::State &state)
{
    typeKeys(state, KeyAt::End, Repaint::AsShown);
}
BENCHMARK(BM_KeyAtEndOf10MBAsShown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// In the middle of the text, the lines after the one typed on are many.
void BM_KeyInTheMiddleOf10MBAsShown(benchmark::State &state)
{
    typeKeys(state, KeyAt::Middle, Repaint::AsShown);
}
BENCHMARK(BM_KeyInTheMiddleOf10MBAsShown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 10 MB page scrolled from top to bottom one screen at a time, each screen painted; with the
// colours (1) and without them (0).
void BM_Scroll10MBPageByPage(benchmark::State &state)
{
    sandbox();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    showColours(form, state.range(0) != 0);
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.SourceRichEd->setText(tenMegabytes()); // colours start afresh
        paint(form);
        state.ResumeTiming();
        const int rows = std::max(1,
                                  form.SourceRichEd->viewport()->height()
                                      / QFontMetrics(form.SourceRichEd->font()).lineSpacing());
        pages = 0;
        for (int before = -1; form.SourceRichEd->firstVisibleLine() != before; ++pages) {
            before = form.SourceRichEd->firstVisibleLine();
            form.SourceRichEd->lineScroll(rows);
            paint(form);
        }
    }
    state.counters["pages"] = pages;
    showColours(form, true);
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_Scroll10MBPageByPage)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

// Start-up to the shown main window.
void BM_StartUp(benchmark::State &state)
{
    sandbox();
    for (auto _ : state) {
        auto form = std::make_unique<shell::TMainForm>();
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

// 5,000 lines of compiler output into the pane, then the first error selected and shown.
void BM_FillPaneAndGoToFirstError(benchmark::State &state)
{
    sandbox();
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    const platform::FilePath source = form.files().WorkDir() / "Big.java";
    std::string output;
    for (int i = 0; i < 5000; ++i)
        output += (i % 3 == 0
                       ? source.native() + ":" + std::to_string(i + 1) + ": error: ';' expected"
                       : std::string("    int x = ") + std::to_string(i))
                  + "\n";
    form.SourceRichEd->setText(javaText(200'000));
    form.pages().setCurrentPath(source);
    form.pages().StorePage();
    for (auto _ : state) {
        form.java().pane().clear();
        form.java().pane().fill(toolchain::SplitOutputLines(output));
        form.CompileListBox->show();
        form.java().GoToCompilerMessage(toolchain::MessageMode::FirstError);
    }
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_FillPaneAndGoToFirstError)->Unit(benchmark::kMillisecond);

platform::FilePath jdkBin()
{
    const QString javac = QStandardPaths::findExecutable("javac");
    return javac.isEmpty() ? platform::FilePath()
                           : platform::FilePath::fromQt(
                               QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath());
}

const char *const kBroken = "class Broken {\r\n  int x = 1\r\n}\r\n";

// The Compile command on a broken file, from the click to the pane filled.
void BM_CompileCommand(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    testenv::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    form.environment().setBinDir(jdkBin());
    form.SourceRichEd->setText(kBroken);
    form.pages().ShowFileCaption(form.files().WorkDir() / "Broken.java");
    for (auto _ : state)
        form.java().ToolMenuCompileClick();
    form.SourceRichEd->setModified(false);
}
BENCHMARK(BM_CompileCommand)->Unit(benchmark::kMillisecond)->Iterations(12);

// The same javac run on the same file, started bare.
void BM_BareJavac(benchmark::State &state)
{
    sandbox();
    if (jdkBin().isEmpty()) {
        state.SkipWithError("no JDK");
        return;
    }
    const QString file = sandbox().path() + "/Broken.java";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(kBroken);
    f.close();
    for (auto _ : state) {
        QProcess javac;
        javac.setWorkingDirectory("/");
        javac.start((jdkBin() / "javac").toQt(), {"-encoding", "windows-31j", file});
        javac.waitForFinished(-1);
        benchmark::DoNotOptimize(javac.readAll());
    }
}
BENCHMARK(BM_BareJavac)->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

QUORVA_BENCHMARK_MAIN()
