#pragma once

#include "platform/FilePath.h"
#include "toolchain/Debugger.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolchain {

class MessagePane;
class PagesHost;
class TDebugPanes;
class ToolchainHost;

// A program's debug run seen from the window: the breakpoints of the pages given to the
// debugger, a stop shown (its line marked on its page, opened when needed, the window brought
// up, its variables and call stack in the panes, an uncaught exception explained in the message
// pane), and the commands while it stands.
class DebugSession : public QObject
{
    Q_OBJECT

public:
    DebugSession(PagesHost &pages,
                 ToolchainHost &host,
                 MessagePane &pane,
                 Debugger::Launcher launcher = Debugger::DefaultLaunch);
    ~DebugSession() override;

    // The panes the stops are shown in; none: they are not shown.
    void setPanes(TDebugPanes *panes);

    // Starts the debugger for a program whose classes are under `root` (the main class's package
    // root) and gives it every breakpoint of a file under it. The options for the program's java;
    // none when the debugger could not start (the user was told).
    std::optional<std::vector<std::string>> Begin(const platform::FilePath &root);
    // The program's terminal has closed: whatever is left of the session goes.
    void Finish();

    // True from Begin() until the program has ended or the debugger failed.
    bool Active() const;
    // True while the program stands at a stop.
    bool Suspended() const;
    // The debugger helper's process id; 0 when none runs.
    long HelperPid() const { return m_debugger ? m_debugger->Pid() : 0; }
    // True once a stop of this run's program showed an uncaught exception in the message pane.
    bool ShowedException() const { return m_showedException; }

    // While Suspended(): runs on, or steps.
    void Continue();
    void StepOver();
    void StepInto();
    void StepOut();
    // Ends the debugged program.
    void Stop();
    // The user set or cleared a breakpoint of `file` (1-based lines now set there).
    void BreakpointsChanged(const platform::FilePath &file, const std::vector<int> &lines);

    // A breakpoint's path as the debugger names it: `file`'s path from `root` with "/"; empty
    // when `file` is not under `root`.
    static std::string PathUnder(const platform::FilePath &root, const platform::FilePath &file);
    // The stack trace java would write for an uncaught exception at `stop` (UTF-8).
    static std::string ExceptionTrace(const DebugStop &stop);
    // The status bar's text for a stop (CP932).
    static std::string StopStatus(const DebugStop &stop);

Q_SIGNALS:
    // The state changed: the commands that can act, the panes shown.
    void stateChanged();

private:
    void OnStopped(const DebugStop &stop);
    void OnEnded();
    void OnFailed(const std::string &message);
    void ShowFrame(const DebugFrame &frame);
    void Resume(void (Debugger::*step)());
    void ClearStop();

    PagesHost &m_pages;
    ToolchainHost &m_host;
    MessagePane &m_pane;
    Debugger::Launcher m_launcher;
    QPointer<TDebugPanes> m_panes;
    std::unique_ptr<Debugger> m_debugger;
    platform::FilePath m_root;
    // A breakpoint given to the debugger: the line it was set at, and the line with code it is
    // at (its dot), which may be a later one.
    struct Sent
    {
        std::string path;
        int line = 0;
        int at = 0;
    };
    // So that a change sends only the difference.
    std::vector<Sent> m_sent;
    std::vector<DebugFrame> m_frames; // of the stop the program stands at
    bool m_active = false;
    bool m_showedException = false;
};

} // namespace toolchain
