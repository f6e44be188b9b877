#include "toolchain/CompileServer.h"

#include "platform/Folders.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace toolchain {

namespace {

constexpr std::string_view kReady = "QCS1";
constexpr std::string_view kReadyToCheck = "QCS2"; // compiles, and checks a text in place of a file
constexpr std::uint32_t kCheckRequest = 0xffffffffu; // -1, where a request has its count
constexpr std::size_t kGreetingSize = 4;
// javac's own statuses for a crash of the compiler or of its JVM: the server's state may be the
// cause, so the compile is left to javac.
constexpr int kSystemError = 3;
// A server nobody asks anything ends after this many seconds.
constexpr int kIdleSeconds = 600;
constexpr std::size_t kChunk = 16383;
// However busy a server keeps, an answer that takes longer is left to javac.
constexpr std::chrono::minutes kAnswerLimit(2);
// How often a waiting compile looks whether the server works.
constexpr std::chrono::milliseconds kLivenessPeriod(500);
// The pause before the next try grows with each failure in a row, up to this.
constexpr std::chrono::minutes kLongestPause(5);

// The processor time a process has spent, in clock ticks; -1 when it cannot be read (it ended).
long long processorTicks(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text))
        return -1;
    // The command's name, in parentheses, may hold blanks and parentheses: the fields after it
    // begin after the last ")". utime and stime are the 14th and 15th fields, the 12th and 13th
    // after the name.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    long long ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 1 && field == "T")
            return -1; // stopped: it cannot work, whatever it spent before
        if (i >= 12)
            ticks += std::atoll(field.c_str());
    }
    return fields ? ticks : -1;
}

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

CompileServer::CompileServer(Launcher launcher, std::chrono::milliseconds silenceLimit)
    : m_launcher(std::move(launcher))
    , m_silenceLimit(silenceLimit)
{}

CompileServer::~CompileServer()
{
    m_checkDone = nullptr; // no one is left to tell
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
    if (m_checkDone)
        FinishCheck(std::nullopt);
    if (!m_process)
        return;
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
    m_ready = false;
    m_canCheck = false;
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
    if (m_failures > 0 && std::chrono::steady_clock::now() < m_retryAt)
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
    m_startedAt = std::chrono::steady_clock::now();
    // A check reads its answer as it comes; a compile reads its own and waits for it.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { CheckOutput(); });
    QObject::connect(m_process.get(), &QProcess::finished, [this] { CheckOutput(); });
    m_process->start();
}

bool CompileServer::ReadAtLeast(std::size_t count,
                                std::chrono::steady_clock::time_point since,
                                std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSign = since; // the last time the server wrote or worked
    long long ticks = processorTicks(Pid());
    for (;;) {
        const QByteArray more = m_process->readAllStandardOutput();
        m_buffer.append(more.constData(), std::size_t(more.size()));
        if (m_buffer.size() >= count)
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        const Clock::time_point now = Clock::now();
        if (!more.isEmpty())
            lastSign = now;
        const long long nowTicks = processorTicks(Pid());
        if (nowTicks >= 0 && nowTicks != ticks)
            lastSign = now;
        ticks = nowTicks;
        const Clock::time_point giveUp = std::min(deadline, lastSign + m_silenceLimit);
        if (now >= giveUp)
            return false;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(giveUp - now, Clock::duration(kLivenessPeriod)));
        QEventLoop loop;
        QObject::connect(m_process.get(),
                         &QProcess::readyReadStandardOutput,
                         &loop,
                         &QEventLoop::quit);
        QObject::connect(m_process.get(), &QProcess::stateChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::max(wait, std::chrono::milliseconds(1)), &loop, &QEventLoop::quit);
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
    // A server that started in the background has been working since it started.
    const auto since = std::max(m_startedAt, std::chrono::steady_clock::now() - m_silenceLimit);
    if (!ReadAtLeast(kGreetingSize, since, m_startedAt + kAnswerLimit)) {
        // Killed, stopped or hung while it started: another may well come up.
        Fail();
        return false;
    }
    return TakeGreeting(identity);
}

bool CompileServer::TakeGreeting(const std::string &identity)
{
    const std::string_view greeting = std::string_view(m_buffer).substr(0, kGreetingSize);
    if (greeting != kReady && greeting != kReadyToCheck) {
        // It started and says it cannot compile, or is no server at all.
        m_failedJdk = identity;
        Stop();
        return false;
    }
    m_canCheck = greeting == kReadyToCheck;
    m_buffer.erase(0, kGreetingSize);
    m_ready = true;
    return true;
}

void CompileServer::Fail()
{
    Stop();
    // The first failure is tried again at the next compile; then after 10 s, 20 s, 40 s ...
    ++m_failures;
    const auto pause = m_failures <= 1
                           ? std::chrono::seconds(0)
                           : std::chrono::seconds(10) * (1 << std::min(m_failures - 2, 5));
    m_retryAt = std::chrono::steady_clock::now()
                + std::min<std::chrono::steady_clock::duration>(pause, kLongestPause);
}

std::optional<platform::process::RunCapturedResult> CompileServer::Compile(
    const platform::FilePath &binDir, const std::vector<std::string> &arguments)
{
    m_compiling = true;
    struct Done
    {
        bool &compiling;
        ~Done() { compiling = false; }
    } done{m_compiling};
    if (m_checkDone) {
        // A compile abandons the check: its answer, if it was asked, is read and dropped, as the
        // server answers in order and cannot be stopped halfway but by ending it.
        if (m_checkRequest.empty() && m_process) {
            bool malformed = false;
            const auto sent = std::chrono::steady_clock::now();
            while (!malformed && !TakeAnswer(malformed)) {
                const std::size_t needed = m_buffer.size() < 8
                                               ? 8
                                               : 8
                                                     + readNumber(
                                                         std::string_view(m_buffer).substr(4));
                if (!ReadAtLeast(needed, sent, sent + kAnswerLimit)) {
                    malformed = true;
                    break;
                }
            }
            if (malformed) {
                Fail();
                return std::nullopt;
            }
        }
        FinishCheck(std::nullopt);
    }
    const std::string identity = Identity(binDir);
    if (m_process && m_identity != identity)
        Stop();
    if (m_process && m_process->state() == QProcess::NotRunning)
        Stop(); // ended while idle; started again below
    if (!m_process && m_failures > 0 && std::chrono::steady_clock::now() < m_retryAt)
        return std::nullopt; // it failed a moment ago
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
    // Silence is counted from the request's last byte, once the pipe took it.
    m_process->waitForBytesWritten(int(m_silenceLimit.count()));
    const auto sent = std::chrono::steady_clock::now();
    const auto deadline = sent + kAnswerLimit;
    if (!ReadAtLeast(8, sent, deadline)) {
        Fail();
        return std::nullopt;
    }
    const int status = int(readNumber(m_buffer));
    const std::size_t length = readNumber(std::string_view(m_buffer).substr(4));
    if (status < 0 || status >= kSystemError || !ReadAtLeast(8 + length, sent, deadline)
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
    m_failures = 0;
    return result;
}

std::optional<platform::process::RunCapturedResult> CompileServer::TakeAnswer(bool &malformed)
{
    malformed = false;
    if (m_buffer.size() < 8)
        return std::nullopt;
    const int status = int(readNumber(m_buffer));
    const std::size_t length = readNumber(std::string_view(m_buffer).substr(4));
    if (status < 0 || status >= kSystemError || m_buffer.size() > 8 + length) {
        malformed = true;
        return std::nullopt;
    }
    if (m_buffer.size() < 8 + length)
        return std::nullopt;
    platform::process::RunCapturedResult result;
    result.started = true;
    result.exitCode = status;
    result.output = m_buffer.substr(8);
    m_buffer.clear();
    return result;
}

CompileServer::CheckStart CompileServer::Check(const platform::FilePath &binDir,
                                               const std::vector<std::string> &arguments,
                                               const platform::FilePath &file,
                                               const std::string &text,
                                               CheckDone done)
{
    if (m_compiling || m_checkDone)
        return CheckStart::Busy;
    const std::string identity = Identity(binDir);
    if (m_process && m_ready && m_identity == identity && !m_canCheck)
        return CheckStart::Unavailable; // a server that only compiles
    if (m_process && m_process->state() == QProcess::NotRunning)
        Stop(); // ended while idle
    if (m_process && m_identity != identity)
        Stop();
    Start(binDir);
    if (!m_process || m_identity != identity)
        return CheckStart::Unavailable; // failed a moment ago, or cannot start

    std::string request;
    appendNumber(request, kCheckRequest);
    appendNumber(request, std::uint32_t(arguments.size()));
    for (const std::string &argument : arguments) {
        appendNumber(request, std::uint32_t(argument.size()));
        request += argument;
    }
    appendNumber(request, std::uint32_t(file.native().size()));
    request += file.native();
    appendNumber(request, std::uint32_t(text.size()));
    request += text;
    m_checkRequest = std::move(request);
    m_checkDone = std::move(done);
    m_checkSign = std::chrono::steady_clock::now();
    m_checkDeadline = m_checkSign + kAnswerLimit;
    m_checkTicks = processorTicks(Pid());
    if (!m_checkTimer) {
        m_checkTimer = std::make_unique<QTimer>();
        QObject::connect(m_checkTimer.get(), &QTimer::timeout, [this] { CheckLiveness(); });
    }
    m_checkTimer->start(kLivenessPeriod);
    if (m_ready)
        SendCheck();
    else
        CheckOutput(); // the greeting may be there already
    return CheckStart::Sent;
}

void CompileServer::SendCheck()
{
    const std::string request = std::move(m_checkRequest);
    m_checkRequest.clear();
    m_buffer.clear();
    // The pipe takes what it can now and the rest as the server reads: the event loop writes it.
    if (m_process->write(request.data(), qint64(request.size())) != qint64(request.size()))
        Fail();
    m_checkSign = std::chrono::steady_clock::now();
}

void CompileServer::CheckOutput()
{
    // A compile reads the server itself; nothing comes but for a check that was asked.
    if (m_compiling || !m_checkDone || !m_process)
        return;
    const QByteArray more = m_process->readAllStandardOutput();
    m_buffer.append(more.constData(), std::size_t(more.size()));
    if (!more.isEmpty())
        m_checkSign = std::chrono::steady_clock::now();
    if (!m_ready) {
        if (m_buffer.size() >= kGreetingSize) {
            if (!TakeGreeting(m_identity))
                return; // stopped, which told the check
            if (!m_canCheck) {
                FinishCheck(std::nullopt);
                return;
            }
        } else if (m_process->state() == QProcess::NotRunning) {
            Fail();
            return;
        } else {
            return;
        }
    }
    if (!m_checkRequest.empty()) {
        SendCheck();
        return;
    }
    bool malformed = false;
    std::optional<platform::process::RunCapturedResult> answer = TakeAnswer(malformed);
    if (malformed || (!answer && m_process->state() == QProcess::NotRunning)) {
        Fail();
        return;
    }
    if (answer) {
        m_failures = 0;
        FinishCheck(std::move(answer));
    }
}

void CompileServer::CheckLiveness()
{
    if (!m_checkDone || m_compiling)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const long long ticks = processorTicks(Pid());
    if (ticks >= 0 && ticks != m_checkTicks)
        m_checkSign = now;
    m_checkTicks = ticks;
    // Given up as a compile gives it up: silent for the silence limit, or past the answer limit.
    if (now >= std::min(m_checkDeadline, m_checkSign + m_silenceLimit))
        Fail();
    else
        CheckOutput();
}

void CompileServer::FinishCheck(std::optional<platform::process::RunCapturedResult> result)
{
    CheckDone done = std::move(m_checkDone);
    m_checkDone = nullptr;
    m_checkRequest.clear();
    if (m_checkTimer)
        m_checkTimer->stop();
    if (done)
        done(std::move(result));
}

} // namespace toolchain
