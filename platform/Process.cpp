#include "platform/Process.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

namespace platform::process {

namespace {

constexpr qint64 kChunk = 16383;

QString local(std::string_view bytes)
{
    return cp932::decodeLocal(bytes);
}

// The program's environment, with a UTF-8 character set where the locale has none: names are
// handed to children as UTF-8 (as Qt encodes them), and a JVM under the C locale would take them
// for ASCII and turn every other character into "?".
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QByteArray codeset(nl_langinfo(CODESET));
    if (codeset.compare("UTF-8", Qt::CaseInsensitive) != 0) {
        environment.insert(environment.contains("LC_ALL") ? "LC_ALL" : "LC_CTYPE", "C.UTF-8");
    }
    return environment;
}

void prepare(QProcess &child,
             const FilePath &program,
             const std::vector<std::string> &arguments,
             const FilePath &folder)
{
    QStringList args;
    args.reserve(qsizetype(arguments.size()));
    for (const std::string &a : arguments)
        args << local(a);
    child.setProgram(program.toQt());
    child.setArguments(args);
    child.setWorkingDirectory(folder.toQt());
    child.setProcessEnvironment(childEnvironment());
    // The child must never wait for input from whoever started Quorva.
    child.setStandardInputFile(QProcess::nullDevice());
}

// Starts the child and runs a nested event loop until it has ended or failed to start.
// Returns whether it started.
bool startAndWait(QProcess &child,
                  QEventLoop::ProcessEventsFlags flags,
                  const std::function<void()> &finished = {})
{
    QEventLoop loop;
    bool done = false;
    bool failedToStart = false;
    QObject::connect(&child, &QProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
        if (finished)
            finished();
    });
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            done = true;
            loop.quit();
        }
    });
    child.start();
    if (!done && child.state() == QProcess::NotRunning)
        return false;
    if (!done)
        loop.exec(flags);
    return !failedToStart;
}

} // namespace

void prepareChild(QProcess &child,
                  const FilePath &program,
                  const std::vector<std::string> &arguments,
                  const FilePath &folder)
{
    prepare(child, program, arguments, folder);
}

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                result.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        result.push_back(std::move(current));
    return result;
}

RunCapturedResult runCaptured(std::string_view commandLine, const FilePath &folder)
{
    std::vector<std::string> parts = splitCommandLine(commandLine);
    if (parts.empty())
        return {};
    for (std::string &part : parts)
        part = cp932::toLocal(part);
    const std::string program = parts.front();
    parts.erase(parts.begin());
    return runCaptured(FilePath::fromNative(program), parts, folder);
}

RunCapturedResult runCaptured(const FilePath &program,
                              const std::vector<std::string> &arguments,
                              const FilePath &folder)
{
    RunCapturedResult result;
    QProcess child;
    prepare(child, program, arguments, folder);
    child.setProcessChannelMode(QProcess::MergedChannels);

    QByteArray collected;
    char buffer[kChunk + 1];
    const auto drain = [&] {
        for (;;) {
            const qint64 n = child.read(buffer, kChunk);
            if (n <= 0)
                return;
            buffer[n] = '\0';
            collected.append(buffer, qsizetype(qstrlen(buffer)));
        }
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, drain);

    result.started = startAndWait(child, QEventLoop::ExcludeUserInputEvents);
    if (!result.started)
        return result;
    drain();
    result.crashed = child.exitStatus() == QProcess::CrashExit;
    result.exitCode = child.exitCode();
    result.output.assign(collected.constData(), std::size_t(collected.size()));
    return result;
}

namespace {

std::string procStat(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The state letter of a process (after its name); '\0' when there is no such process.
char processState(const std::string &stat)
{
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

bool alive(char state)
{
    return state != '\0' && state != 'Z' && state != 'X';
}

// The live processes of `group` in `session` (in any session when none is given), looked up
// in /proc.
bool groupHasMemberIn(long group, std::optional<long> session, bool requireAlive)
{
    if (const auto leader = processIds(group);
        leader && leader->group == group && (!session || leader->session == *session)
        && (!requireAlive || alive(processState(procStat(group)))))
        return true;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (!number)
            continue;
        const std::string stat = procStat(pid);
        const auto ids = parseProcessStat(stat);
        if (ids && ids->group == group && (!session || ids->session == *session)
            && (!requireAlive || alive(processState(stat))))
            return true;
    }
    return false;
}

} // namespace

std::optional<ProcessIds> parseProcessStat(std::string_view stat)
{
    // "pid (name) state ppid pgrp session ...": the name may hold blanks and parentheses, so
    // the fields are counted from its last ")". A group or session led from outside this PID
    // namespace (a container) reads as 0, which is a value like any other here.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    const auto number = [](std::string_view text, long &value) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size() && value >= 0;
    };
    ProcessIds ids;
    const std::size_t blank = stat.find(' ');
    if (blank == std::string_view::npos || !number(stat.substr(0, blank), ids.pid) || ids.pid == 0)
        return std::nullopt;
    std::vector<std::string_view> fields;
    std::string_view rest = stat.substr(close + 1);
    while (!rest.empty() && fields.size() < 4) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0)
            fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    if (fields.size() < 4 || !number(fields[2], ids.group) || !number(fields[3], ids.session))
        return std::nullopt;
    return ids;
}

std::optional<ProcessIds> processIds(long pid)
{
    if (pid <= 0)
        return std::nullopt;
    return parseProcessStat(procStat(pid));
}

bool processGroupAlive(long group)
{
    if (group <= 0 || (::kill(pid_t(-group), 0) != 0 && errno == ESRCH))
        return false;
    return groupHasMemberIn(group, std::nullopt, true);
}

bool endProgram(const ProcessIds &recorded)
{
    if (recorded.pid <= 0 || recorded.group < 0 || recorded.session < 0)
        return false;
    if (recorded.group == recorded.pid) {
        // A process group cannot get its id again while any member is left, and all members
        // share the session: one member in the recorded session makes the group the program's.
        // Members that have ended already need no signal.
        if (!groupHasMemberIn(recorded.group, recorded.session, true))
            return false;
        return ::kill(pid_t(-recorded.group), SIGKILL) == 0;
    }
    const auto now = processIds(recorded.pid);
    if (!now || now->session != recorded.session || now->group != recorded.group)
        return false;
    return ::kill(pid_t(recorded.pid), SIGKILL) == 0;
}

FilePath launcherPath()
{
    // Beside the other helpers in a build tree (or a folder named by QUORVA_HELPER_DIR); an
    // installed one is machine code and lives in libexec, beside the installed program wherever
    // the installation was put, else where it was configured to go.
    const FilePath helper = folders::helperDir() / "quorva-run";
    if (paths::fileExists(helper))
        return helper;
    const FilePath beside = FilePath::fromQt(QCoreApplication::applicationDirPath()
                                             + QStringLiteral("/../libexec/quorva/quorva-run"));
    if (paths::fileExists(beside))
        return beside;
    return FilePath::fromNative(QUORVA_LAUNCHER_INSTALL_DIR "/quorva-run");
}

bool stopProgram(const ProcessIds &recorded)
{
    if (recorded.pid <= 0 || recorded.group < 0 || recorded.session < 0)
        return false;
    const std::string stat = procStat(recorded.pid);
    const auto now = parseProcessStat(stat);
    if (!now || now->group != recorded.group || now->session != recorded.session
        || !alive(processState(stat)))
        return false;
    return ::kill(pid_t(recorded.pid), SIGTERM) == 0;
}

LimitedRunResult runLimited(const FilePath &program,
                            const std::vector<std::string> &arguments,
                            const FilePath &folder,
                            const FilePath &input,
                            const RunLimits &limits,
                            const std::function<void(const ProcessIds &)> &started)
{
    LimitedRunResult result;
    const FilePath launcher = launcherPath();
    // The launcher would start, and say on the error stream that the program cannot.
    if (!paths::fileExists(launcher) || ::access(program.native().c_str(), X_OK) != 0)
        return result;
    std::vector<std::string> launched{program.native()};
    launched.insert(launched.end(), arguments.begin(), arguments.end());
    QProcess child;
    prepare(child, launcher, launched, folder);
    child.setStandardInputFile(input.toQt());
    child.setChildProcessModifier([] { ::setpgid(0, 0); });

    ProcessIds ids;
    bool ending = false;
    const auto end = [&](bool &reason) {
        if (ending)
            return;
        ending = true;
        reason = true;
        stopProgram(ids);
    };
    std::size_t written = 0;
    const auto collect = [&](QProcess::ProcessChannel channel, std::string &into) {
        child.setReadChannel(channel);
        const QByteArray bytes = child.readAll();
        written += std::size_t(bytes.size());
        if (written > limits.outputBytes) {
            const std::size_t room = limits.outputBytes
                                     - std::min(limits.outputBytes,
                                                written - std::size_t(bytes.size()));
            into.append(bytes.constData(), std::min(room, std::size_t(bytes.size())));
            end(result.outputLimited);
            return;
        }
        into.append(bytes.constData(), std::size_t(bytes.size()));
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
        collect(QProcess::StandardOutput, result.output);
    });
    QObject::connect(&child, &QProcess::readyReadStandardError, &child, [&] {
        collect(QProcess::StandardError, result.errors);
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &child, [&] { end(result.timedOut); });
    QElapsedTimer clock;
    QObject::connect(&child, &QProcess::started, &child, [&] {
        clock.start();
        const long pid = long(child.processId());
        ids = {pid, pid, long(::getsid(0))};
        timer.start(limits.milliseconds);
        if (started)
            started(ids);
    });
    QObject::connect(&child, &QProcess::finished, &child, [&] {
        result.seconds = double(clock.nsecsElapsed()) / 1e9;
        timer.stop();
    });

    result.started = startAndWait(child, QEventLoop::AllEvents);
    if (!result.started)
        return result;
    if (!ending) {
        collect(QProcess::StandardOutput, result.output);
        collect(QProcess::StandardError, result.errors);
    }
    // The launcher has ended all the program started; its group is ended too should the
    // launcher itself have been killed.
    endProgram(ids);
    // Ended by us, the launcher exits with the status of a killed program rather than by a signal.
    result.crashed = child.exitStatus() == QProcess::CrashExit || ending;
    result.exitCode = child.exitCode();
    return result;
}

bool runAndWait(const FilePath &program,
                const std::vector<std::string> &arguments,
                const FilePath &folder,
                const std::function<void()> &finished,
                const std::function<void(long pid)> &started)
{
    QProcess child;
    prepare(child, program, arguments, folder);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    if (started) {
        QObject::connect(&child, &QProcess::started, &child, [&] {
            started(long(child.processId()));
        });
    }
    return startAndWait(child, QEventLoop::AllEvents, finished);
}

} // namespace platform::process
