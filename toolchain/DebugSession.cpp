/*
 * Connects a Debugger to the window's pages, panes and message pane. Begin makes a fresh Debugger,
 * wires its signals, starts it, and then sends the breakpoints of every page. OnStopped shows a
 * stop. Resume hides the stop's marks before the debugger runs on. m_sent mirrors what the
 * debugger was told for each file, so BreakpointsChanged sends only the difference. A breakpoint
 * that the debugger bound to a later line keeps its original line while its dot moves. m_active
 * covers one run, from Begin until Finish, OnEnded or OnFailed, and ClearStop wipes the stop's
 * marks at each of these.
 */
#include "toolchain/DebugSession.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "toolchain/DebugPanes.h"
#include "toolchain/MessagePane.h"
#include "toolchain/PagesHost.h"
#include "toolchain/RunMessages.h"
#include "toolchain/ToolchainHost.h"

#include <QListWidget>

#include <algorithm>

namespace toolchain {

namespace {

// Turns the debugger's UTF-8 into the platform's encoding through Qt, so it can be joined with the
// status text's other pieces.
std::string cp932(const std::string &utf8)
{
    return platform::fromQt(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::string fileName(const std::string &path)
{
    // When there is no '/', npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

DebugSession::DebugSession(PagesHost &pages,
                           ToolchainHost &host,
                           MessagePane &pane,
                           Debugger::Launcher launcher)
    : m_pages(pages)
    , m_host(host)
    , m_pane(pane)
    , m_launcher(std::move(launcher))
{}

DebugSession::~DebugSession() = default;

void DebugSession::setPanes(TDebugPanes *panes)
{
    m_panes = panes;
    if (!panes)
        return;
    // Choosing a frame marks its line on its page at once. It also asks for the frame's variables,
    // which come back through Variables to showVariables.
    connect(panes, &TDebugPanes::frameChosen, this, [this](int frame) {
        for (const DebugFrame &f : m_frames) {
            if (f.index == frame)
                ShowFrame(f);
        }
        if (m_debugger)
            m_debugger->RequestVariables(frame);
    });
    connect(panes, &TDebugPanes::childrenWanted, this, [this](const std::string &id) {
        if (m_debugger)
            m_debugger->RequestChildren(id);
    });
}

std::string DebugSession::PathUnder(const platform::FilePath &root, const platform::FilePath &file)
{
    const std::string &folder = root.native();
    const std::string &path = file.native();
    // For root "/home/u/src", the file "/home/u/src/pkg/A.java" gives "pkg/A.java". The file
    // "/home/u/srcx/A.java" fails because the character after the prefix is 'x' and not '/'. The
    // file equal to root itself also fails the size test.
    if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder)
        || (folder.back() != '/' && path[folder.size()] != '/'))
        return {};
    return path.substr(folder.back() == '/' ? folder.size() : folder.size() + 1);
}

std::string DebugSession::ExceptionTrace(const DebugStop &stop)
{
    // Writes the first line as java prints it, with ": message" only when there is one. Then comes
    // one "\tat" line for each frame, in the stop's order.
    std::string trace = "Exception in thread \"" + stop.thread + "\" " + stop.exceptionClass;
    if (!stop.exceptionMessage.empty())
        trace += ": " + stop.exceptionMessage;
    trace += '\n';
    for (const DebugFrame &frame : stop.frames) {
        trace += "\tat " + frame.className + "." + frame.method + "(" + fileName(frame.path) + ":"
                 + std::to_string(frame.line) + ")\n";
    }
    return trace;
}

std::string DebugSession::StopStatus(const DebugStop &stop)
{
    const std::string where = " : " + cp932(fileName(stop.path)) + " " + std::to_string(stop.line)
                              + " 行目"_sj;
    switch (stop.reason) {
    case StopReason::Exception:
        return "例外 "_sj + cp932(stop.exceptionClass) + " で止まっています"_sj + where;
    case StopReason::Step:
        return "ステップ実行で止まっています"_sj + where;
    case StopReason::Breakpoint:
        // Breakpoint falls out of the switch to the final return, so every path returns text.
        break;
    }
    return "ブレークポイントで止まっています"_sj + where;
}

std::optional<std::vector<std::string>> DebugSession::Begin(const platform::FilePath &root)
{
    if (m_debugger) {
        // Disconnecting first means the old debugger's late signals no longer reach this session.
        m_debugger->disconnect(this);
        m_debugger.release()->deleteLater(); // perhaps in a handler of its own signals
    }
    // The new debugger knows no breakpoints yet, so m_sent starts empty, and every file's
    // breakpoints are sent again below.
    ClearStop();
    m_root = root;
    m_sent.clear();
    m_showedException = false;
    m_debugger = std::make_unique<Debugger>(m_launcher);
    Debugger *debugger = m_debugger.get();
    connect(debugger, &Debugger::Stopped, this, &DebugSession::OnStopped);
    connect(debugger, &Debugger::Ended, this, &DebugSession::OnEnded);
    connect(debugger, &Debugger::Failed, this, &DebugSession::OnFailed);
    connect(debugger, &Debugger::Running, this, &DebugSession::stateChanged);
    connect(debugger,
            &Debugger::Variables,
            this,
            [this](int frame, const std::vector<DebugVariable> &variables) {
                if (m_panes)
                    m_panes->showVariables(frame, variables);
            });
    connect(debugger,
            &Debugger::Children,
            this,
            [this](const std::string &id, const std::vector<DebugVariable> &children) {
                if (m_panes)
                    m_panes->showChildren(id, children);
            });
    connect(debugger,
            &Debugger::BreakpointBound,
            this,
            [this](const std::string &path, int line, int at) {
                // at <= 0 means the breakpoint is bound to no line. When at equals line, the dot
                // is already in place.
                if (at <= 0 || at == line)
                    return;
                // The dot goes where the program's code is. The debugger keeps the breakpoint
                // as it was set: set again, it would miss the line while the program runs on.
                const auto sent = std::find_if(m_sent.begin(), m_sent.end(), [&](const Sent &s) {
                    return s.path == path && s.line == line;
                });
                // A breakpoint that was never sent, or one whose dot is already there, needs no
                // move.
                if (sent == m_sent.end() || sent->at == at)
                    return;
                sent->at = at;
                m_pages.moveBreakpoint(m_root / path, line, at);
            });

    // Start waits in a local event loop for the helper's greeting. A failure there reaches
    // OnFailed, which tells the user, so here only the state is put back.
    m_active = true;
    const auto options = debugger->Start(m_host.binDir());
    if (!options) {
        m_active = false;
        Q_EMIT stateChanged();
        return std::nullopt;
    }
    // Breakpoints go out only after Start succeeds, because the debugger sends only to a running
    // helper.
    for (const PagesHost::FileBreakpoints &file : m_pages.breakpoints())
        BreakpointsChanged(file.file, file.lines);
    Q_EMIT stateChanged();
    return options;
}

void DebugSession::Finish()
{
    // Stop is asked for only while the debugger can still act. After Ended or Failed there is
    // nothing left to stop.
    if (m_debugger && m_debugger->state() != Debugger::State::Ended
        && m_debugger->state() != Debugger::State::Failed)
        m_debugger->Stop();
    m_active = false;
    ClearStop();
    Q_EMIT stateChanged();
}

bool DebugSession::Active() const
{
    return m_active;
}

bool DebugSession::Suspended() const
{
    // m_active is checked as well, because the Debugger object outlives Finish.
    return m_active && m_debugger && m_debugger->state() == Debugger::State::Suspended;
}

void DebugSession::BreakpointsChanged(const platform::FilePath &file, const std::vector<int> &lines)
{
    if (!m_active || !m_debugger)
        return;
    const std::string path = PathUnder(m_root, file);
    // A file of another folder is no part of the program: its breakpoints are not given.
    if (path.empty())
        return;
    // A breakpoint is dropped when its dot line, at, is no longer set on the page, and it is
    // cleared under the line the debugger knows. For example, set at 10 and bound at 12: when 12
    // is removed, "clear path 10" is sent.
    for (auto sent = m_sent.begin(); sent != m_sent.end();) {
        if (sent->path == path && std::find(lines.begin(), lines.end(), sent->at) == lines.end()) {
            m_debugger->ClearBreakpoint(path, sent->line);
            sent = m_sent.erase(sent);
        } else {
            ++sent;
        }
    }
    for (const int line : lines) {
        // A line that a sent breakpoint's dot already holds is not sent as new. Without this, the
        // moved dot at 12 would become a second breakpoint.
        if (std::any_of(m_sent.begin(), m_sent.end(), [&](const Sent &s) {
                return s.path == path && s.at == line;
            }))
            continue;
        m_debugger->SetBreakpoint(path, line);
        // at starts equal to line until BreakpointBound moves it.
        m_sent.push_back({path, line, line});
    }
}

void DebugSession::ShowFrame(const DebugFrame &frame)
{
    m_pages.showExecutionLine(m_root / frame.path, frame.line);
}

void DebugSession::OnStopped(const DebugStop &stop)
{
    m_frames = stop.frames;
    // The mark comes from the stop's own path and line, with index 0 and no class or method.
    ShowFrame(DebugFrame{0, {}, {}, stop.path, stop.line});
    if (m_panes) {
        m_panes->setEnabled(true);
        m_panes->showStop(stop);
    }
    m_host.setStatus(StopStatus(stop));
    if (stop.reason == StopReason::Exception) {
        // Explained as a run's uncaught exception is, before the program has written its trace.
        const std::string trace = ExceptionTrace(stop);
        // The UTF-8 trace is put into the local 8-bit encoding through QString before it is read.
        const QByteArray local = QString::fromUtf8(trace.data(), qsizetype(trace.size()))
                                     .toLocal8Bit();
        const std::vector<Message> messages
            = RunErrorMessages(local.toStdString(),
                               m_pages.mainFile(),
                               m_pages.mainPageLines(),
                               [](const platform::FilePath &file) {
                                   return platform::paths::fileExists(file);
                               });
        // The message pane is replaced only when the trace yields messages. A negative
        // firstLeading falls back to row 0.
        if (!messages.empty()) {
            m_showedException = true;
            m_pane.clear();
            m_pane.append(messages);
            m_pane.showPane();
            const int row = m_pane.firstLeading(0);
            m_pane.list().setCurrentRow(row < 0 ? 0 : row);
        }
        // The stop's line is marked again after the pane's row has been chosen, so it is the last
        // line shown.
        ShowFrame(DebugFrame{0, {}, {}, stop.path, stop.line});
    }
    m_host.bringToFront();
    Q_EMIT stateChanged();
}

void DebugSession::OnEnded()
{
    m_active = false;
    ClearStop();
    Q_EMIT stateChanged();
}

void DebugSession::OnFailed(const std::string &message)
{
    m_active = false;
    ClearStop();
    // The state is emitted before the modal box, so the window's commands already show the end
    // while the box is up.
    Q_EMIT stateChanged();
    platform::messageBox(m_host.dialogOwner(),
                         message,
                         "デバッガ"_sj,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
}

void DebugSession::Resume(void (Debugger::*step)())
{
    // The member pointer picks the command. Its line mark and the disabled panes stay until the
    // next OnStopped restores them.
    if (!Suspended())
        return;
    m_pages.showExecutionLine({}, 0);
    if (m_panes)
        m_panes->setEnabled(false);
    m_host.setStatus("実行中..."_sj);
    (m_debugger.get()->*step)();
    Q_EMIT stateChanged();
}

void DebugSession::Continue()
{
    Resume(&Debugger::Continue);
}

void DebugSession::StepOver()
{
    Resume(&Debugger::StepOver);
}

void DebugSession::StepInto()
{
    Resume(&Debugger::StepInto);
}

void DebugSession::StepOut()
{
    Resume(&Debugger::StepOut);
}

void DebugSession::Stop()
{
    // The program's end arrives later through Ended, which runs OnEnded.
    if (m_debugger && m_active)
        m_debugger->Stop();
}

void DebugSession::ClearStop()
{
    m_frames.clear();
    m_pages.showExecutionLine({}, 0);
    if (m_panes)
        m_panes->clear();
}

} // namespace toolchain
