/*
 * Compiles the main page for the editor: it clears the pane and the error marks, opens a new
 * status window, saves the page, and passes the file to CompileSource, together with the warm
 * server when warm compiles are on. The result comes back through the same objects: errors become
 * the navigation's marks and target, every message goes to the pane, and the status window is then
 * either finished or hidden. WarmUp, CheckSource and CompileMainPage each create the warm server
 * if it does not yet exist, and only SetWarmCompile(false) drops it. ShowServerState keeps the
 * status bar in step with whether that server is down.
 */
#include "toolchain/CompileCommand.h"

#include "platform/Paths.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompileServer.h"
#include "toolchain/JdkRelease.h"
#include "toolchain/MainSource.h"
#include "toolchain/MessageNavigation.h"
#include "toolchain/MessagePane.h"
#include "toolchain/PagesHost.h"
#include "toolchain/ToolchainHost.h"

#include <QListWidget>

namespace toolchain {

CompileCommand::CompileCommand(PagesHost &pages,
                               ToolchainHost &host,
                               MessagePane &pane,
                               MessageNavigation &navigation)
    : m_pages(pages)
    , m_host(host)
    , m_pane(pane)
    , m_navigation(navigation)
{}

CompileCommand::~CompileCommand() = default;

void CompileCommand::SetWarmCompile(bool on)
{
    m_warmCompile = on;
    // Turning warm compiles back on starts nothing; m_server stays empty until WarmUp, CheckSource
    // or a compile creates it again.
    if (!on && m_server) {
        m_server->Stop(); // a check under way is told it ends
        m_server.reset();
    }
}

void CompileCommand::ShowServerState()
{
    // The flag below records whether this code put the javac-direct text in the status bar, so the
    // bar is cleared only when that text is there and not when something else wrote to it.
    const bool down = m_warmCompile && m_server && m_server->Down();
    if (down)
        m_host.setStatus(JavacDirectStatus());
    else if (m_serverDownShown)
        m_host.setStatus({});
    m_serverDownShown = down;
}

void CompileCommand::WarmUp()
{
    const platform::FilePath binDir = m_host.binDir();
    // These are the same three conditions as CheckSource: warm compiles on, a JDK folder set, and
    // javac present in it.
    if (!m_warmCompile || binDir.isEmpty() || !platform::paths::fileExists(JavacPath(binDir)))
        return;
    if (!m_server)
        m_server = std::make_unique<CompileServer>();
    // The JVM options are part of the server's identity, so setting them before Start makes a
    // language change replace a running server.
    m_server->SetJvmOptions(LanguageJvmOptions(m_language));
    m_server->Start(binDir);
}

CompileServer::CheckStart CompileCommand::CheckSource(const std::vector<std::string> &arguments,
                                                      const platform::FilePath &file,
                                                      const std::string &text,
                                                      CompileServer::CheckDone done)
{
    const platform::FilePath binDir = m_host.binDir();
    if (!m_warmCompile || binDir.isEmpty() || !platform::paths::fileExists(JavacPath(binDir)))
        return CompileServer::CheckStart::Unavailable;
    if (!m_server)
        m_server = std::make_unique<CompileServer>();
    m_server->SetJvmOptions(LanguageJvmOptions(m_language));
    return m_server->Check(binDir, arguments, file, text, std::move(done));
}

bool CompileCommand::CompileMainPage(bool quiet, const std::vector<std::string> &options)
{
    const platform::FilePath currentFile = m_pages.mainFile();
    m_pane.clear();
    m_navigation.ClearErrors();
    m_pages.clearSelection();

    // Each compile has a window of its own.
    m_status = std::make_unique<TCompileForm>(m_host.dialogOwner());
    // m_status keeps ownership; the raw pointer stays valid for this call because nothing below
    // replaces m_status.
    TCompileForm *status = m_status.get();
    status->start(status->shortenedPath(currentFile));
    status->show();
    // Lets the window paint before the save and the compile block this thread.
    m_host.processMessages();

    try {
        m_pages.saveMainPage();
    } catch (...) {
        m_status.reset(); // nothing was compiled: the window must not wait for an OK
        throw;
    }

    // Created here as well, so the first compile with warm compiles on uses the server even if
    // WarmUp never ran; CompileSource falls back to javac when the server does not answer.
    if (m_warmCompile && !m_server)
        m_server = std::make_unique<CompileServer>();
    const CompileResult result
        = CompileSource(m_host.binDir(),
                        currentFile,
                        m_warmCompile ? m_server.get() : nullptr,
                        PlaceMainClass(currentFile, m_pages.mainPageLines()).root,
                        m_language,
                        options);
    // This first call reflects whether the server answered this compile.
    ShowServerState();
    // firstError is -1 when no error has a position, and the target is then an empty Message.
    m_navigation.SetTarget(result.firstError >= 0 ? result.messages[std::size_t(result.firstError)]
                                                  : Message());

    // The pane shows what javac said: its errors, or the warnings of a compile that succeeded.
    // Only an error is moved to; warnings leave the editor and the pane's selection alone.
    std::vector<Message> errors;
    for (const Message &message : result.messages) {
        if (message.kind == Message::Kind::Error)
            errors.push_back(message);
    }
    m_navigation.MarkErrors(std::move(errors));

    // A failed compile can have no messages at all; the pane is still shown for it.
    if (result.hasErrors || !result.messages.empty()) {
        m_pane.append(result.messages);
        // A compact source with a JDK before 25: javac's words do not say what is missing.
        if (const auto note = CompactSourceNote(m_host.binDir(), m_pages.mainPageLines());
            note && result.hasErrors) {
            Message line;
            line.text = *note;
            line.head = true;
            line.kind = Message::Kind::Note;
            m_pane.append({line});
        }
        m_pane.showPane();
        if (result.hasErrors)
            GoToFirstError();
    } else {
        m_pane.list().hide();
    }

    // A quiet, successful compile leaves no window to dismiss; every other case waits for OK.
    if (quiet && !result.hasErrors)
        status->hide();
    else
        status->finish(result.hasErrors ? CompileErrorsText() : CompileDoneText());
    // Last: moving to an error may have changed the status bar.
    ShowServerState();
    m_host.processMessages();
    return !result.hasErrors;
}

void CompileCommand::GoToFirstError()
{
    // A negative index means the pane holds no error.
    const int first = m_pane.firstLeading(Message::Kind::Error);
    if (first < 0)
        return;
    m_pane.list().setCurrentRow(first);
    m_navigation.GoTo(*m_pane.message(first));
}

} // namespace toolchain
