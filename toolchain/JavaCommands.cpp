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
#include "toolchain/JdkRelease.h"
#include "toolchain/MainSource.h"
#include "toolchain/RunMessages.h"
#include "toolchain/RunScript.h"
#include "toolchain/SampleView.h"
#include "toolchain/ToolchainHost.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace toolchain {

namespace {

// Where the program on a sample reads its input from: a copy in the private temporary folder,
// in UTF-8 as it reads it, one for each Quorva running. Never the sample's own name, which may
// have become a FIFO since it was read, and the program's start would wait on it.
platform::FilePath SampleInputCopy()
{
    return platform::folders::privateTempDir()
           / ("sample-input-" + std::to_string(::getpid()) + ".txt");
}

// The lines shown around a wrong output's first difference, before and after it.
constexpr int kShownContext = 200;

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
    if (!ReportCanCompile(m_host.dialogOwner(),
                          toolchain::CanCompile(m_pages.PageHasText(0),
                                                m_host.binDir(),
                                                m_pages.CurrentFile())))
        return false;
    // Compiled elsewhere than its package's folders, its class would be put where no run finds it.
    const MainClassPlace place = PlaceMainClass(m_pages.CurrentFile(), m_pages.PageLines(0));
    if (place.fits)
        return true;
    platform::messageBox(m_host.dialogOwner(),
                         PackageMismatchText(place, m_pages.CurrentFile()),
                         "ファイルエラー"_sj,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return false;
}

int JavaCommands::ProgramTypeToRun() const
{
    return TypeToRun(m_host.programType(), DetectProgramKind(m_pages.PageLines(0)));
}

void JavaCommands::SayProgramType(int type)
{
    if (type != m_host.programType())
        m_host.setStatus(RunAsOtherTypeStatus(type));
}

void JavaCommands::CompileAndRun(bool run)
{
    platform::FilePath &htmlFile = m_files.HtmlFile();
    const int programType = run ? ProgramTypeToRun() : m_host.programType();
    // A JDK without java.applet: said before the page is chosen and the applet fails to compile.
    if (run && ReportAppletApiMissing(m_host.dialogOwner(), programType, m_host.binDir()))
        return;
    if (run && programType == 0) {
        THtmlForm chooser(htmlFile);
        if (!htmlFile.isEmpty())
            chooser.showHtmlFile(htmlFile);
        if (chooser.exec() != QDialog::Accepted)
            return;
    }

    if (!CompileMainPage(run) || !run)
        return;
    SayProgramType(programType);

    const platform::FilePath &currentFile = m_pages.CurrentFile();
    // What the program's errors are read against, as it was run: the user may open another
    // main file while the program runs.
    const platform::FilePath mainFile = currentFile;
    const std::vector<std::string> mainSource = m_pages.PageLines(0);
    int index = 0;
    while (std::find(m_running.begin(), m_running.end(), BatchPathAt(index)) != m_running.end())
        ++index;
    const platform::FilePath batchPath = BatchPathAt(index);
    const MainClassPlace place = PlaceMainClass(currentFile, mainSource);
    RunRequest request;
    request.BinDir = m_host.binDir();
    request.CurrentFile = currentFile;
    // An application in a package runs from its package root; an applet's page is beside it.
    request.CurrentDir = programType == 0 ? m_pages.CurrentDir() : place.root;
    request.Package = place.packageName;
    request.HtmlFile = htmlFile;
    request.BatchPath = batchPath;
    request.PifPath = index == 0 ? m_pifPath : batchPath.withExtension(".pif");
    request.RetFile = index == 0 ? m_retFile : "~ret" + std::to_string(index + 1) + ".tmp";
    request.ProgramType = programType;
    request.JvmOptions = LanguageJvmOptions(m_language);

    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(),
                         &QFileSystemWatcher::directoryChanged,
                         m_watcher.get(),
                         [this] { UpdateStopCommand(); });
    }
    if (m_running.empty())
        m_watcher->addPath(m_batchPath.folder().toQt());
    m_running.push_back(batchPath);
    bool closed = false;
    const auto close = [this, &closed, batchPath] {
        if (closed)
            return;
        closed = true;
        m_running.erase(std::find(m_running.begin(), m_running.end(), batchPath));
        if (m_running.empty())
            m_watcher->removePaths(m_watcher->directories());
        UpdateStopCommand();
    };
    // The program's errors come into the pane as soon as it has ended, while its terminal still
    // shows the pause.
    const auto ended = [this, mainFile, mainSource](const std::string &errors) {
        UpdateStopCommand();
        if (errors.empty())
            return;
        ShowRunErrors(
            RunErrorMessages(errors, mainFile, mainSource, [](const platform::FilePath &file) {
                return platform::paths::fileExists(file);
            }));
    };
    try {
        RunProgram(m_host.dialogOwner(), request, ended, close);
    } catch (...) {
        close();
        throw;
    }
    close();
}

void JavaCommands::SetWarmCompile(bool on)
{
    m_warmCompile = on;
    if (!on)
        m_server.reset();
}

void JavaCommands::ShowServerState()
{
    const bool down = m_warmCompile && m_server && m_server->Down();
    if (down)
        m_host.setStatus(JavacDirectStatus());
    else if (m_serverDownShown)
        m_host.setStatus({});
    m_serverDownShown = down;
}

void JavaCommands::WarmUp()
{
    const platform::FilePath binDir = m_host.binDir();
    if (!m_warmCompile || binDir.isEmpty() || !platform::paths::fileExists(JavacPath(binDir)))
        return;
    if (!m_server)
        m_server = std::make_unique<CompileServer>();
    m_server->SetJvmOptions(LanguageJvmOptions(m_language));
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
    const CompileResult result
        = CompileSource(m_host.binDir(),
                        currentFile,
                        m_warmCompile ? m_server.get() : nullptr,
                        PlaceMainClass(currentFile, m_pages.PageLines(0)).root,
                        m_language);
    ShowServerState();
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
        // A compact source with a JDK before 25: javac's words do not say what is missing.
        if (const auto note = CompactSourceNote(m_host.binDir(), m_pages.PageLines(0));
            note && result.hasErrors)
            m_pane.append({HeadMessage(*note)});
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
    // Last: moving to an error may have changed the status bar.
    ShowServerState();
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

platform::FilePath JavaCommands::BatchPathAt(int index) const
{
    if (index == 0)
        return m_batchPath;
    return m_batchPath.folder()
           / (m_batchPath.fileName().withExtension("").native() + std::to_string(index + 1) + ".sh");
}

void JavaCommands::ToolMenuStopClick()
{
    if (m_samplesRunning) {
        m_samplesStopped = true;
        platform::process::stopProgram(m_sampleProgram);
    }
    for (const platform::FilePath &batchPath : m_running) {
        std::string record;
        if (platform::files::readContent(PidFilePath(batchPath), record, 4096))
            continue;
        if (const auto program = ReadPidFileText(record))
            platform::process::stopProgram(*program);
    }
}

bool JavaCommands::ProgramRunning() const
{
    if (m_samplesRunning)
        return true;
    // A record appears, whole, when a program starts and goes when it has ended.
    for (const platform::FilePath &batchPath : m_running) {
        if (platform::paths::fileExists(PidFilePath(batchPath)))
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

void JavaCommands::setSampleHeapLimit(int megabytes)
{
    m_sampleHeapMegabytes = std::clamp(megabytes, kMinHeapMegabytes, kMaxHeapMegabytes);
}

void JavaCommands::ToolMenuSampleHeapClick()
{
    const std::string answer = platform::dialogs().inputBox(
        m_host.dialogOwner(),
        "サンプルのメモリ上限"_sj,
        "1 つのサンプルでプログラムが使ってよいメモリ (MB) を入力してください。"_sj,
        std::to_string(SampleHeapLimit()));
    if (const auto megabytes = ParseHeapLimit(answer))
        setSampleHeapLimit(*megabytes);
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
    const int programType = ProgramTypeToRun();
    if (programType == 0) {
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
    SayProgramType(programType);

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
    const std::vector<std::string> mainSource = m_pages.PageLines(0);
    // A class in a package runs from its package root, as Run runs it.
    const MainClassPlace place = PlaceMainClass(mainFile, mainSource);
    const platform::FilePath folder = place.root;
    const platform::FilePath java = m_host.binDir() / "java";
    // The JVM's default encoding follows the locale (ASCII under the C locale, where every other
    // character is printed as "?"): outputs and inputs are UTF-8 whatever the locale.
    std::vector<std::string> arguments{"-Dfile.encoding=UTF-8",
                                       "-Dsun.stdout.encoding=UTF-8",
                                       "-Dsun.stderr.encoding=UTF-8",
                                       "-Dstdout.encoding=UTF-8",
                                       "-Dstderr.encoding=UTF-8",
                                       "-Xmx" + std::to_string(m_sampleHeapMegabytes) + "m"};
    for (std::string &argument :
         MainClassArguments(place.packageName.empty() ? platform::FilePath() : place.root,
                            QualifiedClassName(place.packageName, RunArgument(false, mainFile, {}))))
        arguments.push_back(std::move(argument));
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
        if (m_samplesStopped) {
            m_pane.append({HeadMessage(ShownSampleName(sample.name) + ": 停止しました。")});
            break;
        }
        // Both files are read before the program starts: a FIFO or a device never makes anyone
        // wait, and a file that cannot be read is said as such, not as the program's failure.
        std::string input;
        std::string expected;
        std::optional<std::string> problem;
        if (const auto failure = platform::files::readContent(sample.input,
                                                              input,
                                                              kSampleInputLimit))
            problem = SampleFileLine(sample, sample.input, *failure);
        else if (const auto unread = platform::files::readContent(sample.expected,
                                                                  expected,
                                                                  m_sampleLimits.outputBytes))
            problem = SampleFileLine(sample, sample.expected, *unread);
        const platform::FilePath inputCopy = SampleInputCopy();
        if (!problem) {
            expected = SampleTextAsUtf8(expected);
            if (const auto failure = platform::files::replaceContent(inputCopy,
                                                                     SampleTextAsUtf8(input)))
                problem = SampleInputCopyLine(sample, failure->error);
            input = {};
        }
        if (problem) {
            if (firstFailedRow < 0)
                firstFailedRow = list.count();
            m_pane.append({HeadMessage(*problem)});
            m_host.processMessages();
            continue;
        }

        // Stop may come between two samples, while the pane is repainted.
        platform::process::LimitedRunResult result;
        if (!m_samplesStopped) {
            result = platform::process::runLimited(java,
                                                   WithLanguageJvmOptions(m_language, arguments),
                                                   folder,
                                                   inputCopy,
                                                   m_sampleLimits,
                                                   [this](const platform::process::ProcessIds &ids) {
                                                       m_sampleProgram = ids;
                                                   });
            m_sampleProgram = {};
        }
        platform::files::removeFile(inputCopy);
        if (m_samplesStopped) {
            m_pane.append({HeadMessage(ShownSampleName(sample.name) + ": 停止しました。")});
            break;
        }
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
        std::vector<PaneMessage> errors;
        if (verdict == Verdict::RuntimeError || verdict == Verdict::MemoryLimit)
            errors = RunErrorMessages(result.errors, mainFile, mainSource, exists);
        PaneMessage line = HeadMessage(SampleLine(sample,
                                                  verdict,
                                                  run,
                                                  difference,
                                                  m_sampleLimits.milliseconds / 1000.0,
                                                  m_sampleLimits.outputBytes,
                                                  !errors.empty(),
                                                  m_sampleHeapMegabytes));
        std::vector<PaneMessage> lines;
        if (verdict == Verdict::WrongOutput) {
            line.sample = int(m_sampleOutcomes.size());
            if (firstWrong < 0)
                firstWrong = line.sample;
            // Only what the view shows is kept: the outputs may be megabytes each.
            m_sampleOutcomes.push_back({sample,
                                        ExcerptAround(expected, difference.line, kShownContext),
                                        ExcerptAround(result.output, difference.line, kShownContext),
                                        difference});
        }
        lines.push_back(line);
        for (PaneMessage &m : errors)
            lines.push_back(std::move(m));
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
    m_sampleView->activateWindow();
}

void JavaCommands::DeleteRunFiles()
{
    toolchain::DeleteRunFiles({m_batchPath, m_pifPath, m_pages.CurrentDir() / m_retFile},
                              [this] { m_host.processMessages(); });
}

} // namespace toolchain
