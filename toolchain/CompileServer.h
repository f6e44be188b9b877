#pragma once

#include "platform/Process.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;
class QTimer;

namespace toolchain {

// javac runs in the root folder, and so does the compile server.
inline const platform::FilePath kCompileFolder = platform::FilePath::fromNative("/");

// How the compile server is started for a JDK.
struct ServerLaunch
{
    platform::FilePath program;
    std::vector<std::string> arguments;
};

// A compiler that stays warm: the JDK's own compiler in a JVM that outlives one compile (see
// java/compiler), so that a compile does not pay for starting a JVM and loading javac. It answers
// as javac would: the same exit status and the same output bytes for the same arguments.
//
// It never decides a compile: when it cannot answer (it does not start, dies, falls silent, says
// nothing sensible, the JDK changed under it), Compile() gives none and the caller runs javac
// itself. A server that is alive works: it writes or spends processor time. One that does neither
// for the silence limit (stopped, hung) is given up, so a compile never waits long for it.
// A server that died or fell silent is ended and tried again at the next compile, then after
// growing pauses while it keeps failing; a JDK whose server cannot compile at all (no launch, no
// compiler, a wrong greeting) is not tried again until it changes. Its input is a pipe from
// Quorva: it ends when that closes, which is when Quorva ends in whatever way.
class CompileServer
{
public:
    // The launch for the JDK in `binDir`; none when it cannot run the server.
    using Launcher = std::function<std::optional<ServerLaunch>(const platform::FilePath &binDir)>;

    // The JDK's own java with the server's jar from the helper folder, its memory capped; none
    // where the environment makes javac print what a warm compiler would not (options the JVM
    // announces as it starts).
    static std::optional<ServerLaunch> DefaultLaunch(const platform::FilePath &binDir);

    // `silenceLimit`: how long a server may go without writing or working before it is given
    // up, counted from the request's last byte or the start of the server.
    explicit CompileServer(Launcher launcher = DefaultLaunch,
                           std::chrono::milliseconds silenceLimit = std::chrono::seconds(5));
    ~CompileServer(); // ends the server
    CompileServer(const CompileServer &) = delete;
    CompileServer &operator=(const CompileServer &) = delete;

    // javac's result for `arguments` (javac's own, the locale's bytes), compiled by the server
    // for the JDK in `binDir`, which is started when none runs for it. While it waits, windows
    // repaint but user input waits.
    std::optional<platform::process::RunCapturedResult> Compile(
        const platform::FilePath &binDir, const std::vector<std::string> &arguments);
    // A check: javac's result for `arguments` with `text` (the bytes the file would hold) in
    // place of the file `file` names, the other files read from disk, nothing written anywhere.
    // It never waits: `done` is called from the event loop with the answer, or with none when
    // the server cannot give one (it failed, or a compile or Stop() came first and abandoned
    // it). Busy while a compile or another check runs; Unavailable when no server can check
    // now (it failed a moment ago, cannot start, or is one that only compiles).
    enum class CheckStart { Sent, Busy, Unavailable };
    using CheckDone = std::function<void(std::optional<platform::process::RunCapturedResult>)>;
    CheckStart Check(const platform::FilePath &binDir,
                     const std::vector<std::string> &arguments,
                     const platform::FilePath &file,
                     const std::string &text,
                     CheckDone done);
    // A check was sent and its answer has not come.
    bool Checking() const { return bool(m_checkDone); }
    // Starts the server for the JDK in `binDir` without waiting for it, so that the next compile
    // finds it warm. Nothing happens when one runs for that JDK already, or while one that failed
    // waits for its next try.
    void Start(const platform::FilePath &binDir);
    // Ends the server, if one runs.
    void Stop();
    // Options for the server's JVM before its own, such as the language of its messages; a
    // change starts the server again at its next use, as another JDK does.
    void SetJvmOptions(std::vector<std::string> options) { m_jvmOptions = std::move(options); }
    // The process id of the running server; 0 when none runs.
    long Pid() const;
    // True from a failure of the server (it died, fell silent or could not start) until it next
    // answers: compiles meanwhile go to javac.
    bool Down() const { return m_failures > 0; }

private:
    struct Server;
    // The text that changes when the JDK in `binDir` is replaced or another is chosen, or the
    // environment javac reads changes.
    static std::string JdkIdentity(const platform::FilePath &binDir);
    // The JDK's identity with the JVM options the server starts with.
    std::string Identity(const platform::FilePath &binDir) const;
    bool EnsureRunning(const platform::FilePath &binDir, const std::string &identity);
    // Reads from the server until `count` bytes are there; false when it ended, fell silent for
    // the silence limit from `since`, or `deadline` passed first.
    bool ReadAtLeast(std::size_t count,
                     std::chrono::steady_clock::time_point since,
                     std::chrono::steady_clock::time_point deadline);
    // Ends a server that failed and sets when the next one may be tried.
    void Fail();
    // Takes the greeting at the start of the buffer; false when it is none of a compile server.
    bool TakeGreeting(const std::string &identity);
    // The answer at the start of the buffer once it is whole: it is taken from the buffer.
    std::optional<platform::process::RunCapturedResult> TakeAnswer(bool &malformed);
    // The check's side, driven by the event loop.
    void CheckOutput();
    void CheckLiveness();
    void SendCheck();
    void FinishCheck(std::optional<platform::process::RunCapturedResult> result);

    Launcher m_launcher;
    std::chrono::milliseconds m_silenceLimit;
    std::chrono::steady_clock::time_point m_startedAt; // of the running server
    int m_failures = 0; // failures in a row since the server last answered
    std::chrono::steady_clock::time_point m_retryAt; // no server is started before
    std::unique_ptr<QProcess> m_process;
    std::string m_identity;  // of the JDK the server runs on
    bool m_ready = false;    // the server said it can compile
    std::string m_failedJdk; // a JDK whose server never came up
    std::string m_buffer;    // what the server wrote and no answer took yet
    std::vector<std::string> m_jvmOptions;
    bool m_canCheck = false;  // the server said it can check too
    bool m_compiling = false; // Compile() waits for the server
    // The check under way: its request (empty once written), what it is told when done.
    std::string m_checkRequest;
    CheckDone m_checkDone;
    std::chrono::steady_clock::time_point m_checkSign; // the server last wrote or worked
    std::chrono::steady_clock::time_point m_checkDeadline;
    long long m_checkTicks = -1;
    std::unique_ptr<QTimer> m_checkTimer;
};

} // namespace toolchain
