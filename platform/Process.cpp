#include "platform/Process.h"

#include "platform/Cp932.h"

#include <QEventLoop>
#include <QProcess>
#include <QString>

namespace platform::process {

namespace {

constexpr qint64 kChunk = 16383;

QString local(std::string_view cp932)
{
    return QString::fromLocal8Bit(cp932::toLocal(cp932));
}

void prepare(QProcess &child,
             const std::string &program,
             const std::vector<std::string> &arguments,
             std::string_view folder)
{
    QStringList args;
    args.reserve(qsizetype(arguments.size()));
    for (const std::string &a : arguments)
        args << local(a);
    child.setProgram(local(program));
    child.setArguments(args);
    child.setWorkingDirectory(local(folder));
    // The child must never wait for input from whoever started Quorva.
    child.setStandardInputFile(QProcess::nullDevice());
}

// Starts the child and runs a nested event loop until it has ended or failed to start.
// Returns whether it started.
bool startAndWait(QProcess &child, QEventLoop::ProcessEventsFlags flags)
{
    QEventLoop loop;
    bool done = false;
    bool failedToStart = false;
    QObject::connect(&child, &QProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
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

RunCapturedResult runCaptured(std::string_view commandLine, std::string_view folder)
{
    std::vector<std::string> parts = splitCommandLine(commandLine);
    if (parts.empty())
        return {};
    const std::string program = parts.front();
    parts.erase(parts.begin());
    return runCaptured(program, parts, folder);
}

RunCapturedResult runCaptured(const std::string &program,
                              const std::vector<std::string> &arguments,
                              std::string_view folder)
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
    result.output = cp932::fromUnicode(QString::fromUtf8(collected));
    return result;
}

bool runAndWait(const std::string &program,
                const std::vector<std::string> &arguments,
                std::string_view folder)
{
    QProcess child;
    prepare(child, program, arguments, folder);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    return startAndWait(child, QEventLoop::AllEvents);
}

} // namespace platform::process
