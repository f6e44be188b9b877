#include "bench/BenchData.h"
#include "bench/bench_main.h"

#include "documents/FileCommands.h"
#include "documents/Journal.h"
#include "documents/Pages.h"
#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "platform/TextSnapshot.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdint>
#include <memory>

using platform::SourceRichEd;

namespace {

// About 10 MB and 400,000 lines of Java-like CP932 text with some Japanese comments.
const std::string &javaText()
{
    static const std::string text = [] {
        std::string t;
        benchdata::appendJavaLikeLines(t, 10'000'000);
        return t + "}\r\n";
    }();
    return text;
}

using benchdata::sandbox;

void typeKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A key typed at the end of a modified 10 MB page in the main window, and the window's events
// handled after it, as the event loop does between two keys. Compare the two with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=4: on a shared machine the
// load drifts between one run and the next. With journaling (1), the journal's
// timer fires during the run and the page is copied on this thread once per journal written;
// without it (0), the window is as it was before journaling existed.
void BM_TypeAtEndOfLargePage(benchmark::State &state)
{
    sandbox();
    const bool journaling = state.range(0) != 0;
    auto form = std::make_unique<testenv::MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    if (!journaling)
        form->journal().EndJournal();
    SourceRichEd *editor = form->SourceRichEd;
    editor->setText(javaText());
    editor->setModified(true);
    editor->setSelStart(editor->textLength());
    editor->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        typeKey(editor, Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents();
    }
    // The journal holds the page when typing stops (the loop's timing has ended).
    if (journaling)
        state.counters["journaled"] = form->journal().flush() ? 1 : 0;
    state.SetLabel(journaling ? "journaling" : "no journal");
    // Nothing of this run is left for the next start to offer.
    form->journal().EndJournal();
    editor->setModified(false);
    form->close();
}
BENCHMARK(BM_TypeAtEndOfLargePage)->Arg(0)->Arg(1)->MinTime(5)->Unit(benchmark::kMicrosecond);

// The part of one journal write that runs on the window's thread, after a key typed at the end
// of a 10 MB page: the page's text taken for the journal's thread, whole (0) or from the mirror
// that follows the page's edits (1), which is what the journal does. As on the journal's thread,
// each snapshot of the mirror is encoded and let go (untimed), and the text it made is handed back
// to the mirror, which takes it at its next events (timed, with the old text it lets go).
void BM_TakeLargePageAfterAKey(benchmark::State &state)
{
    const bool mirrored = state.range(0) != 0;
    SourceRichEd editor;
    editor.setText(javaText());
    editor.setSelStart(editor.textLength());
    QTextDocument *document = editor.document();
    if (mirrored)
        benchmark::DoNotOptimize(platform::TextMirror::of(document)->snapshot());
    for (auto _ : state) {
        editor.replaceSel("x");
        if (mirrored) {
            platform::TextMirror *mirror = platform::TextMirror::of(document);
            auto taken = std::make_unique<platform::TextSnapshot>(mirror->snapshot());
            state.PauseTiming();
            QCoreApplication::sendPostedEvents(); // the editor's own, as after any key
            benchmark::DoNotOptimize(taken->encode());
            taken.reset();
            state.ResumeTiming();
            QCoreApplication::sendPostedEvents(mirror);
        } else {
            benchmark::DoNotOptimize(platform::TextSnapshot(document));
        }
    }
    state.SetLabel(mirrored ? "mirror" : "whole copy");
}
BENCHMARK(BM_TakeLargePageAfterAKey)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMicrosecond);

// The bytes this process has handed to write() so far, as the kernel counts them.
std::uint64_t bytesHandedToWrite()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toULongLong();
    }
    return 0;
}

// One journal write while typing into a small page beside an unsaved 10 MB page: a key typed
// into the small page, then the journal written and waited for (what the journal's timer does a
// second after a key, here without the second). "bytes/write" is what each write handed to the
// file system (the process's whole count of bytes given to write(), from /proc/self/io).
void BM_JournalWriteOfSmallPageBesideLargeOne(benchmark::State &state)
{
    sandbox();
    auto form = std::make_unique<testenv::MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    SourceRichEd *editor = form->SourceRichEd;
    editor->setText(javaText());
    editor->setModified(true);
    form->files().FileMenuNewClick(); // the main page has text: a page of its own
    editor->setFocus();
    QCoreApplication::processEvents();
    typeKey(editor, Qt::Key_X, QStringLiteral("x"));
    const bool journaled = form->journal().flush(); // both pages are in the journal
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        typeKey(editor, Qt::Key_X, QStringLiteral("x"));
        const std::uint64_t before = bytesHandedToWrite();
        benchmark::DoNotOptimize(form->journal().flush());
        bytes += bytesHandedToWrite() - before;
    }
    state.counters["bytes/write"] = benchmark::Counter(double(bytes),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["journaled"] = journaled ? 1 : 0;
    // Nothing of this run is left for the next start to offer, nor asked about at the close.
    form->journal().EndJournal();
    for (int i = 0; i < form->pages().count(); ++i) {
        form->pages().SelectTab(i);
        form->pages().RestorePage();
        editor->setModified(false);
        form->pages().StorePage();
    }
    form->close();
}
BENCHMARK(BM_JournalWriteOfSmallPageBesideLargeOne)
    ->UseRealTime()
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

// A key typed at the end of a 10 MB page while the journal still holds the page's last copy (its
// thread has not encoded it yet), on the window's thread: the key must not copy the page. A
// fixed count: taking the page again between two keys costs far more than the key.
void BM_KeyWhileTheJournalHoldsLargePage(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    editor.setSelStart(editor.textLength());
    platform::TextMirror *mirror = platform::TextMirror::of(editor.document());
    platform::TextSnapshot held = mirror->snapshot();
    for (auto _ : state) {
        editor.replaceSel("x");
        state.PauseTiming();
        held = mirror->snapshot(); // the next journal write takes the page again
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyWhileTheJournalHoldsLargePage)->Iterations(40)->Unit(benchmark::kMicrosecond);

// What the journal's thread does with such a copy before writing it.
void BM_EncodeLargePageCopy(benchmark::State &state)
{
    std::unique_ptr<QTextDocument> document(SourceRichEd::newDocument(nullptr));
    SourceRichEd::loadDocument(document.get(), javaText());
    const platform::TextSnapshot copy(document.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(copy.encode());
}
BENCHMARK(BM_EncodeLargePageCopy)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN()
