#pragma once

#include "documents/Pages.h"
#include "platform/FilePath.h"
#include "toolchain/MessagePane.h"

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
    void DeleteRunFiles();
    // Ends every program a run has started that still runs, with all it started; the terminals
    // stay open at their pause.
    void ToolMenuStopClick();
    // True while a program of a run is running (the Stop command's state).
    bool ProgramRunning() const;
    // Whether compiles go through the warm compile server (on unless turned off); turning it off
    // ends the server.
    bool WarmCompile() const { return m_warmCompile; }
    void SetWarmCompile(bool on);
    // Starts the compile server for the JDK folder in the background, when compiles use it.
    void WarmUp();
    // The warm compile server; none before the first compile that used it.
    CompileServer *compileServer() { return m_server.get(); }

    const platform::FilePath &ErrorFile() const { return m_errorFile; }
    int ErrorLine() const { return m_errorLine; }
    MessagePane &pane() { return m_pane; }
    // The status window of the last compile; none before the first.
    TCompileForm *statusWindow() { return m_status.get(); }
    const platform::FilePath &BatchPath() const { return m_batchPath; }

private:
    // Shows the pane at its height after a compile or a run; its items are there.
    void ShowPane();
    void ShowRunErrors(const std::vector<PaneMessage> &messages);
    // Selects the line in the file's page, opening the file when no page holds it.
    void GoToPosition();
    void UpdateStopCommand();
    // The script of a run started while `depth` runs wait already.
    platform::FilePath BatchPathAt(int depth) const;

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
    // The record files of the runs waiting for their terminal, outermost first: a Run started
    // during another run's wait gets files of its own.
    std::vector<platform::FilePath> m_running;
    std::unique_ptr<QFileSystemWatcher> m_watcher; // tells when a program starts or ends
    bool m_stopEnabled = false;
    bool m_warmCompile = true;
    std::unique_ptr<CompileServer> m_server;
};

} // namespace toolchain
