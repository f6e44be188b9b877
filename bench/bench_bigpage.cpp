// Typing and moving on a 10 MB CP932 page as the user meets it: each key is posted to the event
// loop, which is then left to run until the editor has painted the answer, with the journal on
// and every View menu item shown; keys come at a human pace (one every 200 ms) so that the
// journal and the other timers run between them as they would. Beside each figure, the same key
// in a bare QPlainTextEdit holding the same text, in the same program, as the floor.
//
// Each iteration is one key; its time is from posting the key to the end of the paint it
// caused. The counters give the median, the 90th percentile and the worst key in wall time, the
// median of the window thread's processor time (which a busy machine disturbs less), and how many
// keys took over 50 ms. Run with --benchmark_filter=Memory one figure per process for the memory
// figures: what one process allocated before stays in it.
#include "bench/BenchData.h"
#include "bench/PaintTiming.h"
#include "bench/bench_main.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "shell/Main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using painttiming::PaintWatch;
using painttiming::threadMillis;

using benchdata::sandbox;

// About 10 MB and 400,000 lines of Java-like CP932 text with some Japanese comments.
const std::string &tenMegabytes()
{
    static const std::string text = [] {
        std::string t = "public class Big {\r\n"_sj;
        benchdata::appendJavaLikeLines(t, 10'000'000);
        t += "}\r\n";
        return t;
    }();
    return text;
}

std::string tenMegabyteFile()
{
    static const std::string path = [] {
        const QString name = sandbox().path() + "/Big.java";
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(tenMegabytes().data(), qint64(tenMegabytes().size()));
        return name.toStdString();
    }();
    return path;
}

// Runs the event loop for `ms` milliseconds, as the time between two keys of a typist.
void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - clock.elapsed()));
}

enum class Case { KeyAtEnd, KeyInMiddle, Down, Up, PageDown, CtrlEnd };

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

Key keyOf(Case c)
{
    switch (c) {
    case Case::KeyAtEnd:
    case Case::KeyInMiddle:
        return {Qt::Key_X, Qt::NoModifier};
    case Case::Down:
        return {Qt::Key_Down, Qt::NoModifier};
    case Case::Up:
        return {Qt::Key_Up, Qt::NoModifier};
    case Case::PageDown:
        return {Qt::Key_PageDown, Qt::NoModifier};
    case Case::CtrlEnd:
        return {Qt::Key_End, Qt::ControlModifier};
    }
    return {};
}

// Where the caret starts: Ctrl+End is timed from the top of the page each time.
void placeCaret(QPlainTextEdit &editor, Case c)
{
    QTextCursor cursor = editor.textCursor();
    switch (c) {
    case Case::KeyAtEnd:
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, 3);
        break;
    case Case::KeyInMiddle:
    case Case::Down:
    case Case::Up:
    case Case::PageDown:
        cursor.setPosition(
            editor.document()->findBlockByNumber(editor.document()->blockCount() / 2).position()
            + 4);
        break;
    case Case::CtrlEnd:
        cursor.movePosition(QTextCursor::Start);
        break;
    }
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

void report(benchmark::State &state, std::vector<double> wall, std::vector<double> cpu)
{
    if (wall.empty())
        return;
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const auto at = [](const std::vector<double> &v, double q) {
        return v[std::size_t(q * double(v.size() - 1) + 0.5)];
    };
    state.counters["median_ms"] = at(wall, 0.5);
    state.counters["p90_ms"] = at(wall, 0.9);
    state.counters["max_ms"] = wall.back();
    state.counters["cpu_median_ms"] = at(cpu, 0.5);
    state.counters["cpu_max_ms"] = cpu.back();
    state.counters["over_50ms"] = double(
        std::count_if(wall.begin(), wall.end(), [](double v) { return v > 50; }));
}

// Times each key of the benchmark on `editor`, shown and painted, the caret placed first.
void timeKeys(benchmark::State &state, QPlainTextEdit &editor, Case c)
{
    placeCaret(editor, c);
    // The page painted, the start-up's timers run, and what the editor does while idle done
    // (on a busy machine it takes longer).
    idle(5000);
    PaintWatch watch(editor.viewport());
    const Key key = keyOf(c);
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        if (c == Case::CtrlEnd || (c == Case::PageDown && wall.size() % 20 == 0)
            || ((c == Case::Down || c == Case::Up) && wall.size() % 50 == 0)) {
            placeCaret(editor, c);
            idle(200);
        }
        watch.painted = false;
        QElapsedTimer clock;
        const double cpu0 = threadMillis();
        clock.start();
        QMetaObject::invokeMethod(
            &editor,
            [&] { QTest::keyClick(&editor, key.key, key.modifiers); },
            Qt::QueuedConnection);
        while (!watch.painted && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        const double took = double(clock.nsecsElapsed()) / 1e6;
        const double used = threadMillis() - cpu0;
        state.SetIterationTime(took / 1e3);
        if (!watch.painted) {
            state.SkipWithError("the key was not painted");
            break;
        }
        wall.push_back(took);
        cpu.push_back(used);
        state.PauseTiming();
        idle(200);
        state.ResumeTiming();
    }
    report(state, wall, cpu);
}

const char *const kViewItems[] = {"ViewMenuLineNumbers",
                                  "ViewMenuSyntaxColor",
                                  "ViewMenuBrackets",
                                  "ViewMenuCaretLine",
                                  "ViewMenuErrorMarks"};

// The window with the 10 MB file opened from its command line, every View item shown.
std::unique_ptr<shell::TMainForm> windowOnBigPage()
{
    sandbox();
    auto form = std::make_unique<shell::TMainForm>(std::vector<std::string>{tenMegabyteFile()});
    form->resize(1000, 800);
    form->show();
    for (const char *name : kViewItems) {
        if (auto *item = form->findChild<QAction *>(name); item && !item->isChecked())
            item->trigger();
    }
    return form;
}

std::unique_ptr<QPlainTextEdit> bareOnBigPage(const QWidget *like)
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (like) {
        edit->setFont(like->font());
        edit->resize(like->size());
    } else {
        edit->resize(980, 600);
    }
    edit->setPlainText(platform::cp932::toUnicode(tenMegabytes()));
    edit->show();
    return edit;
}

void BM_KeyOn10MB(benchmark::State &state)
{
    const auto c = Case(state.range(0));
    if (state.range(1) == 0) {
        const auto form = windowOnBigPage();
        auto *editor = form->findChild<platform::SourceRichEd *>();
        editor->setFocus();
        timeKeys(state, *editor, c);
        editor->setModified(false);
        form->close(); // ends the journal: the next window finds none to offer
        state.SetLabel("Quorva");
    } else {
        const auto form = windowOnBigPage(); // only for its editor's font and size
        const QWidget *like = form->findChild<platform::SourceRichEd *>();
        const auto edit = bareOnBigPage(like);
        form->close();
        edit->setFocus();
        timeKeys(state, *edit, c);
        state.SetLabel("bare QPlainTextEdit");
    }
}
// Args: the key (end, middle, Down, Up, Page Down, Ctrl+End), then Quorva (0) or bare (1).
BENCHMARK(BM_KeyOn10MB)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The memory the process holds once the 10 MB page is open and painted, less what it held
// before: Quorva with every View item (0), without the line numbers (1), with every item off
// (2), and the bare QPlainTextEdit given the same text (3).
void BM_MemoryAfterOpening10MB(benchmark::State &state)
{
    sandbox();
    tenMegabytes();
    for (auto _ : state) {
        const long before = residentKilobytes();
        if (state.range(0) == 3) {
            const auto edit = bareOnBigPage(nullptr);
            idle(1500);
            state.counters["added_MB"] = double(residentKilobytes() - before) / 1024;
        } else {
            auto form = std::make_unique<shell::TMainForm>();
            form->resize(1000, 800);
            form->show();
            for (const char *name : kViewItems) {
                const bool on = state.range(0) == 0
                                || (state.range(0) == 1
                                    && std::string_view(name) != "ViewMenuLineNumbers");
                if (auto *item = form->findChild<QAction *>(name); item && item->isChecked() != on)
                    item->trigger();
            }
            idle(200);
            const long shown = residentKilobytes();
            form->findChild<platform::SourceRichEd *>()->setText(tenMegabytes());
            form->findChild<platform::SourceRichEd *>()->setModified(false);
            idle(1500);
            state.counters["added_MB"] = double(residentKilobytes() - shown) / 1024;
            state.counters["window_MB"] = double(shown - before) / 1024;
            form->findChild<platform::SourceRichEd *>()->setModified(false);
            form->close();
        }
    }
    static const char *const labels[] = {"Quorva, every View item",
                                         "Quorva, no line numbers",
                                         "Quorva, every View item off",
                                         "bare QPlainTextEdit"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_MemoryAfterOpening10MB)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN()
