// Find and Replace All over large texts, and the status update after a keystroke at the end.
#include "bench/bench_main.h"

#include "editor/FindDialog.h"
#include "editor/Keys.h"
#include "editor/Search.h"
#include "editor/SearchCommands.h"
#include "platform/Dialogs.h"
#include "platform/SourceRichEd.h"
#include "shell/Main.h"
#include "tests/support/MainWindow.h"

#include <QKeyEvent>

#include <string>

using namespace editor;

namespace {

// Answers every question with Yes and every message with OK.
class YesDialogs : public platform::DialogProvider
{
public:
    YesDialogs() { platform::setDialogProvider(this); }
    ~YesDialogs() override { platform::setDialogProvider(nullptr); }

    platform::MsgResult messageBox(const platform::MessageRequest &request) override
    {
        return request.buttons == platform::MsgButtons::OK ? platform::MsgResult::OK
                                                           : platform::MsgResult::Yes;
    }
    bool openFile(platform::FileDialogRequest &) override { return false; }
    bool saveFile(platform::FileDialogRequest &) override { return false; }
    std::optional<platform::FilePath> browseFolder(QWidget *,
                                                   const std::string &,
                                                   const platform::FilePath &) override
    {
        return {};
    }
    bool chooseFont(platform::FontRequest &) override { return false; }
    std::string inputBox(QWidget *,
                         const std::string &,
                         const std::string &,
                         const std::string &i) override
    {
        return i;
    }
    bool printerSetup(QWidget *, QPrinter &) override { return false; }
    void showError(QWidget *, const std::string &) override {}
};

// `lines` lines of 48 characters and CR LF (50 bytes each); every second one holds "target".
std::string makeText(int lines);

// What a run over makeText(lines) measures, said in the label of the result.
std::string textLabel(int lines)
{
    return std::to_string(lines * 50 / 1'000'000) + " MB, " + std::to_string(lines / 2)
           + " occurrences";
}

std::string makeText(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 50);
    for (int i = 0; i < lines; ++i) {
        std::string line = i % 2 == 0 ? "    int target = compute(value, "
                                      : "    int other = compute(value, 12";
        line += std::to_string(100000 + i);
        line.resize(48, ' ');
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string plainReplace(const std::string &text, const std::string &what, const std::string &with)
{
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        result.append(text, from, at - from);
        result += with;
        from = at + what.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

SearchRequest request(SearchRequest::Action action, bool down = true)
{
    SearchRequest r;
    r.findText = "target";
    r.replaceText = "renamed";
    r.matchCase = true;
    r.action = action;
    r.down = down;
    return r;
}

void BM_ReplaceAll(benchmark::State &state)
{
    YesDialogs dialogs;
    const std::string text = makeText(static_cast<int>(state.range(0)));
    platform::SourceRichEd editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        state.ResumeTiming();
        ReplaceInEditor(nullptr, editor, request(SearchRequest::Action::ReplaceAll));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["occurrences"] = static_cast<double>(state.range(0) / 2);
    state.SetLabel(textLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReplaceAll)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: a plain scan-and-replace of the bytes and one load of the result into the editor.
void BM_StringReplaceAndSetText(benchmark::State &state)
{
    const std::string text = makeText(static_cast<int>(state.range(0)));
    platform::SourceRichEd editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        state.ResumeTiming();
        editor.setText(plainReplace(text, "target", "renamed"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(textLabel(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_StringReplaceAndSetText)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One Find step from near the end of a 10 MB text, downwards and upwards.
void BM_FindStepNearEnd(benchmark::State &state)
{
    YesDialogs dialogs;
    const std::string text = makeText(200000);
    platform::SourceRichEd editor;
    editor.setText(text);
    const bool down = state.range(0) != 0;
    const auto from = static_cast<std::int64_t>(text.size()) - 50 * 10;
    for (auto _ : state) {
        editor.setSelStart(from);
        FindInEditor(nullptr, editor, request(SearchRequest::Action::FindNext, down));
    }
    state.SetLabel(down ? "down" : "up");
}
BENCHMARK(BM_FindStepNearEnd)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A character typed at the end of a 10 MB text, with the status panels and command enabling
// the keystroke brings.
void BM_TypeAtEndWithStatus(benchmark::State &state)
{
    testenv::MainWindow form;
    form.keys().TrackChanges().set(true);
    form.SourceRichEd->setText(makeText(200000));
    form.SourceRichEd->setSelStart(form.SourceRichEd->textLength());
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(form.SourceRichEd, &press);
    }
    state.SetLabel(form.panelText(0));
}
BENCHMARK(BM_TypeAtEndWithStatus)->Unit(benchmark::kMicrosecond);

// The editor alone, for comparison: what the keystroke costs without the window's handlers.
void BM_TypeAtEndBareEditor(benchmark::State &state)
{
    platform::SourceRichEd editor;
    editor.setText(makeText(200000));
    editor.setSelStart(editor.textLength());
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(&editor, &press);
    }
}
BENCHMARK(BM_TypeAtEndBareEditor)->Unit(benchmark::kMicrosecond);

// The same through the main window, the caret at the end: the window's change and selection
// handlers run as they do for the user.
void BM_ReplaceAllInWindow(benchmark::State &state)
{
    YesDialogs dialogs;
    const std::string text = makeText(200000);
    testenv::MainWindow form;
    form.keys().TrackChanges().set(true);
    form.search().ReplaceDialog1()->setFindText("target");
    form.search().ReplaceDialog1()->setReplaceText("renamed");
    form.search().ReplaceDialog1()->setMatchCase(true);
    for (auto _ : state) {
        state.PauseTiming();
        form.SourceRichEd->setText(text);
        form.SourceRichEd->setSelStart(form.SourceRichEd->textLength());
        state.ResumeTiming();
        form.search().ReplaceDialog1()->request(TFindDialog::Action::ReplaceAll);
    }
    state.SetLabel(form.panelText(0));
}
BENCHMARK(BM_ReplaceAllInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

QUORVA_BENCHMARK_MAIN()
