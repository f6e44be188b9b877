#include "toolchain/SampleCheck.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "toolchain/MainSource.h"
#include "toolchain/MessagePane.h"
#include "toolchain/PagesHost.h"
#include "toolchain/RunMessages.h"
#include "toolchain/RunScript.h"
#include "toolchain/SampleView.h"
#include "toolchain/ToolchainHost.h"

#include <QListWidget>

#include <algorithm>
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

// The check's word on a sample, or on all of them: a message of its own that leads nowhere.
Message VerdictMessage(std::string text)
{
    Message message;
    message.text = std::move(text);
    message.head = true;
    message.kind = Message::Kind::Verdict;
    return message;
}

} // namespace

SampleCheck::SampleCheck(PagesHost &pages,
                         ToolchainHost &host,
                         MessagePane &pane,
                         std::function<void()> runningChanged)
    : m_pages(pages)
    , m_host(host)
    , m_pane(pane)
    , m_runningChanged(std::move(runningChanged))
{}

SampleCheck::~SampleCheck() = default;

void SampleCheck::SetTimeLimit(int milliseconds)
{
    m_limits.milliseconds = std::max(1, milliseconds);
}

void SampleCheck::SetHeapLimit(int megabytes)
{
    m_heapMegabytes = std::clamp(megabytes, kMinHeapMegabytes, kMaxHeapMegabytes);
}

void SampleCheck::Check(CompilerLanguage language)
{
    const platform::FilePath folder = SamplesFolder(m_pages.mainFile());
    const std::vector<Sample> samples = FindSamples(folder, platform::files::folderEntries(folder));
    if (samples.empty()) {
        m_pane.append({VerdictMessage(NoSamplesText(folder))});
        m_pane.showPane();
        return;
    }
    m_running = true;
    m_stopped = false;
    m_runningChanged();
    try {
        RunSamples(samples, language);
    } catch (...) {
        m_running = false;
        m_runningChanged();
        throw;
    }
    m_running = false;
    m_runningChanged();
}

void SampleCheck::Stop()
{
    if (!m_running)
        return;
    m_stopped = true;
    platform::process::stopProgram(m_program);
}

void SampleCheck::RunSamples(const std::vector<Sample> &samples, CompilerLanguage language)
{
    // Read against the program as it was compiled: the user may edit or open files meanwhile.
    const platform::FilePath mainFile = m_pages.mainFile();
    const std::vector<std::string> mainSource = m_pages.mainPageLines();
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
                                       "-Xmx" + std::to_string(m_heapMegabytes) + "m"};
    for (std::string &argument :
         MainClassArguments(place.packageName.empty() ? platform::FilePath() : place.root,
                            QualifiedClassName(place.packageName, RunArgument(false, mainFile, {}))))
        arguments.push_back(std::move(argument));
    const auto exists = [](const platform::FilePath &file) {
        return platform::paths::fileExists(file);
    };

    m_outcomes.clear();
    QListWidget &list = m_pane.list();
    const int summaryRow = list.count();
    m_pane.append({VerdictMessage(SamplesSummary(0, int(samples.size())))});
    m_pane.showPane();
    int passed = 0;
    int firstWrong = -1;
    int firstFailedRow = -1;
    for (const Sample &sample : samples) {
        if (m_stopped) {
            m_pane.append({VerdictMessage(ShownSampleName(sample.name) + ": 停止しました。")});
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
                                                                  m_limits.outputBytes))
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
            m_pane.append({VerdictMessage(*problem)});
            m_host.processMessages();
            continue;
        }

        // Stop may come between two samples, while the pane is repainted.
        platform::process::LimitedRunResult result;
        if (!m_stopped) {
            result = platform::process::runLimited(java,
                                                   WithLanguageJvmOptions(language, arguments),
                                                   folder,
                                                   inputCopy,
                                                   m_limits,
                                                   [this](const platform::process::ProcessIds &ids) {
                                                       m_program = ids;
                                                   });
            m_program = {};
        }
        platform::files::removeFile(inputCopy);
        if (m_stopped) {
            m_pane.append({VerdictMessage(ShownSampleName(sample.name) + ": 停止しました。")});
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
        std::vector<Message> errors;
        if (verdict == Verdict::RuntimeError || verdict == Verdict::MemoryLimit)
            errors = RunErrorMessages(result.errors, mainFile, mainSource, exists);
        Message line = VerdictMessage(SampleLine(sample,
                                                 verdict,
                                                 run,
                                                 difference,
                                                 m_limits.milliseconds / 1000.0,
                                                 m_limits.outputBytes,
                                                 !errors.empty(),
                                                 m_heapMegabytes));
        std::vector<Message> lines;
        if (verdict == Verdict::WrongOutput) {
            line.sample = int(m_outcomes.size());
            if (firstWrong < 0)
                firstWrong = line.sample;
            // Only what the view shows is kept: the outputs may be megabytes each.
            m_outcomes.push_back({sample,
                                  ExcerptAround(expected, difference.line, kShownContext),
                                  ExcerptAround(result.output, difference.line, kShownContext),
                                  difference});
        }
        lines.push_back(line);
        for (Message &m : errors)
            lines.push_back(std::move(m));
        if (verdict == Verdict::Passed)
            ++passed;
        else if (firstFailedRow < 0)
            firstFailedRow = list.count();
        m_pane.append(lines);
        m_pane.setText(summaryRow, SamplesSummary(passed, int(samples.size())));
        list.scrollToBottom();
        m_host.processMessages();
    }
    m_pane.showPane();
    if (firstFailedRow >= 0)
        list.setCurrentRow(firstFailedRow);
    if (firstWrong >= 0)
        ShowSampleOutput(firstWrong);
}

void SampleCheck::ShowSampleOutput(int index)
{
    if (index < 0 || index >= int(m_outcomes.size()))
        return;
    if (!m_sampleView)
        m_sampleView = std::make_unique<TSampleView>(m_host.dialogOwner());
    const SampleOutcome &outcome = m_outcomes[std::size_t(index)];
    m_sampleView->showSample(outcome.sample, outcome.expected, outcome.actual, outcome.difference);
    m_sampleView->show();
    m_sampleView->raise();
    m_sampleView->activateWindow();
}

} // namespace toolchain
