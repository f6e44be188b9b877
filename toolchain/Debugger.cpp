/*
 * Runs a helper Java process and talks to it in lines of tab-separated fields, which DebugLine
 * escapes and DebugFields splits. Start launches the helper and turns a local event loop until its
 * "hello" line moves the state from Idle to Waiting, or until the time limit passes. After that,
 * ReadLines cuts the output into lines and HandleLine drives the state. The "stopped", "frame" and
 * "var" lines gather until "done" emits Stopped, and each "ok" or "error" answers the oldest
 * command in m_pending. A line out of protocol, an overlong unfinished line, or the helper ending
 * without "ended" goes to Fail, which kills the helper and emits Failed.
 */
#include "toolchain/Debugger.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdlib>

namespace toolchain {

namespace {

// The version that the helper's hello must name.
constexpr std::string_view kProtocol = "1";
// A helper that writes a line longer than this without ending it is out of its protocol.
constexpr std::size_t kLongestLine = 16u << 20;

int toInt(const std::string &text)
{
    // Text that starts with no number reads as 0.
    return std::atoi(text.c_str());
}

// The field at `index`, or an empty one.
const std::string &field(const std::vector<std::string> &fields, std::size_t index)
{
    // A static empty string, so that a missing field can still be returned by reference and short
    // lines need no length checks.
    static const std::string none;
    return index < fields.size() ? fields[index] : none;
}

} // namespace

// Each character is escaped once. A tab inside a field becomes a backslash and 't', so the only
// raw tabs separate fields and the only raw newline ends the line. For example, {"vars", "2"}
// becomes "vars", a tab, "2" and a newline.
std::string DebugLine(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (const char c : fields[i]) {
            switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
            }
        }
    }
    return line + '\n';
}

std::vector<std::string> DebugFields(std::string_view line)
{
    // Starts with one empty field, so even an empty line gives fields[0]. An unknown escape keeps
    // the escaped character, and a lone backslash at the end stays as it is.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char escaped = line[++i];
            fields.back() += escaped == 't'   ? '\t'
                             : escaped == 'n' ? '\n'
                             : escaped == 'r' ? '\r'
                                              : escaped;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string DebuggerFailedText()
{
    return "デバッガが異常終了しました。     \n\nプログラムはデバッガなしで動き続けます。"_sj;
}

std::string DebuggerNotStartedText()
{
    return "デバッガを起動できませんでした。     \n\n"
           "環境設定の JDK のフォルダが正しいか確かめてください。"_sj;
}

std::optional<DebuggerLaunch> Debugger::DefaultLaunch(const platform::FilePath &binDir)
{
    const platform::FilePath jar = platform::folders::helperDir() / "quorva-debugger.jar";
    // There is no launch without the helper jar.
    if (!QFileInfo(jar.toQt()).isFile())
        return std::nullopt;
    std::string classPath = jar.native();
    // A JDK 8 keeps the debugging interface in its tools.jar; later ones in a module of their
    // own that every JDK's java has.
    for (const char *tools : {"../lib/tools.jar", "../../lib/tools.jar"}) {
        // The first tools.jar found at either depth above binDir is added to the class path with
        // the ':' separator.
        const platform::FilePath candidate = binDir / tools;
        if (QFileInfo(candidate.toQt()).isFile()) {
            classPath += ":" + candidate.native();
            break;
        }
    }
    return DebuggerLaunch{binDir / "java",
                          {"-Xms16m",
                           "-Xmx96m",
                           "-XX:+UseSerialGC",
                           "-XX:TieredStopAtLevel=1",
                           "-cp",
                           classPath,
                           "QuorvaDebugger"}};
}

Debugger::Debugger(Launcher launcher, QObject *parent)
    : QObject(parent)
    , m_launcher(std::move(launcher))
{}

Debugger::~Debugger()
{
    // Disconnecting first keeps the process's finished signal from reaching HelperFinished during
    // destruction.
    if (m_process) {
        m_process->disconnect();
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

long Debugger::Pid() const
{
    return m_process && m_process->state() != QProcess::NotRunning ? long(m_process->processId())
                                                                   : 0;
}

std::optional<std::vector<std::string>> Debugger::Start(const platform::FilePath &binDir,
                                                        std::chrono::milliseconds limit)
{
    // The old helper is killed without signals, and every piece of reading state is reset, so no
    // stop or answer of the old helper carries over.
    if (m_process) {
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }
    m_state = State::Idle;
    m_buffer.clear();
    m_jvmOption.clear();
    m_pending.clear();
    m_frames.clear();
    m_variables.clear();
    m_stop.reset();

    const std::optional<DebuggerLaunch> launch = m_launcher(binDir);
    if (!launch) {
        // Fail has already emitted Failed with the text.
        Fail(DebuggerNotStartedText());
        return std::nullopt;
    }
    m_process = std::make_unique<QProcess>();
    platform::process::prepareChild(*m_process,
                                    launch->program,
                                    launch->arguments,
                                    platform::FilePath::fromNative("/"));
    m_process->setStandardInputFile(QString()); // commands come through a pipe
    // Only standard output carries the protocol, so standard error is discarded.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &Debugger::ReadLines);
    connect(m_process.get(), &QProcess::finished, this, &Debugger::HelperFinished);
    // A helper that fails to start emits no finished signal, so it is sent to HelperFinished,
    // where the Idle state gives the not-started text.
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            HelperFinished();
    });
    m_process->start();

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // ReadLines was connected earlier, so it handles the output before the loop quits. The while
    // loop then checks the state again. Output without a complete line leaves the state at Idle,
    // and the wait goes on until the timer ends. User input is held off for the whole wait.
    connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    connect(m_process.get(), &QProcess::stateChanged, &loop, &QEventLoop::quit);
    timer.start(limit);
    while (m_state == State::Idle && timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_state != State::Waiting) {
        // Failed has already been reported by Fail.
        if (m_state == State::Idle) // silent for the whole wait
            Fail(DebuggerNotStartedText());
        return std::nullopt;
    }
    // The option is the third field of the helper's hello.
    return m_jvmOption;
}

void Debugger::Send(const std::vector<std::string> &fields)
{
    // A command written while no helper runs is dropped. It is not put in m_pending, so no answer
    // is expected for it.
    if (!m_process || m_process->state() != QProcess::Running)
        return;
    const std::string line = DebugLine(fields);
    // Answers come in the order commands were sent, so each "ok" or "error" belongs to the front
    // of m_pending.
    m_pending.push_back(fields);
    m_process->write(line.data(), qint64(line.size()));
    // Into the pipe now, not at the next turn of the event loop: a caller that then waits for
    // the program (its end after Stop) may not turn it.
    m_process->waitForBytesWritten(1000);
}

void Debugger::SetBreakpoint(const std::string &path, int line)
{
    Send({"break", path, std::to_string(line)});
}

void Debugger::ClearBreakpoint(const std::string &path, int line)
{
    Send({"clear", path, std::to_string(line)});
}

void Debugger::Step(const char *command)
{
    if (m_state != State::Suspended)
        return;
    // The state turns to Running at once, so a second step sent before the helper replies is
    // ignored.
    m_state = State::Running;
    Send({command});
}

void Debugger::Continue()
{
    Step("continue");
}

void Debugger::StepOver()
{
    Step("over");
}

void Debugger::StepInto()
{
    Step("into");
}

void Debugger::StepOut()
{
    Step("out");
}

void Debugger::RequestVariables(int frame)
{
    if (m_state == State::Suspended)
        Send({"vars", std::to_string(frame)});
}

void Debugger::RequestChildren(const std::string &id)
{
    if (m_state == State::Suspended)
        Send({"expand", id});
}

void Debugger::Stop()
{
    // Only states in which a helper is up get the command.
    if (m_state == State::Waiting || m_state == State::Running || m_state == State::Suspended)
        Send({"stop"});
}

void Debugger::ReadLines()
{
    // Each line is taken from the buffer before it is handled: a handler of a signal may send
    // a command, whose answer is read by the next turn.
    while (m_process) {
        const QByteArray more = m_process->readAllStandardOutput();
        m_buffer.append(more.constData(), std::size_t(more.size()));
        const std::size_t end = m_buffer.find('\n');
        if (end == std::string::npos) {
            // A line still unfinished waits for more output, unless it has grown past
            // kLongestLine.
            if (m_buffer.size() > kLongestLine)
                Fail(DebuggerFailedText());
            return;
        }
        const std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        HandleLine(DebugFields(line));
        // Fail has already disconnected and killed the helper, so reading stops.
        if (m_state == State::Failed)
            return;
    }
}

void Debugger::HandleLine(const std::vector<std::string> &fields)
{
    const std::string &kind = fields[0];
    if (kind == "hello") {
        // The version must match, and the option for java must not be empty.
        if (field(fields, 1) != kProtocol || field(fields, 2).empty()) {
            Fail(DebuggerNotStartedText());
            return;
        }
        m_jvmOption = {fields[2]};
        m_state = State::Waiting;
    } else if (kind == "running") {
        m_state = State::Running;
        Q_EMIT Running();
    } else if (kind == "bound") {
        // The fields are the path, the line the breakpoint was set at, and the line it was bound
        // to.
        Q_EMIT BreakpointBound(field(fields, 1), toInt(field(fields, 2)), toInt(field(fields, 3)));
    } else if (kind == "stopped") {
        DebugStop stop;
        const std::string &reason = field(fields, 1);
        // An unknown reason counts as a breakpoint.
        stop.reason = reason == "exception" ? StopReason::Exception
                      : reason == "step"    ? StopReason::Step
                                            : StopReason::Breakpoint;
        stop.path = field(fields, 2);
        stop.line = toInt(field(fields, 3));
        stop.thread = field(fields, 4);
        stop.exceptionClass = field(fields, 5);
        stop.exceptionMessage = field(fields, 6);
        m_stop = std::move(stop);
        // A new stop drops any frames and variables gathered before it.
        m_frames.clear();
        m_variables.clear();
    } else if (kind == "frame") {
        m_frames.push_back(DebugFrame{toInt(field(fields, 1)),
                                      field(fields, 2),
                                      field(fields, 3),
                                      field(fields, 4),
                                      toInt(field(fields, 5))});
    } else if (kind == "var") {
        m_variables.push_back(DebugVariable{field(fields, 1),
                                            field(fields, 2),
                                            field(fields, 3),
                                            field(fields, 4) == "1",
                                            field(fields, 5)});
    } else if (kind == "done") {
        // "done" without a "stopped" before it is out of protocol.
        if (!m_stop) {
            Fail(DebuggerFailedText());
            return;
        }
        DebugStop stop = std::move(*m_stop);
        m_stop.reset();
        stop.frames = std::move(m_frames);
        stop.variables = std::move(m_variables);
        m_frames.clear();
        m_variables.clear();
        // The state turns to Suspended before the signal, so handlers can already send vars and
        // expand, which need that state.
        m_state = State::Suspended;
        Q_EMIT Stopped(stop);
    } else if (kind == "ok" || kind == "error") {
        // Every "var" line since the last answer belongs to this one. For example, after "vars 1"
        // the helper's var lines and then "ok" give Variables(1, those variables).
        if (m_pending.empty()) {
            Fail(DebuggerFailedText());
            return;
        }
        const std::vector<std::string> command = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        std::vector<DebugVariable> variables = std::move(m_variables);
        m_frames.clear();
        m_variables.clear();
        // An error reports the command's name and the helper's text. An "ok" for a command other
        // than vars or expand emits nothing.
        if (kind == "error")
            Q_EMIT CommandFailed(command[0], field(fields, 1));
        else if (command[0] == "vars")
            Q_EMIT Variables(toInt(field(command, 1)), variables);
        else if (command[0] == "expand")
            Q_EMIT Children(field(command, 1), variables);
    } else if (kind == "ended") {
        m_state = State::Ended;
        Q_EMIT Ended();
    } else if (kind == "fault") {
        // A fault answers no command, so m_pending stays as it is and the command name is empty.
        Q_EMIT CommandFailed(std::string(), field(fields, 1));
    } else {
        Fail(DebuggerFailedText());
    }
}

void Debugger::HelperFinished()
{
    if (m_state == State::Ended || m_state == State::Failed)
        return;
    // What it wrote before it ended is read first: it may have said the program ended.
    ReadLines();
    if (m_state != State::Ended && m_state != State::Failed)
        Fail(m_state == State::Idle ? DebuggerNotStartedText() : DebuggerFailedText());
}

void Debugger::Fail(const std::string &message)
{
    // Failed is set first, so the ReadLines loop stops. Disconnecting keeps the killed process's
    // finished signal from reaching HelperFinished, and the process object stays until the next
    // Start or the destructor.
    m_state = State::Failed;
    m_pending.clear();
    m_stop.reset();
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning)
            m_process->kill();
    }
    Q_EMIT Failed(message);
}

} // namespace toolchain
