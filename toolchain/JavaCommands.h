#pragma once

#include "documents/Pages.h"
#include "platform/FilePath.h"
#include "toolchain/MessagePane.h"

#include <memory>
#include <string>

class QListWidget;
class QSplitter;

namespace documents {
class FileCommands;
class Pages;
} // namespace documents

namespace toolchain {

class TCompileForm;
class ToolchainHost;

// Modes of GoToCompilerMessage.
enum class MessageMode { FirstError, SelectedItem };

// The Tool menu's Compile and Run: the main page saved and compiled with javac, its messages in
// the pane, moving to a message's file and line, and the program run in a terminal.
class JavaCommands
{
public:
    // `batchPath`: where each run writes its script, in the private temporary folder.
    JavaCommands(documents::Pages &pages,
                 documents::FileCommands &files,
                 QListWidget &pane,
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

    const platform::FilePath &ErrorFile() const { return m_errorFile; }
    int ErrorLine() const { return m_errorLine; }
    MessagePane &pane() { return m_pane; }
    // The status window of the last compile; none before the first.
    TCompileForm *statusWindow() { return m_status.get(); }
    const platform::FilePath &BatchPath() const { return m_batchPath; }

private:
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
};

} // namespace toolchain
