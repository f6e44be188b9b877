#include "toolchain/JavaCommands.h"

#include "documents/FileCommands.h"
#include "documents/FileIO.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/SourceRichEd.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompileServer.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Html.h"
#include "toolchain/RunMessages.h"
#include "toolchain/RunScript.h"
#include "toolchain/SampleView.h"
#include "toolchain/ToolchainHost.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>

#include <algorithm>

namespace toolchain {

namespace {

// The input a program reads on a sample, in UTF-8 as it reads it: the sample's own file, or a
// copy in the private temporary folder when the file was saved in CP932.
platform::FilePath SampleInputAsUtf8(const Sample &sample)
{
    std::string bytes;
    if (platform::files::readContent(sample.input, bytes))
        return sample.input; // unreadable: the run says so as it would
    const std::string text = SampleTextAsUtf8(bytes);
    if (text == bytes)
        return sample.input;
    const platform::FilePath copy = platform::folders::privateTempDir() / "sample-input.txt";
    if (platform::files::replaceContent(copy, text))
        return sample.input;
    return copy;
}

// An item that begins a message of its own and leads nowhere.
PaneMessage HeadMessage(std::string text)
{
    PaneMessage message;
    message.text = std::move(text);
    message.head = true;
    return message;
}

} // namespace

JavaCommands::JavaCommands(documents::Pages &pages,
                           documents::FileCommands &files,
                           QListWidget &pane,
                           QLabel &explanation,
                           QSplitter &splitter,
                           ToolchainHost &host,
                           const platform::FilePath &batchPath)
    : m_pages(pages)
    , m_files(files)
    , m_pane(pane, explanation, *host.dialogOwner())
    , m_splitter(splitter)
    , m_host(host)
    , m_batchPath(batchPath)
    , m_pifPath(m_batchPath.withExtension(".pif"))
{}

JavaCommands::~JavaCommands() = default;

void JavaCommands::ToolMenuCompileClick()
{
    // The samples' program must not be compiled over while it runs.
    if (m_samplesRunning)
        return;
    m_pages.StorePage();
    if (CanCompile())
        CompileAndRun(false);
}

void JavaCommands::ToolMenuDoClick()
{
    if (m_samplesRunning)
        return;
    m_pages.StorePage();
    if (CanCompile())
        CompileAndRun(true);
}

bool JavaCommands::CanCompile()
{
    return ReportCanCompile(m_host.dialogOwner(),
                            toolchain::CanCompile(m_pages.PageHasText(0),
                                                  m_host.binDir(),
                                                  m_pages.CurrentFile()));
}

void JavaCommands::CompileAndRun(bool run)
{
    platform::FilePath &htmlFile = m_files.HtmlFile();
    if (run && m_host.programType() == 0) {
        THtmlForm chooser(htmlFile);
        if (!htmlFile.isEmpty())
            chooser.showHtmlFile(htmlFile);
        if (chooser.exec() != QDialog::Accepted)
            return;
    }

    if (!CompileMainPage(run) || !run)
        return;

    const platform::FilePath &currentFile = m_pages.CurrentFile();
    // What the program's errors are read against, as it was run: the user may open another
    // main file while the program runs.
    const platform::FilePath mainFile = currentFile;
    const std::vector<std::string> mainSource = m_pages.PageLines(0);
    const platform::FilePath batchPath = BatchPathAt(int(m_running.size()));
    RunRequest request;
    request.BinDir = m_host.binDir();
    request.CurrentFile = currentFile;
    request.CurrentDir = m_pages.CurrentDir();
    request.HtmlFile = htmlFile;
    request.BatchPath = batchPath;
    request.PifPath = batchPath == m_batchPath ? m_pifPath : batchPath.withExtension(".pif");
    request.RetFile = m_retFile;
    request.ProgramType = m_host.programType();

    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(),
                         &QFileSystemWatcher::directoryChanged,
                         m_watcher.get(),
                         [this] { UpdateStopCommand(); });
    }
    if (m_running.empty())
        m_watcher->addPath(m_batchPath.folder().toQt());
    m_running.push_back(PidFilePath(batchPath));
    RunOutcomeText outcome;
    try {
        outcome = RunProgram(m_host.dialogOwner(), request);
    } catch (...) {
        m_running.pop_back();
        UpdateStopCommand();
        throw;
    }
    m_running.pop_back();
    if (m_running.empty())
        m_watcher->removePaths(m_watcher->directories());
    UpdateStopCommand();

    if (outcome.ran && !outcome.errors.empty()) {
        ShowRunErrors(RunErrorMessages(outcome.errors,
                                       mainFile,
                                       mainSource,
                                       [](const platform::FilePath &file) {
                                           return platform::paths::fileExists(file);
                                       }));
    }
}

void JavaCommands::SetWarmCompile(bool on)
{
    m_warmCompile = on;
    if (!on)
        m_server.reset();
}

void JavaCommands::WarmUp()
{
    const platform::FilePath binDir = m_host.binDir();
    if (!m_warmCompile || binDir.isEmpty() || !platform::paths::fileExists(JavacPath(binDir)))
        return;
    if (!m_server)
        m_server = std::make_unique<CompileServer>();
    m_server->Start(binDir);
}

bool JavaCommands::CompileMainPage(bool quiet)
{
    platform::SourceRichEd &editor = m_pages.editor();
    const platform::FilePath &currentFile = m_pages.CurrentFile();
    m_pane.clear();
    m_errorMarks.clear();
    m_pages.ClearErrorMarks();
    editor.setSelLength(0);

    // Each compile has a window of its own.
    m_status = std::make_unique<TCompileForm>(m_host.dialogOwner());
    TCompileForm *status = m_status.get();
    status->start(status->shortenedPath(currentFile));
    status->show();
    m_host.processMessages();

    std::string source;
    for (const std::string &line : m_pages.PageLines(0))
        source += line + "\r\n";
    try {
        documents::fileio::writeWholeFile(currentFile, source);
    } catch (...) {
        m_status.reset(); // nothing was compiled: the window must not wait for an OK
        throw;
    }
    m_pages.page(0).modified = false;
    if (m_pages.current() == 0)
        editor.setModified(false);

    if (m_warmCompile && !m_server)
        m_server = std::make_unique<CompileServer>();
    const CompileResult result = CompileSource(m_host.binDir(),
                                               currentFile,
                                               m_warmCompile ? m_server.get() : nullptr);
    if (result.firstError >= 0) {
        ParseCompilerMessage(result.lines[std::size_t(result.firstError)]);
    } else {
        m_errorFile = {};
        m_errorLine = -1;
    }

    // The pane shows what javac said: its errors, or the warnings of a compile that succeeded.
    // Only an error is moved to; warnings leave the editor and the pane's selection alone.
    for (const CompilerError &error : CompilerErrors(result.lines)) {
        m_errorMarks.push_back({platform::FilePath::fromNative(error.file),
                                error.line,
                                platform::fromQt(platform::cp932::decodeLocal(error.text))});
    }
    m_pages.MarkErrors(m_errorMarks);

    QListWidget &list = m_pane.list();
    if (result.hasErrors || !result.lines.empty()) {
        m_pane.fill(result.lines);
        ShowPane();
        if (result.hasErrors)
            GoToCompilerMessage(MessageMode::FirstError);
    } else {
        list.hide();
    }

    if (quiet && !result.hasErrors)
        status->hide();
    else
        status->finish(result.hasErrors ? CompileErrorsText() : CompileDoneText());
    m_host.processMessages();
    return !result.hasErrors;
}

void JavaCommands::ShowPane()
{
    m_pane.list().show();
    const int explanation = m_pane.explanationHeight();
    const int total = m_splitter.height() - 2 * m_splitter.handleWidth();
    m_splitter.setSizes({std::max(0, total - 52 - explanation), 52, explanation});
}

void JavaCommands::ShowRunErrors(const std::vector<PaneMessage> &messages)
{
    if (messages.empty())
        return;
    QListWidget &list = m_pane.list();
    const int first = list.count();
    m_pane.append(messages);
    ShowPane();
    const int row = m_pane.firstRunPosition(first);
    list.setCurrentRow(row < 0 ? first : row);
    if (row < 0)
        return;
    MessagePane::storedPosition(list.item(row), m_errorFile, m_errorLine);
    GoToPosition();
}

platform::FilePath JavaCommands::BatchPathAt(int depth) const
{
    if (depth == 0)
        return m_batchPath;
    return m_batchPath.folder()
           / (m_batchPath.fileName().withExtension("").native() + std::to_string(depth + 1) + ".sh");
}

void JavaCommands::ToolMenuStopClick()
{
    if (m_samplesRunning) {
        m_samplesStopped = true;
        platform::process::endProgram(m_sampleProgram);
    }
    for (const platform::FilePath &pidFile : m_running) {
        std::string record;
        if (platform::files::readContent(pidFile, record))
            continue;
        if (const auto program = ReadPidFileText(record))
            platform::process::endProgram(*program);
    }
}

bool JavaCommands::ProgramRunning() const
{
    if (m_samplesRunning)
        return true;
    // A record appears, whole, when a program starts and goes when it has ended.
    for (const platform::FilePath &pidFile : m_running) {
        if (platform::paths::fileExists(pidFile))
            return true;
    }
    return false;
}

void JavaCommands::UpdateStopCommand()
{
    const bool running = ProgramRunning();
    if (running == m_stopEnabled)
        return;
    m_stopEnabled = running;
    m_host.setStopEnabled(running);
}

void JavaCommands::ParseCompilerMessage(const std::string &text)
{
    const CompilerPosition position = toolchain::ParseCompilerMessage(text);
    m_errorFile = platform::FilePath::fromNative(position.ErrorFile);
    m_errorLine = position.ErrorLine;
}

void JavaCommands::GoToCompilerMessage(MessageMode mode)
{
    QListWidget &list = m_pane.list();
    if (mode == MessageMode::FirstError) {
        const std::vector<std::string> lines = m_pane.lines();
        const int first = FirstErrorIndex(lines);
        if (first < 0)
            return;
        list.setCurrentRow(first);
        ParseCompilerMessage(lines[std::size_t(first)]);
    } else {
        const QListWidgetItem *item = list.currentItem();
        if (!item || !item->isSelected())
            return;
        // A run's item knows where it leads; a compiler's line says it.
        if (!MessagePane::storedPosition(item, m_errorFile, m_errorLine))
            ParseCompilerMessage(MessagePane::itemLine(item));
        if (m_errorFile.isEmpty() || m_errorLine == -1)
            return;
    }
    GoToPosition();
}

void JavaCommands::GoToPosition()
{
    m_pages.StorePage();
    bool shown = false;
    for (int i = 0; i < m_pages.count() && !shown; ++i) {
        if (platform::sameFileIgnoringCase(m_errorFile, m_pages.page(i).path)) {
            m_pages.SelectTab(i);
            m_pages.RestorePage();
            shown = true;
        }
    }
    if (!shown && platform::paths::fileExists(m_errorFile) && m_pages.CanAddPage()) {
        if (documents::TSubFileHistory *history = m_files.History())
            history->AddFile(m_errorFile);
        shown = m_pages.AddPage(m_errorFile, true);
        if (shown)
            m_pages.MarkErrors(m_pages.current(), m_errorMarks);
    }
    if (!shown)
        return;

    platform::SourceRichEd &editor = m_pages.editor();
    editor.setFocus();
    // A line number past either end selects the nearest line.
    const int line = std::clamp(m_errorLine - 1, 0, std::max(0, editor.lineCount() - 1));
    const std::int64_t start = editor.lineIndex(line);
    editor.setSelStart(std::max<std::int64_t>(start, 0));
    editor.setSelLength(std::int64_t(editor.lineText(line).size()));
}

void JavaCommands::CompileListBoxDblClick()
{
    const QListWidgetItem *item = m_pane.list().currentItem();
    if (const int sample = MessagePane::storedSample(item); sample >= 0 && item->isSelected()) {
        ShowSampleOutput(sample);
        return;
    }
    GoToCompilerMessage(MessageMode::SelectedItem);
}

void JavaCommands::setSampleTimeLimit(int milliseconds)
{
    m_sampleLimits.milliseconds = std::max(1, milliseconds);
}

void JavaCommands::ToolMenuSampleTimeClick()
{
    const std::string answer = platform::dialogs().inputBox(
        m_host.dialogOwner(),
        "サンプルの制限時間"_sj,
        "1 つのサンプルでプログラムが動いてよい時間 (秒) を入力してください。"_sj,
        TimeLimitText(SampleTimeLimit()));
    if (const auto milliseconds = ParseTimeLimit(answer))
        setSampleTimeLimit(*milliseconds);
}

void JavaCommands::ToolMenuSamplesClick()
{
    if (m_samplesRunning)
        return;
    m_pages.StorePage();
    if (!CanCompile())
        return;
    const auto warn = [this](const auto &text) {
        platform::messageBox(m_host.dialogOwner(),
                             text,
                             RunErrorTitle(),
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
    };
    if (m_host.programType() == 0) {
        warn("サンプルで確かめられるのはアプリケーションだけです。     "_sj);
        return;
    }
    const platform::FilePath &currentFile = m_pages.CurrentFile();
    if (!IsJavaClassName(RunArgument(false, currentFile, {}))) {
        warn(NotAClassNameText(currentFile));
        return;
    }
    if (!CompileMainPage(true))
        return;

    const platform::FilePath folder = SamplesFolder(currentFile);
    const std::vector<Sample> samples = FindSamples(folder, platform::files::folderEntries(folder));
    if (samples.empty()) {
        m_pane.append({HeadMessage(NoSamplesText(folder))});
        ShowPane();
        return;
    }
    m_samplesRunning = true;
    m_samplesStopped = false;
    UpdateStopCommand();
    try {
        RunSamples(samples);
    } catch (...) {
        m_samplesRunning = false;
        UpdateStopCommand();
        throw;
    }
    m_samplesRunning = false;
    UpdateStopCommand();
}

void JavaCommands::RunSamples(const std::vector<Sample> &samples)
{
    // Read against the program as it was compiled: the user may edit or open files meanwhile.
    const platform::FilePath mainFile = m_pages.CurrentFile();
    const platform::FilePath folder = m_pages.CurrentDir();
    const std::vector<std::string> mainSource = m_pages.PageLines(0);
    const platform::FilePath java = m_host.binDir() / "java";
    // The JVM's default encoding follows the locale (ASCII under the C locale, where every other
    // character is printed as "?"): outputs and inputs are UTF-8 whatever the locale.
    const std::vector<std::string> arguments{"-Dfile.encoding=UTF-8",
                                             "-Dsun.stdout.encoding=UTF-8",
                                             "-Dsun.stderr.encoding=UTF-8",
                                             "-Dstdout.encoding=UTF-8",
                                             "-Dstderr.encoding=UTF-8",
                                             RunArgument(false, mainFile, {})};
    const auto exists = [](const platform::FilePath &file) {
        return platform::paths::fileExists(file);
    };

    m_sampleOutcomes.clear();
    QListWidget &list = m_pane.list();
    const int summaryRow = list.count();
    m_pane.append({HeadMessage(SamplesSummary(0, int(samples.size())))});
    ShowPane();
    int passed = 0;
    int firstWrong = -1;
    int firstFailedRow = -1;
    for (const Sample &sample : samples) {
        // Stop may come between two samples, while the pane is repainted.
        platform::process::LimitedRunResult result;
        if (!m_samplesStopped) {
            const platform::FilePath input = SampleInputAsUtf8(sample);
            result = platform::process::runLimited(java,
                                                   arguments,
                                                   folder,
                                                   input,
                                                   m_sampleLimits,
                                                   [this](const platform::process::ProcessIds &ids) {
                                                       m_sampleProgram = ids;
                                                   });
            m_sampleProgram = {};
        }
        if (m_samplesStopped) {
            m_pane.append({HeadMessage(sample.name + ": 停止しました。")});
            break;
        }
        std::string expected;
        platform::files::readContent(sample.expected, expected);
        expected = SampleTextAsUtf8(expected);
        const SampleRun run{.started = result.started,
                            .timedOut = result.timedOut,
                            .outputLimited = result.outputLimited,
                            .crashed = result.crashed,
                            .exitCode = result.exitCode,
                            .output = result.output,
                            .errors = result.errors,
                            .seconds = result.seconds};
        const Verdict verdict = Judge(run, expected);
        const Difference difference = CompareOutputs(expected, result.output);
        PaneMessage line = HeadMessage(SampleLine(sample,
                                                  verdict,
                                                  result.seconds,
                                                  difference,
                                                  m_sampleLimits.milliseconds / 1000.0));
        std::vector<PaneMessage> lines;
        if (verdict == Verdict::WrongOutput) {
            line.sample = int(m_sampleOutcomes.size());
            if (firstWrong < 0)
                firstWrong = line.sample;
            m_sampleOutcomes.push_back({sample, expected, result.output, difference});
        }
        lines.push_back(line);
        if (verdict == Verdict::RuntimeError) {
            for (PaneMessage &m : RunErrorMessages(result.errors, mainFile, mainSource, exists))
                lines.push_back(std::move(m));
        }
        if (verdict == Verdict::Passed)
            ++passed;
        else if (firstFailedRow < 0)
            firstFailedRow = list.count();
        m_pane.append(lines);
        list.item(summaryRow)
            ->setText(platform::cp932::decodeLocal(SamplesSummary(passed, int(samples.size()))));
        list.scrollToBottom();
        m_host.processMessages();
    }
    ShowPane();
    if (firstFailedRow >= 0)
        list.setCurrentRow(firstFailedRow);
    if (firstWrong >= 0)
        ShowSampleOutput(firstWrong);
}

void JavaCommands::ShowSampleOutput(int index)
{
    if (index < 0 || index >= int(m_sampleOutcomes.size()))
        return;
    if (!m_sampleView)
        m_sampleView = std::make_unique<TSampleView>(m_host.dialogOwner());
    const SampleOutcome &outcome = m_sampleOutcomes[std::size_t(index)];
    m_sampleView->showSample(outcome.sample, outcome.expected, outcome.actual, outcome.difference);
    m_sampleView->show();
    m_sampleView->raise();
}

void JavaCommands::DeleteRunFiles()
{
    toolchain::DeleteRunFiles({m_batchPath, m_pifPath, m_pages.CurrentDir() / m_retFile},
                              [this] { m_host.processMessages(); });
}

} // namespace toolchain
