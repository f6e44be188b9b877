#pragma once

#include "documents/Pages.h"
#include "platform/FilePath.h"
#include "platform/Process.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/MessagePane.h"
#include "toolchain/Samples.h"

#include <memory>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QSplitter;

namespace documents {
class FileCommands;
class Pages;
} // namespace documents

namespace toolchain {

class CompileServer;
class TCompileForm;
class TSampleView;
class ToolchainHost;

// Modes of GoToCompilerMessage.
enum class MessageMode { FirstError, SelectedItem };

struct PaneMessage;

// The Tool menu's Compile, Run and Stop: the main page saved and compiled with javac (with the
// classes in the files beside it), its messages in the pane, moving to a message's file and line,
// the program run in a terminal, its errors in the pane after the run, and ending a program that
// runs.
class JavaCommands
{
public:
    // `batchPath`: where each run writes its script, in the private temporary folder.
    // `explanation`: where the pane's selected message is explained.
    JavaCommands(documents::Pages &pages,
                 documents::FileCommands &files,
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
    // Reads file and line from a compiler line (the locale's bytes) into ErrorFile and ErrorLine.
    void ParseCompilerMessage(const std::string &text);
    void GoToCompilerMessage(MessageMode mode);
    void CompileListBoxDblClick();
    // Compiles the main page as Compile does, then runs the program once on each sample of its
    // samples folder (SamplesFolder) without a terminal, each within the time limit, and lists
    // the verdicts in the pane. The first wrong output is shown beside the expected one.
    void ToolMenuSamplesClick();
    // Asks for the time a program may run on one sample, in seconds.
    void ToolMenuSampleTimeClick();
    // Asks for the heap a program may take on one sample, in MB.
    void ToolMenuSampleHeapClick();
    // The heap (java -Xmx) a program may take on one sample, in MB.
    int SampleHeapLimit() const { return m_sampleHeapMegabytes; }
    void setSampleHeapLimit(int megabytes);
    // Milliseconds a program may run on one sample.
    int SampleTimeLimit() const { return m_sampleLimits.milliseconds; }
    void setSampleTimeLimit(int milliseconds);
    // The output a program may write on one sample, in bytes.
    void setSampleOutputLimit(std::size_t bytes) { m_sampleLimits.outputBytes = bytes; }
    // True while the samples are being run.
    bool SamplesRunning() const { return m_samplesRunning; }
    // The view of expected and actual output; none before the first wrong output.
    TSampleView *sampleView() { return m_sampleView.get(); }
    void DeleteRunFiles();
    // Ends every program a run has started that still runs, with all it started; the terminals
    // stay open at their pause.
    void ToolMenuStopClick();
    // True while a program of a run, or the samples, are running (the Stop command's state).
    bool ProgramRunning() const;
    // Whether compiles go through the warm compile server (on unless turned off); turning it off
    // ends the server.
    bool WarmCompile() const { return m_warmCompile; }
    void SetWarmCompile(bool on);
    // Starts the compile server for the JDK folder in the background, when compiles use it.
    void WarmUp();
    // The language javac, the compile server and the programs' java speak (the system's unless
    // chosen); a server of another language is started again at the next compile.
    CompilerLanguage Language() const { return m_language; }
    void SetLanguage(CompilerLanguage language) { m_language = language; }
    // The warm compile server; none before the first compile that used it.
    CompileServer *compileServer() { return m_server.get(); }

    const platform::FilePath &ErrorFile() const { return m_errorFile; }
    int ErrorLine() const { return m_errorLine; }
    MessagePane &pane() { return m_pane; }
    // The status window of the last compile; none before the first.
    TCompileForm *statusWindow() { return m_status.get(); }
    const platform::FilePath &BatchPath() const { return m_batchPath; }

private:
    // The program type the main page runs as: the tool bar's, unless the source plainly is the
    // other kind.
    int ProgramTypeToRun() const;
    // Says in the status bar when the program runs as another type than the tool bar's.
    void SayProgramType(int type);
    // Saves and compiles the main page; false when javac reported errors. `quiet`: a compile
    // that succeeds closes its status window (a run follows).
    bool CompileMainPage(bool quiet);
    void RunSamples(const std::vector<Sample> &samples);
    void ShowSampleOutput(int index);
    // Shows the pane at its height after a compile or a run; its items are there.
    void ShowPane();
    void ShowRunErrors(const std::vector<PaneMessage> &messages);
    // Selects the line in the file's page, opening the file when no page holds it.
    void GoToPosition();
    void UpdateStopCommand();
    // Says in the status bar while compiles go to javac because the warm server is down.
    void ShowServerState();
    // The script of the run numbered `index` (0 the first) among those whose terminals are open.
    platform::FilePath BatchPathAt(int index) const;

    documents::Pages &m_pages;
    documents::FileCommands &m_files;
    MessagePane m_pane;
    QSplitter &m_splitter;
    ToolchainHost &m_host;
    std::unique_ptr<TCompileForm> m_status;
    platform::FilePath m_errorFile;
    int m_errorLine = -1;
    // The last compile's errors, marked on the pages of their files.
    std::vector<documents::Pages::ErrorMark> m_errorMarks;
    platform::FilePath m_batchPath;     // the run script in the private temporary folder
    platform::FilePath m_pifPath;       // a file of the same name that is only ever deleted
    std::string m_retFile = "~ret.tmp"; // the marker a run leaves in the source folder
    // The scripts of the runs whose terminals are open: a Run started while another run's
    // terminal is open gets files of its own, the first number no open run has.
    std::vector<platform::FilePath> m_running;
    std::unique_ptr<QFileSystemWatcher> m_watcher; // tells when a program starts or ends
    bool m_stopEnabled = false;
    bool m_warmCompile = true;
    CompilerLanguage m_language = CompilerLanguage::System;
    std::unique_ptr<CompileServer> m_server;
    bool m_serverDownShown = false;

    // What one sample's run gave, for its view.
    struct SampleOutcome
    {
        Sample sample;
        OutputExcerpt expected;
        OutputExcerpt actual;
        Difference difference;
    };
    std::vector<SampleOutcome> m_sampleOutcomes;
    platform::process::RunLimits m_sampleLimits;
    int m_sampleHeapMegabytes = 256;
    platform::process::ProcessIds m_sampleProgram; // the program running on a sample
    bool m_samplesRunning = false;
    bool m_samplesStopped = false;
    std::unique_ptr<TSampleView> m_sampleView;
};

} // namespace toolchain
