#pragma once

#include "platform/FilePath.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/Message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileSystemWatcher;

namespace toolchain {

class MessageNavigation;
class MessagePane;
class PagesHost;
class ToolchainHost;

// Running the compiled main page in a terminal, each run with its own script and files, the
// program's errors into the pane as soon as it has ended, and ending the programs that run.
class RunCommand
{
public:
    // `batchPath`: where the first run writes its script, in the private temporary folder.
    // `runningChanged`: called whenever a program of a run may have started or ended.
    RunCommand(PagesHost &pages,
               ToolchainHost &host,
               MessagePane &pane,
               MessageNavigation &navigation,
               const platform::FilePath &batchPath,
               std::function<void()> runningChanged);
    ~RunCommand();
    RunCommand(const RunCommand &) = delete;
    RunCommand &operator=(const RunCommand &) = delete;

    // Asks which HTML page shows the applet; false when the user cancelled.
    bool ChooseAppletPage();
    // Runs the main page, compiled, as `programType` (0 applet) with java speaking `language`
    // and taking `jvmOptions` too (the debugger's); returns when its terminal has closed.
    // `beforeErrors`: called before the program's errors come into the pane.
    void Run(int programType,
             CompilerLanguage language,
             const std::vector<std::string> &jvmOptions = {},
             std::function<void()> beforeErrors = {});
    // Ends every program a run has started that still runs, with all it started; the terminals
    // stay open at their pause.
    void Stop();
    // True while a program of a run is running.
    bool Running() const;
    void DeleteRunFiles();
    const platform::FilePath &BatchPath() const { return m_batchPath; }

private:
    // The program's messages after the pane's; the first that leads somewhere is moved to.
    void ShowRunErrors(const std::vector<Message> &messages);
    // The script of the run numbered `index` (0 the first) among those whose terminals are open.
    platform::FilePath BatchPathAt(int index) const;

    PagesHost &m_pages;
    ToolchainHost &m_host;
    MessagePane &m_pane;
    MessageNavigation &m_navigation;
    platform::FilePath m_batchPath;     // the run script in the private temporary folder
    platform::FilePath m_pifPath;       // a file of the same name that is only ever deleted
    std::string m_retFile = "~ret.tmp"; // the marker a run leaves in the source folder
    std::function<void()> m_runningChanged;
    // The scripts of the runs whose terminals are open: a Run started while another run's
    // terminal is open gets files of its own, the first number no open run has.
    std::vector<platform::FilePath> m_running;
    std::unique_ptr<QFileSystemWatcher> m_watcher; // tells when a program starts or ends
};

} // namespace toolchain
