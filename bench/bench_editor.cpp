/*
 * Times SourceRichEd on about 10 MB of CP932 Java text: loading a document, setting the text of a
 * shown editor, swapping shown documents, reading the text back, typing with the caret's line and
 * column read after each key, position lookups, a search near the end, and closing a window on a
 * 20 MB file. Most figures have a baseline beside them that decodes the same bytes into a bare
 * QPlainTextEdit without wrapping. javaText builds the text once for the whole process and ends it
 * with the marker the search looks for.
 */
#include "bench/BenchData.h"
#include "bench/bench_main.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

using platform::SourceRichEd;

namespace {

// About 10 MB and 400,000 lines of Java-like CP932 text with some Japanese comments.
const std::string &javaText()
{
    // The tail closes the last method and class and puts "needle" in the last few hundred
    // characters, where BM_FindTextNearEnd starts looking.
    static const std::string text = [] {
        std::string t;
        benchdata::appendJavaLikeLines(t, 10'000'000);
        t += "    }\r\n    static String marker = \"needle\";\r\n}\r\n";
        return t;
    }();
    return text;
}

int lineCountOf(const std::string &text)
{
    // Counts LF only; with every line ending in CR LF, this is the number of lines.
    return int(std::count(text.begin(), text.end(), '\n'));
}

// sendEvent delivers both events before returning, so each key is handled in full within the
// iteration; `text` is the character the press inserts.
void typeKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void BM_LoadDocument(benchmark::State &state)
{
    const std::string &text = javaText();
    // One document serves every iteration, each load replacing what the previous one left.
    std::unique_ptr<QTextDocument> document(SourceRichEd::newDocument(nullptr));
    for (auto _ : state)
        SourceRichEd::loadDocument(document.get(), text);
    state.counters["lines"] = lineCountOf(text);
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

void BM_SetTextShown(benchmark::State &state)
{
    const std::string &text = javaText();
    SourceRichEd editor;
    editor.resize(800, 600);
    editor.show();
    // Each iteration replaces the whole text of a shown editor, so any layout work for the visible
    // page is included.
    for (auto _ : state)
        editor.setText(text);
}
BENCHMARK(BM_SetTextShown)->Unit(benchmark::kMillisecond);

// The baseline: decoding alone, and decoding plus a bare QPlainTextEdit.
void BM_BaselineDecode(benchmark::State &state)
{
    const std::string &text = javaText();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932::toUnicode(text));
}
BENCHMARK(BM_BaselineDecode)->Unit(benchmark::kMillisecond);

void BM_BaselineDecodeAndSetPlainText(benchmark::State &state)
{
    const std::string &text = javaText();
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 600);
    edit.show();
    for (auto _ : state)
        edit.setPlainText(platform::cp932::toUnicode(text));
}
BENCHMARK(BM_BaselineDecodeAndSetPlainText)->Unit(benchmark::kMillisecond);

void BM_ShowDocumentSwap(benchmark::State &state)
{
    const std::string &text = javaText();
    QObject owner;
    // Both documents are loaded before the loop and owned by `owner`; only the swaps are timed,
    // and alternating makes each call show a document other than the current one.
    QTextDocument *a = SourceRichEd::newDocument(&owner);
    QTextDocument *b = SourceRichEd::newDocument(&owner);
    SourceRichEd::loadDocument(a, text);
    SourceRichEd::loadDocument(b, text);
    SourceRichEd editor;
    editor.resize(800, 600);
    editor.show();
    bool first = true;
    for (auto _ : state) {
        editor.showDocument(first ? a : b);
        first = !first;
    }
}
BENCHMARK(BM_ShowDocumentSwap)->Unit(benchmark::kMillisecond);

void BM_BaselineSetDocumentSwap(benchmark::State &state)
{
    const QString text = platform::cp932::toUnicode(javaText());
    QObject owner;
    QTextDocument a(&owner);
    QTextDocument b(&owner);
    for (QTextDocument *document : {&a, &b}) {
        // QPlainTextEdit::setDocument needs a QPlainTextDocumentLayout, so each baseline document
        // gets one before its text.
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        document->setPlainText(text);
    }
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 600);
    edit.show();
    bool first = true;
    for (auto _ : state) {
        edit.setDocument(first ? &a : &b);
        first = !first;
    }
}
BENCHMARK(BM_BaselineSetDocumentSwap)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.text());
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

void typingBench(benchmark::State &state, bool atEnd)
{
    SourceRichEd editor;
    editor.resize(800, 600);
    editor.show();
    editor.setText(javaText());
    // The caret goes to the very end or the very start, so the two typing figures differ only in
    // where the key lands.
    editor.setSelStart(atEnd ? editor.textLength() : 0);
    int line = 0;
    std::int64_t column = 0;
    for (auto _ : state) {
        typeKey(&editor, Qt::Key_X, QStringLiteral("x"));
        // The line and column are read after every key, so the figure includes that lookup at the
        // chosen end of the text.
        editor.caretLineColumn(line, column);
        benchmark::DoNotOptimize(column);
    }
}

void BM_TypeAtEndWithCaretColumn(benchmark::State &state)
{
    typingBench(state, true);
}
BENCHMARK(BM_TypeAtEndWithCaretColumn)->Unit(benchmark::kMicrosecond);

void BM_TypeAtStartWithCaretColumn(benchmark::State &state)
{
    typingBench(state, false);
}
BENCHMARK(BM_TypeAtStartWithCaretColumn)->Unit(benchmark::kMicrosecond);

void BM_BaselineTypeInPlainTextEdit(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(platform::cp932::toUnicode(javaText()));
    // Placed at the end, to compare with BM_TypeAtEndWithCaretColumn.
    edit.moveCursor(QTextCursor::End);
    for (auto _ : state)
        typeKey(&edit, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BM_BaselineTypeInPlainTextEdit)->Unit(benchmark::kMicrosecond);

// After typing at the start, the first byte position near the end walks the blocks again.
void BM_TypeAtStartThenLineIndexNearEnd(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    const int last = editor.lineCount() - 1;
    for (auto _ : state) {
        editor.setSelStart(0);
        // One "x" is added per iteration, so the text grows by one character each time and every
        // later line moves.
        editor.replaceSel("x");
        benchmark::DoNotOptimize(editor.lineIndex(last));
    }
}
BENCHMARK(BM_TypeAtStartThenLineIndexNearEnd)->Unit(benchmark::kMillisecond);

void BM_CaretLineColumn(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    const int line = int(state.range(0));
    // The two arguments put the caret ten characters into a line near the top and into one near
    // the end of about 400,000 lines.
    editor.setSelStart(editor.lineIndex(line) + 10);
    int l = 0;
    std::int64_t column = 0;
    for (auto _ : state) {
        editor.caretLineColumn(l, column);
        benchmark::DoNotOptimize(column);
    }
}
BENCHMARK(BM_CaretLineColumn)->Arg(1000)->Arg(400000)->Unit(benchmark::kMicrosecond);

void BM_SelStartNearEnd(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    editor.setSelStart(editor.textLength() - 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.selStart());
}
BENCHMARK(BM_SelStartNearEnd)->Unit(benchmark::kMicrosecond);

void BM_FindTextNearEnd(benchmark::State &state)
{
    SourceRichEd editor;
    editor.setText(javaText());
    const std::int64_t length = editor.textLength();
    // The search starts 2000 characters before the end, within reach of the marker; a miss marks
    // the run as failed.
    const std::int64_t start = length - 2000;
    for (auto _ : state) {
        const std::int64_t found = editor.findText("needle", start, -1, true, true);
        if (found < 0)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindTextNearEnd)->Unit(benchmark::kMicrosecond);

using benchdata::sandbox;

// Closing the window on a 20 MB file that needs no saving, the caret on its second line, shown
// and painted as the user left it. The file is "int a = 1; " over and over, in lines of 60
// characters (the baseline: an ordinary file of that size) or in a single line: closing must
// not take longer for the one long line.
void BM_CloseWindow(benchmark::State &state)
{
    sandbox();
    // The argument is the line length in bytes; 20,000,000 makes the whole body one line.
    const auto lineLength = std::size_t(state.range(0));
    std::string text = "class A {\r\n";
    std::string line;
    // Pieces of 11 bytes gather until the line reaches the length, then it is cut to it: for 60,
    // six pieces give 66 bytes, 60 are kept and 6 dropped; the size check also flushes the last,
    // shorter line, which in the one-line case is the whole body.
    while (text.size() < 20'000'000) {
        line += "int a = 1; ";
        if (line.size() >= lineLength || text.size() + line.size() >= 20'000'000) {
            text += line.substr(0, lineLength) + "\r\n";
            line.clear();
        }
    }
    text += "}\r\n";
    for (auto _ : state) {
        // Only the close and one pass of the event loop after it are timed; building, loading and
        // destroying the window are paused.
        state.PauseTiming();
        auto form = std::make_unique<testenv::MainWindow>();
        form->show();
        QCoreApplication::processEvents();
        form->SourceRichEd->setText(text);
        form->SourceRichEd->setSelStart(form->SourceRichEd->lineIndex(1) + 5);
        // Marked unmodified, so closing has nothing to save.
        form->SourceRichEd->setModified(false);
        form->activateWindow();
        form->SourceRichEd->setFocus();
        // Three passes of the event loop before timing let the window show, take focus and paint
        // the text.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();

        form->close();
        QCoreApplication::processEvents();

        state.PauseTiming();
        // The window's own destruction, with its 20 MB document, is kept out of the figure.
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel(lineLength >= 20'000'000 ? "one line" : "lines of 60 characters");
}
// Three iterations each, since each one builds and loads a full window.
BENCHMARK(BM_CloseWindow)->Arg(60)->Arg(20'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN()
