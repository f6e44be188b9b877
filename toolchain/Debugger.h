#pragma once

#include "platform/FilePath.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QProcess;

// The debugger: a learner's program stopped at a line, stepped through, its variables read, by
// Quorva's debugger helper (java/debugger) on the JDK's debugging interface.
//
// The helper runs on the JDK's own java beside Quorva, its input and output pipes to Quorva. It
// listens on a port of the loopback address the system picks; the program's java, given the
// option JvmOptions() names, connects to it when it starts and waits, suspended, until the
// helper has set the breakpoints. Nothing can attach to the program itself, and the program's
// terminal shows nothing of the debugger.
//
// Lines between them are UTF-8 text, fields separated by tabs, a backslash, tab, line feed or
// carriage return inside a field written \\ \t \n \r:
//   to the helper    break <path> <line>, clear <path> <line>, continue, over, into, out,
//                    stack, vars <frame>, expand <id>, stop; each answered, in order, by data
//                    lines and then "ok" or "error <text>"
//   from the helper  hello 1 <jvm option>; running; bound <path> <line> <at>;
//                    stopped <reason> <path> <line> <thread> <exception class> <message>, its
//                    "frame" lines, frame 0's "var" lines and "done"; ended; fault <text>
//   data lines       frame <index> <class> <method> <path> <line>,
//                    var <name> <type> <value> <changed 0|1> <id>
// (the whole contract is at the top of java/debugger/QuorvaDebugger.java).
//
// Paths are a source file's path from its package root with "/" ("app/Main.java"), the file
// system's bytes (javac takes only UTF-8 names). Names and values are UTF-8.
namespace toolchain {

// How the helper is started for a JDK.
struct DebuggerLaunch
{
    platform::FilePath program;
    std::vector<std::string> arguments;
};

// One variable, or one thing inside a value: a field, an element, a map's entry (named by its
// key).
struct DebugVariable
{
    std::string name;     // "count", "this.name", "Counter.total", "[0]", "\"apple\""
    std::string type;     // "int", "String", "int[3]", "ArrayList"
    std::string value;    // as Java writes it: 3, "text", 'c', null, {1, 2, 3}, size = 2
    bool changed = false; // differs from the last stop, or new in a method that was there
    std::string id;       // names what is inside, for Expand(); empty: nothing is

    bool operator==(const DebugVariable &) const = default;
};

// A method on the stack, of the program's own classes.
struct DebugFrame
{
    int index = 0; // for Variables()
    std::string className;
    std::string method;
    std::string path;
    int line = 0;
};

enum class StopReason { Breakpoint, Step, Exception };

// Where and why the program stopped, with what is shown first.
struct DebugStop
{
    StopReason reason = StopReason::Breakpoint;
    std::string path; // of the innermost method of the program's own
    int line = 0;
    std::string thread;
    std::string exceptionClass; // for an uncaught exception: its class, as java.lang.Foo
    std::string exceptionMessage;
    std::vector<DebugFrame> frames;       // innermost first
    std::vector<DebugVariable> variables; // of frames[0]
};

// The helper and the program it debugs. Commands return at once; what they bring arrives as
// signals from the event loop. One program per Debugger: once it has ended, Start() again for the
// next, though not from a handler of its own signals (nor delete it there but by deleteLater()).
class Debugger : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,      // no helper
        Waiting,   // the helper waits for the program to connect
        Running,   // the program runs
        Suspended, // the program stands at a stop
        Ended,     // the program ended (or was stopped); the helper has gone or goes
        Failed     // the helper died or could not start
    };

    // The launch for the JDK in `binDir`; none when it cannot run the helper.
    using Launcher = std::function<std::optional<DebuggerLaunch>(const platform::FilePath &binDir)>;

    // The JDK's own java with the helper's jar from the helper folder (and, for a JDK 8, its
    // tools.jar, where the debugging interface is); none when the jar is not there.
    static std::optional<DebuggerLaunch> DefaultLaunch(const platform::FilePath &binDir);

    explicit Debugger(Launcher launcher = DefaultLaunch, QObject *parent = nullptr);
    ~Debugger() override; // ends the helper, and with it the program's debugging (not the program)

    // Starts the helper for the JDK in `binDir` and waits until it listens (windows repaint, user
    // input waits), at most `limit`. Then the options for the program's java before its class;
    // none when the helper could not start, and Failed() was emitted.
    std::optional<std::vector<std::string>> Start(
        const platform::FilePath &binDir,
        std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Breakpoints, at any time from Start(): before the program connects, while it runs or
    // stands. A line with no code moves to the next that has some (BreakpointBound says where);
    // a file that is no part of the program keeps its breakpoint unused, with no error.
    void SetBreakpoint(const std::string &path, int line);
    void ClearBreakpoint(const std::string &path, int line);

    // While Suspended: runs on, to the next stop or the end.
    void Continue();
    void StepOver();
    void StepInto(); // into the program's own methods only, never the JDK's
    void StepOut();
    // While Suspended: asks for a frame's variables (Variables()) or what is inside a value
    // (Children()); a later step makes a pending answer an error.
    void RequestVariables(int frame);
    void RequestChildren(const std::string &id);

    // Ends the program (if it connected) and the helper. A program that runs under Quorva's
    // launcher is ended with everything it started by the launcher's Stop; this ends the JVM
    // that the helper sees. Returns at once; Ended() follows.
    void Stop();

    State state() const { return m_state; }
    // The process id of the helper; 0 when none runs.
    long Pid() const;

Q_SIGNALS:
    void Running();
    void BreakpointBound(const std::string &path, int line, int actualLine);
    void Stopped(const toolchain::DebugStop &stop);
    void Variables(int frame, const std::vector<toolchain::DebugVariable> &variables);
    void Children(const std::string &id, const std::vector<toolchain::DebugVariable> &children);
    // A command the helper could not carry out (the program no longer stands, a value gone).
    void CommandFailed(const std::string &command, const std::string &reason);
    void Ended();
    // The helper died, fell out of its protocol or could not start; `message` is for the
    // learner (CP932). The program, if it connected, runs on without the debugger.
    void Failed(const std::string &message);

private:
    void Send(const std::vector<std::string> &fields);
    void ReadLines();
    void HandleLine(const std::vector<std::string> &fields);
    void HelperFinished();
    void Fail(const std::string &message);
    void Step(const char *command);

    Launcher m_launcher;
    std::unique_ptr<QProcess> m_process;
    State m_state = State::Idle;
    std::string m_buffer;                 // bytes read and not yet a whole line
    std::vector<std::string> m_jvmOption; // from the greeting
    // The commands sent and not yet answered, oldest first.
    std::vector<std::vector<std::string>> m_pending;
    std::vector<DebugFrame> m_frames;       // of the reply or stop being read
    std::vector<DebugVariable> m_variables; // of the reply or stop being read
    std::optional<DebugStop> m_stop;        // a stop being read, until its "done"
};

// The message for a helper that died or could not start (CP932).
std::string DebuggerFailedText();
std::string DebuggerNotStartedText();

// A line of the protocol: fields joined by tabs, escaped; and back. The file system's bytes and
// UTF-8 pass through unchanged.
std::string DebugLine(const std::vector<std::string> &fields);
std::vector<std::string> DebugFields(std::string_view line);

} // namespace toolchain
