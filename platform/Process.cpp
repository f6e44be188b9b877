#include "platform/Process.h"

#include "platform/Cp932.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <langinfo.h>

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

bool runAndWait(const FilePath &program,
                const std::vector<std::string> &arguments,
                const FilePath &folder)
{
    QProcess child;
    prepare(child, program, arguments, folder);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    return startAndWait(child, QEventLoop::AllEvents);
}

} // namespace platform::process
