#pragma once

#include "platform/FilePath.h"
#include "toolchain/CompileCommand.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/DebugSession.h"
#include "toolchain/MessageNavigation.h"
#include "toolchain/MessagePane.h"
#include "toolchain/RunCommand.h"
#include "toolchain/SampleCheck.h"

class QLabel;
class QListWidget;
class QSplitter;

namespace toolchain {

class CompileServer;
class InteractionsPane;
class PagesHost;
class TCompileForm;
class TSampleView;
class ToolchainHost;

// Modes of GoToCompilerMessage.
enum class MessageMode { FirstError, SelectedItem };

// The Tool menu's Compile, Run, Stop and sample check, and the message pane's double-click: the
// front the window connects its commands to. Each command is a part of its own (CompileCommand,
// RunCommand, SampleCheck, MessageNavigation); the front checks what a command needs, decides
// the program type and hands on.
class JavaCommands
{
public:
    // `batchPath`: where each run writes its script, in the private temporary folder.
    // `explanation`: where the pane's selected message is explained.
    JavaCommands(PagesHost &pages,
                 QListWidget &pane,
                 QLabel &explanation,
                 QSplitter &splitter,
                 ToolchainHost &host,
                 const platform::FilePath &batchPath);
    ~JavaCommands();
    JavaCommands(const JavaCommands &) = delete;
    JavaCommands &operator=(const JavaCommands &) = delete;

    void ToolMenuCompileClick();
    void ToolMenuDoClick();
    bool CanCompile();
    void CompileAndRun(bool run);
    void GoToCompilerMessage(MessageMode mode);
    void CompileListBoxDblClick();
    // Compiles the main page as Compile does, then checks the program against its samples.
    void ToolMenuSamplesClick();
    // Asks for the time a program may run on one sample, in seconds.
    void ToolMenuSampleTimeClick();
    // Asks for the heap a program may take on one sample, in MB.
    void ToolMenuSampleHeapClick();
    // The heap (java -Xmx) a program may take on one sample, in MB.
    int SampleHeapLimit() const { return m_samples.HeapLimit(); }
    void setSampleHeapLimit(int megabytes) { m_samples.SetHeapLimit(megabytes); }
    // Milliseconds a program may run on one sample.
    int SampleTimeLimit() const { return m_samples.TimeLimit(); }
    void setSampleTimeLimit(int milliseconds) { m_samples.SetTimeLimit(milliseconds); }
    // The output a program may write on one sample, in bytes.
    void setSampleOutputLimit(std::size_t bytes) { m_samples.SetOutputLimit(bytes); }
    // The view of expected and actual output; none before the first wrong output.
    TSampleView *sampleView() { return m_samples.sampleView(); }
    void DeleteRunFiles() { m_run.DeleteRunFiles(); }
    // Ends every program a run or the samples have started that still runs, with all it started
    // (a debugged one too); the terminals stay open at their pause.
    void ToolMenuStopClick();
    // Debug run: compiles the main page as Compile does, with the local variables' names (-g),
    // and runs it as Run does, under the debugger, to its first breakpoint; returns when its
    // terminal has closed. An application only.
    void ToolMenuDebugClick();
    // The debug run's session: its stops, the commands while it stands.
    DebugSession &debug() { return m_debug; }
    // True while a program of a run, or the samples, are running (the Stop command's state).
    bool ProgramRunning() const;
    bool WarmCompile() const { return m_compile.WarmCompile(); }
    void SetWarmCompile(bool on) { m_compile.SetWarmCompile(on); }
    void WarmUp() { m_compile.WarmUp(); }
    // A check while typing, through the compile server compiles use.
    CompileServer::CheckStart CheckSource(const std::vector<std::string> &arguments,
                                          const platform::FilePath &file,
                                          const std::string &text,
                                          CompileServer::CheckDone done)
    {
        return m_compile.CheckSource(arguments, file, text, std::move(done));
    }
    // The language javac, the compile server and the programs' java speak (the system's unless
    // chosen); a server of another language is started again at the next compile.
    CompilerLanguage Language() const { return m_compile.Language(); }
    void SetLanguage(CompilerLanguage language);
    CompileServer *compileServer() { return m_compile.compileServer(); }

    // Where the last compile's first error, or the message last moved to, leads.
    const platform::FilePath &ErrorFile() const { return m_navigation.Target().file; }
    int ErrorLine() const { return m_navigation.Target().line; }
    MessagePane &pane() { return m_pane; }
    // The status window of the last compile; none before the first.
    TCompileForm *statusWindow() { return m_compile.statusWindow(); }
    const platform::FilePath &BatchPath() const { return m_run.BatchPath(); }

    // The interactions pane: a compile that succeeds gives it a new state with the program's
    // classes, Stop stops its input too, and the Stop command is enabled while one runs.
    void setInteractions(InteractionsPane *pane);

private:
    // Compile or Run, unless the samples run: the main page stored, checked, then compiled.
    void Start(bool run);
    // The program type the main page runs as: the tool bar's, unless the source plainly is the
    // other kind.
    int ProgramTypeToRun() const;
    // Says in the status bar when the program runs as another type than the tool bar's.
    void SayProgramType(int type);
    void UpdateStopCommand();
    // The main page compiled without errors: the interactions get its classes.
    void Compiled();

    PagesHost &m_pages;
    ToolchainHost &m_host;
    MessagePane m_pane;
    MessageNavigation m_navigation;
    CompileCommand m_compile;
    RunCommand m_run;
    SampleCheck m_samples;
    DebugSession m_debug;
    bool m_stopEnabled = false;
    InteractionsPane *m_interactions = nullptr;
};

} // namespace toolchain
