#include "toolchain/CompileServer.h"

#include "platform/Folders.h"
#include "toolchain/CompileRules.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdint>
#include <cstdlib>

namespace toolchain {

namespace {

constexpr std::string_view kReady = "QCS1";
constexpr std::size_t kGreetingSize = 4;
// javac's own statuses for a crash of the compiler or of its JVM: the server's state may be the
// cause, so the compile is left to javac.
constexpr int kSystemError = 3;
// A server nobody asks anything ends after this many seconds.
constexpr int kIdleSeconds = 600;
constexpr std::size_t kChunk = 16383;

void appendNumber(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

std::uint32_t readNumber(std::string_view in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[std::size_t(i)]);
    return value;
}

std::string fileStamp(const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    return (target + '\n' + QString::number(QFileInfo(target).lastModified().toMSecsSinceEpoch()))
        .toStdString();
}

} // namespace

std::optional<ServerLaunch> CompileServer::DefaultLaunch(const platform::FilePath &binDir)
{
    for (const char *announced : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"}) {
        if (std::getenv(announced))
            return std::nullopt;
    }
    const platform::FilePath jar = platform::folders::helperDir() / "quorva-compiler.jar";
    if (!QFileInfo(jar.toQt()).isFile())
        return std::nullopt;
    // Enough for a learner's programs; a compile that needs more is left to javac.
    return ServerLaunch{binDir / "java",
                        {"-Xms16m",
                         "-Xmx160m",
                         "-XX:MaxMetaspaceSize=96m",
                         "-XX:ReservedCodeCacheSize=32m",
                         "-XX:+UseSerialGC",
                         "-XX:TieredStopAtLevel=1",
                         "-cp",
                         jar.native(),
                         "QuorvaCompileServer",
                         std::to_string(kIdleSeconds)}};
}

CompileServer::CompileServer(Launcher launcher, std::chrono::milliseconds answerLimit)
    : m_launcher(std::move(launcher))
    , m_answerLimit(answerLimit)
{}

CompileServer::~CompileServer()
{
    Stop();
}

std::string CompileServer::JdkIdentity(const platform::FilePath &binDir)
{
    const QString bin = binDir.toQt();
    std::string identity = binDir.native() + '\n' + fileStamp(bin + "/java") + '\n'
                           + fileStamp(bin + "/javac");
    // A server keeps the class path and the language it started with; javac takes them anew.
    for (const char *name : {"CLASSPATH", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        identity += std::string("\n") + name + (value ? "=" + std::string(value) : "");
    }
    return identity;
}

std::string CompileServer::Identity(const platform::FilePath &binDir) const
{
    std::string identity = JdkIdentity(binDir);
    for (const std::string &option : m_jvmOptions)
        identity += "\n" + option;
    return identity;
}

void CompileServer::Stop()
{
    if (!m_process)
        return;
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
    m_ready = false;
    m_buffer.clear();
    m_identity.clear();
}

long CompileServer::Pid() const
{
    return m_process && m_process->state() != QProcess::NotRunning ? long(m_process->processId())
                                                                   : 0;
}

void CompileServer::Start(const platform::FilePath &binDir)
{
    const std::string identity = Identity(binDir);
    if (identity == m_failedJdk)
        return;
    if (m_process && m_identity == identity && m_process->state() != QProcess::NotRunning)
        return;
    Stop();
    std::optional<ServerLaunch> launch = m_launcher(binDir);
    if (!launch) {
        m_failedJdk = identity;
        return;
    }
    launch->arguments.insert(launch->arguments.begin(), m_jvmOptions.begin(), m_jvmOptions.end());
    m_process = std::make_unique<QProcess>();
    platform::process::prepareChild(*m_process, launch->program, launch->arguments, kCompileFolder);
    m_process->setStandardInputFile(QString()); // requests come through a pipe
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_identity = identity;
    m_process->start();
}

bool CompileServer::ReadAtLeast(std::size_t count, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const QByteArray more = m_process->readAllStandardOutput();
        m_buffer.append(more.constData(), std::size_t(more.size()));
        if (m_buffer.size() >= count)
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        QEventLoop loop;
        QObject::connect(m_process.get(),
                         &QProcess::readyReadStandardOutput,
                         &loop,
                         &QEventLoop::quit);
        QObject::connect(m_process.get(), &QProcess::stateChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(left, &loop, &QEventLoop::quit);
        if (m_process->bytesAvailable() == 0 && m_process->state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

bool CompileServer::EnsureRunning(const platform::FilePath &binDir, const std::string &identity)
{
    Start(binDir);
    if (!m_process || m_identity != identity)
        return false;
    if (m_ready)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + m_answerLimit;
    if (!ReadAtLeast(kGreetingSize, deadline) || m_buffer.compare(0, kGreetingSize, kReady) != 0) {
        m_failedJdk = identity;
        Stop();
        return false;
    }
    m_buffer.erase(0, kGreetingSize);
    m_ready = true;
    return true;
}

void CompileServer::Fail()
{
    Stop();
}

std::optional<platform::process::RunCapturedResult> CompileServer::Compile(
    const platform::FilePath &binDir, const std::vector<std::string> &arguments)
{
    const std::string identity = Identity(binDir);
    if (m_process && m_identity != identity)
        Stop();
    if (m_process && m_process->state() == QProcess::NotRunning)
        Stop(); // ended while idle; started again below
    if (!EnsureRunning(binDir, identity))
        return std::nullopt;

    std::string request;
    appendNumber(request, std::uint32_t(arguments.size()));
    for (const std::string &argument : arguments) {
        appendNumber(request, std::uint32_t(argument.size()));
        request += argument;
    }
    m_buffer.clear();
    if (m_process->write(request.data(), qint64(request.size())) != qint64(request.size())) {
        Fail();
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_answerLimit;
    if (!ReadAtLeast(8, deadline)) {
        Fail();
        return std::nullopt;
    }
    const int status = int(readNumber(m_buffer));
    const std::size_t length = readNumber(std::string_view(m_buffer).substr(4));
    if (status < 0 || status >= kSystemError || !ReadAtLeast(8 + length, deadline)
        || m_buffer.size() != 8 + length) {
        Fail();
        return std::nullopt;
    }
    platform::process::RunCapturedResult result;
    result.started = true;
    result.exitCode = status;
    // Kept as runCaptured() keeps javac's output: a zero byte ends what is kept of its chunk.
    const std::string_view output = std::string_view(m_buffer).substr(8);
    for (std::size_t at = 0; at < output.size(); at += kChunk) {
        const std::string_view chunk = output.substr(at, kChunk);
        result.output += chunk.substr(0, chunk.find('\0'));
    }
    m_buffer.clear();
    return result;
}

} // namespace toolchain
