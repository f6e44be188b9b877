/*
 * Runs the compiled main page through RunProgram, giving each run whose terminal is open its own
 * numbered script, pif, marker and record files, and keeps those runs' scripts in m_running. While
 * any run is open, a QFileSystemWatcher on the scripts' shared folder calls runningChanged on
 * every change there. This is how the appearing and vanishing pid records are noticed. When a
 * program ends, its error stream goes through RunErrorMessages into the pane. Stop and Running
 * work only from the pid records of the runs in m_running.
 */
#include "toolchain/RunCommand.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "toolchain/Html.h"
#include "toolchain/MainSource.h"
#include "toolchain/MessageNavigation.h"
#include "toolchain/MessagePane.h"
#include "toolchain/PagesHost.h"
#include "toolchain/RunMessages.h"
#include "toolchain/RunScript.h"
#include "toolchain/ToolchainHost.h"

#include <QFileSystemWatcher>
#include <QListWidget>

#include <algorithm>

namespace toolchain {

RunCommand::RunCommand(PagesHost &pages,
                       ToolchainHost &host,
                       MessagePane &pane,
                       MessageNavigation &navigation,
                       const platform::FilePath &batchPath,
                       std::function<void()> runningChanged)
    : m_pages(pages)
    , m_host(host)
    , m_pane(pane)
    , m_navigation(navigation)
    , m_batchPath(batchPath)
    , m_pifPath(m_batchPath.withExtension(".pif"))
    , m_runningChanged(std::move(runningChanged))
{}

RunCommand::~RunCommand() = default;

bool RunCommand::ChooseAppletPage()
{
    // A reference to the stored applet page is handed to the chooser, which shows it first when
    // one is set; only acceptance is returned.
    platform::FilePath &htmlFile = m_pages.appletPage();
    THtmlForm chooser(htmlFile);
    if (!htmlFile.isEmpty())
        chooser.showHtmlFile(htmlFile);
    return chooser.exec() == QDialog::Accepted;
}

void RunCommand::Run(int programType,
                     CompilerLanguage language,
                     const std::vector<std::string> &jvmOptions,
                     std::function<void()> beforeErrors)
{
    // What the program's errors are read against, as it was run: the user may open another
    // main file while the program runs.
    const platform::FilePath mainFile = m_pages.mainFile();
    const std::vector<std::string> mainSource = m_pages.mainPageLines();
    // Finds the lowest index whose script no open run uses. With run.sh and run2.sh open, index
    // becomes 2 (run3.sh). If only run2.sh is open, index 0 (run.sh) is reused.
    int index = 0;
    while (std::find(m_running.begin(), m_running.end(), BatchPathAt(index)) != m_running.end())
        ++index;
    const platform::FilePath batchPath = BatchPathAt(index);
    const MainClassPlace place = PlaceMainClass(mainFile, mainSource);
    RunRequest request;
    request.BinDir = m_host.binDir();
    request.CurrentFile = mainFile;
    // An application in a package runs from its package root; an applet's page is beside it.
    request.CurrentDir = programType == 0 ? m_pages.mainFolder() : place.root;
    request.Package = place.packageName;
    request.HtmlFile = m_pages.appletPage();
    request.BatchPath = batchPath;
    // Only the first index uses the member files; index 1 gets run2.pif beside its script and the
    // marker "~ret2.tmp".
    request.PifPath = index == 0 ? m_pifPath : batchPath.withExtension(".pif");
    request.RetFile = index == 0 ? m_retFile : "~ret" + std::to_string(index + 1) + ".tmp";
    request.ProgramType = programType;
    // The language's options come first, and the caller's (the debugger's) follow them.
    request.JvmOptions = LanguageJvmOptions(language);
    request.JvmOptions.insert(request.JvmOptions.end(), jvmOptions.begin(), jvmOptions.end());

    // Created once and kept; the connection's context is the watcher itself, so it goes with it.
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(),
                         &QFileSystemWatcher::directoryChanged,
                         m_watcher.get(),
                         [this] { m_runningChanged(); });
    }
    // All scripts share m_batchPath's folder (BatchPathAt keeps it), so the folder is watched only
    // once, from the first open run.
    if (m_running.empty())
        m_watcher->addPath(m_batchPath.folder().toQt());
    m_running.push_back(batchPath);
    bool closed = false;
    // Called by RunProgram when the terminal has closed, and again after it returns or throws; the
    // flag makes only the first call count. Taking the script out of m_running frees its index,
    // and the last one out stops the watching.
    const auto close = [this, &closed, batchPath] {
        if (closed)
            return;
        closed = true;
        m_running.erase(std::find(m_running.begin(), m_running.end(), batchPath));
        if (m_running.empty())
            m_watcher->removePaths(m_watcher->directories());
        m_runningChanged();
    };
    // The program's errors come into the pane as soon as it has ended, while its terminal still
    // shows the pause.
    const auto ended = [this, mainFile, mainSource, beforeErrors](const std::string &errors) {
        // Called even when there are no errors, since the program's end changes Running().
        m_runningChanged();
        if (errors.empty())
            return;
        if (beforeErrors)
            beforeErrors();
        ShowRunErrors(
            RunErrorMessages(errors, mainFile, mainSource, [](const platform::FilePath &file) {
                return platform::paths::fileExists(file);
            }));
    };
    // RunProgram can throw (for instance when the script cannot be written). The run is then still
    // taken out of m_running before the exception goes on.
    try {
        RunProgram(m_host.dialogOwner(), request, ended, close);
    } catch (...) {
        close();
        throw;
    }
    close();
}

void RunCommand::ShowRunErrors(const std::vector<Message> &messages)
{
    if (messages.empty())
        return;
    QListWidget &list = m_pane.list();
    // The index the first appended message will get. Example: with 3 rows already there, first is
    // 3.
    const int first = list.count();
    m_pane.append(messages);
    m_pane.showPane();
    const int row = m_pane.firstLeading(first);
    // A negative row means none of the new messages leads anywhere: the first new one is selected,
    // and nothing is opened.
    list.setCurrentRow(row < 0 ? first : row);
    if (row >= 0)
        m_navigation.GoTo(*m_pane.message(row));
}

// Example: with m_batchPath run.sh, index 0 gives run.sh, and index 2 gives run3.sh in the same
// folder.
platform::FilePath RunCommand::BatchPathAt(int index) const
{
    if (index == 0)
        return m_batchPath;
    return m_batchPath.folder()
           / (m_batchPath.fileName().withExtension("").native() + std::to_string(index + 1) + ".sh");
}

void RunCommand::Stop()
{
    for (const platform::FilePath &batchPath : m_running) {
        std::string record;
        // A run whose record cannot be read is skipped, as is one whose text does not parse. The
        // limit is 4096 bytes.
        if (platform::files::readContent(PidFilePath(batchPath), record, 4096))
            continue;
        if (const auto program = ReadPidFileText(record))
            platform::process::stopProgram(*program);
    }
}

bool RunCommand::Running() const
{
    // A record appears, whole, when a program starts and goes when it has ended.
    for (const platform::FilePath &batchPath : m_running) {
        // True as soon as any open run's record exists.
        if (platform::paths::fileExists(PidFilePath(batchPath)))
            return true;
    }
    return false;
}

void RunCommand::DeleteRunFiles()
{
    // Only the first run's files are named here; the host pumps messages between the deletions.
    toolchain::DeleteRunFiles({m_batchPath, m_pifPath, m_pages.mainFolder() / m_retFile},
                              [this] { m_host.processMessages(); });
}

} // namespace toolchain
