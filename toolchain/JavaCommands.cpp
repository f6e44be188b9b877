/*
 * Carries out the window's Java commands: compile, run, debug, checking samples and stop. Each of
 * them stores the page, checks that the main page may be compiled, and compiles through m_compile.
 * A successful compile calls Compiled, so the interactions pane gets a new state on the main
 * class's package root. The run, samples or debug part then takes over with the compile's
 * language. The stop command follows ProgramRunning and the pane's Busy, kept current by callbacks
 * the run, the samples and the pane are given.
 */
#include "toolchain/JavaCommands.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/InteractionsPane.h"
#include "toolchain/JdkRelease.h"
#include "toolchain/MainSource.h"
#include "toolchain/PagesHost.h"
#include "toolchain/RunScript.h"
#include "toolchain/ToolchainHost.h"

#include <QListWidget>

namespace toolchain {

// The later parts are given m_pane and m_navigation, so those must be built before them. The run
// and samples parts get a callback that refreshes the stop command.
JavaCommands::JavaCommands(PagesHost &pages,
                           QListWidget &pane,
                           QLabel &explanation,
                           QSplitter &splitter,
                           ToolchainHost &host,
                           const platform::FilePath &batchPath)
    : m_pages(pages)
    , m_host(host)
    , m_pane(pane, explanation, *host.dialogOwner())
    , m_navigation(pages)
    , m_compile(pages, host, m_pane, m_navigation)
    , m_run(pages, host, m_pane, m_navigation, batchPath, [this] { UpdateStopCommand(); })
    , m_samples(pages, host, m_pane, [this] { UpdateStopCommand(); })
    , m_debug(pages, host, m_pane)
{
    m_pane.setSplitter(&splitter);
}

// The busy callback captures this, so it is cleared before this front is gone while the pane may
// still be busy.
JavaCommands::~JavaCommands()
{
    // The pane may outlive this front, as a widget of the window.
    if (m_interactions)
        m_interactions->setBusyChanged({});
}

void JavaCommands::ToolMenuCompileClick()
{
    Start(false);
}

void JavaCommands::ToolMenuDoClick()
{
    Start(true);
}

void JavaCommands::Start(bool run)
{
    // The samples' program must not be compiled over while it runs.
    if (m_samples.Running())
        return;
    m_pages.storePage();
    if (CanCompile())
        CompileAndRun(run);
}

bool JavaCommands::CanCompile()
{
    // A page refused by CanCompile stops here. A page that passes must also have its file sit in
    // folders that match its package.
    if (!ReportCanCompile(m_host.dialogOwner(),
                          toolchain::CanCompile(m_pages.mainPageHasText(),
                                                m_host.binDir(),
                                                m_pages.mainFile())))
        return false;
    // Compiled elsewhere than its package's folders, its class would be put where no run finds it.
    const MainClassPlace place = PlaceMainClass(m_pages.mainFile(), m_pages.mainPageLines());
    if (place.fits)
        return true;
    platform::messageBox(m_host.dialogOwner(),
                         PackageMismatchText(place, m_pages.mainFile()),
                         "ファイルエラー"_sj,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return false;
}

int JavaCommands::ProgramTypeToRun() const
{
    // The type to run comes from the host's type together with the kind detected in the main
    // page's lines.
    return TypeToRun(m_host.programType(), DetectProgramKind(m_pages.mainPageLines()));
}

void JavaCommands::SayProgramType(int type)
{
    // The status line speaks only when the type run differs from the host's.
    if (type != m_host.programType())
        m_host.setStatus(RunAsOtherTypeStatus(type));
}

void JavaCommands::CompileAndRun(bool run)
{
    // Only a run detects the type; compiling alone keeps the host's. Type 0 is the one that needs
    // an applet page chosen.
    const int programType = run ? ProgramTypeToRun() : m_host.programType();
    // A JDK without java.applet: said before the page is chosen and the applet fails to compile.
    if (run && ReportAppletApiMissing(m_host.dialogOwner(), programType, m_host.binDir()))
        return;
    if (run && programType == 0 && !m_run.ChooseAppletPage())
        return;
    // Compiled is called for a plain compile as well, so the interactions pane gets the new
    // classes either way.
    const bool compiled = m_compile.CompileMainPage(run);
    if (compiled)
        Compiled();
    if (!compiled || !run)
        return;
    SayProgramType(programType);
    m_run.Run(programType, m_compile.Language());
}

void JavaCommands::GoToCompilerMessage(MessageMode mode)
{
    // With nothing chosen in the pane, nothing happens.
    if (mode == MessageMode::FirstError) {
        m_compile.GoToFirstError();
    } else if (const Message *message = m_pane.chosen()) {
        m_navigation.GoTo(*message);
    }
}

void JavaCommands::CompileListBoxDblClick()
{
    // A message tied to a sample (sample >= 0) shows that sample's output instead of going to a
    // place in the source.
    if (const Message *message = m_pane.chosen(); message && message->sample >= 0) {
        m_samples.ShowSampleOutput(message->sample);
        return;
    }
    GoToCompilerMessage(MessageMode::SelectedItem);
}

void JavaCommands::ToolMenuSampleTimeClick()
{
    const std::string answer = platform::dialogs().inputBox(
        m_host.dialogOwner(),
        "サンプルの制限時間"_sj,
        "1 つのサンプルでプログラムが動いてよい時間 (秒) を入力してください。"_sj,
        TimeLimitText(SampleTimeLimit()));
    // An answer that does not parse leaves the limit as it was.
    if (const auto milliseconds = ParseTimeLimit(answer))
        setSampleTimeLimit(*milliseconds);
}

void JavaCommands::ToolMenuSampleHeapClick()
{
    const std::string answer = platform::dialogs().inputBox(
        m_host.dialogOwner(),
        "サンプルのメモリ上限"_sj,
        "1 つのサンプルでプログラムが使ってよいメモリ (MB) を入力してください。"_sj,
        std::to_string(SampleHeapLimit()));
    // An answer that does not parse leaves the limit as it was.
    if (const auto megabytes = ParseHeapLimit(answer))
        setSampleHeapLimit(*megabytes);
}

void JavaCommands::ToolMenuSamplesClick()
{
    if (m_samples.Running())
        return;
    m_pages.storePage();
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
    // Type 0 cannot be checked against samples.
    if (programType == 0) {
        warn("サンプルで確かめられるのはアプリケーションだけです。     "_sj);
        return;
    }
    const platform::FilePath currentFile = m_pages.mainFile();
    // The file's run argument must be a Java class name before anything is compiled.
    if (!IsJavaClassName(RunArgument(false, currentFile, {}))) {
        warn(NotAClassNameText(currentFile));
        return;
    }
    if (!m_compile.CompileMainPage(true))
        return;
    Compiled();
    SayProgramType(programType);

    m_samples.Check(m_compile.Language());
}

void JavaCommands::ToolMenuStopClick()
{
    // Every part is told to stop whatever runs; the interactions pane only when one is set.
    m_samples.Stop();
    m_debug.Stop();
    m_run.Stop();
    if (m_interactions)
        m_interactions->Stop();
}

void JavaCommands::ToolMenuDebugClick()
{
    // One debugged program at a time; the samples' program must not be compiled over.
    if (m_samples.Running() || m_debug.Active())
        return;
    m_pages.storePage();
    if (!CanCompile())
        return;
    const int programType = ProgramTypeToRun();
    if (programType == 0) {
        platform::messageBox(m_host.dialogOwner(),
                             "デバッグ実行できるのはアプリケーションだけです。     "_sj,
                             RunErrorTitle(),
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
        return;
    }
    // javac's -g keeps the debugging information the debug run needs.
    if (!m_compile.CompileMainPage(true, {"-g"}))
        return;
    SayProgramType(programType);
    // Begin gets the main class's package root; without options the debug run is given up.
    const auto options = m_debug.Begin(
        PlaceMainClass(m_pages.mainFile(), m_pages.mainPageLines()).root);
    if (!options)
        return;
    // An exception a stop explained is explained again from the program's own trace.
    const auto fresh = [this] {
        if (m_debug.ShowedException())
            m_pane.clear();
    };
    // Finish runs whether Run returns or throws, so the debug session ends in both cases.
    try {
        m_run.Run(programType, m_compile.Language(), *options, fresh);
    } catch (...) {
        m_debug.Finish();
        throw;
    }
    m_debug.Finish();
}

bool JavaCommands::ProgramRunning() const
{
    return m_samples.Running() || m_run.Running();
}

void JavaCommands::UpdateStopCommand()
{
    // The host is told only on a change; m_stopEnabled remembers the last state passed.
    const bool running = ProgramRunning() || (m_interactions && m_interactions->Busy());
    if (running == m_stopEnabled)
        return;
    m_stopEnabled = running;
    m_host.setStopEnabled(running);
}

} // namespace toolchain

namespace toolchain {

void JavaCommands::SetLanguage(CompilerLanguage language)
{
    m_compile.SetLanguage(language);
    if (m_interactions)
        m_interactions->SetLanguage(language);
}

void JavaCommands::setInteractions(InteractionsPane *pane)
{
    m_interactions = pane;
    if (!pane)
        return;
    // A new pane starts with the compile's current language, and its busy changes refresh the stop
    // command.
    pane->SetLanguage(m_compile.Language());
    pane->setBusyChanged([this] { UpdateStopCommand(); });
}

void JavaCommands::Compiled()
{
    // The classes are where the compile put them: beside the sources under the package root.
    if (m_interactions)
        m_interactions->Compiled(PlaceMainClass(m_pages.mainFile(), m_pages.mainPageLines()).root);
}

} // namespace toolchain
