#pragma once

#include "platform/FilePath.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QProcess;

// Child processes, started directly (never through a shell) so no text can inject a command.
// Arguments and output are in the locale's encoding (the file system's bytes), so a file name
// reaches the child, and comes back in its messages, as it is.
namespace platform::process {

// Splits a command line the Windows way: blanks separate arguments, double quotes group blanks
// into one argument and are removed ("" gives an empty argument).
std::vector<std::string> splitCommandLine(std::string_view commandLine);

struct RunCapturedResult
{
    std::string output; // stdout and stderr merged in the order written, as the child wrote them
    bool started = false;
    bool crashed = false; // ended by a signal
    int exitCode = -1;

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs a child with stdout and stderr captured into one text. While it runs, windows repaint but
// user input waits. Output is read in chunks of at most 16383 bytes; a zero byte ends its chunk.
// `commandLine` is CP932 text, split by splitCommandLine().
RunCapturedResult runCaptured(std::string_view commandLine, const FilePath &folder);
RunCapturedResult runCaptured(const FilePath &program,
                              const std::vector<std::string> &arguments,
                              const FilePath &folder);

// Prepares `child` to run `program` in `folder` the way every child of Quorva runs, with the
// environment runCaptured() gives (the same language and encodings), not yet started. Its input
// is empty unless the caller asks for a pipe.
void prepareChild(QProcess &child,
                  const FilePath &program,
                  const std::vector<std::string> &arguments,
                  const FilePath &folder);

// Runs a child and waits for it while the program keeps handling every event, user input
// included, without polling. False when the child could not be started. `finished` is called as
// soon as the child has ended, from whatever event loop runs then: a later child's wait may hold
// this one's return back, not its `finished`. `started` gets the child's process id once it runs.
bool runAndWait(const FilePath &program,
                const std::vector<std::string> &arguments,
                const FilePath &folder,
                const std::function<void()> &finished = {},
                const std::function<void(long pid)> &started = {});

// A process as the system knows it: its id, its process group and its session. A pid of 0 is
// no process; a group or session led from outside this PID namespace is 0.
struct ProcessIds
{
    long pid = 0;
    long group = 0;
    long session = 0;

    bool operator==(const ProcessIds &) const = default;
};

// The ids of a running (or not yet reaped) process; none when there is no such process.
std::optional<ProcessIds> processIds(long pid);
// The ids from the text of /proc/<pid>/stat; none when it is not such a text.
std::optional<ProcessIds> parseProcessStat(std::string_view stat);

// True while some process of the group is alive (not yet ended); one that has ended but is not
// yet reaped by its parent does not count.
bool processGroupAlive(long group);

// Ends the process recorded as `recorded` at once (SIGKILL), with every process it started: the
// whole process group when it leads one of its own, else only the process. Nothing is signalled
// unless a process of that group (or that process) still belongs to the recorded session, so a
// process id the system has handed out again is never touched. True when something was signalled.
bool endProgram(const ProcessIds &recorded);

// Quorva's launcher (quorva-run among the helpers), which a learner's program runs under: it
// stays the parent of every process the program starts, even one that leaves its session with
// setsid, and ends them all when the program ends or when it is stopped.
FilePath launcherPath();

// Stops a program that runs under the launcher, recorded as the launcher's ids: the launcher
// kills every process below it and then exits with status 137. As with endProgram, nothing is
// signalled unless the recorded process is still alive in the recorded group and session.
// True when the launcher was signalled.
bool stopProgram(const ProcessIds &recorded);

// The bounds of a limited run: the time it may take and the output it may write (standard output
// and standard error together).
struct RunLimits
{
    int milliseconds = 2000;
    std::size_t outputBytes = 8u << 20;
};

struct LimitedRunResult
{
    std::string output; // standard output, as the child wrote it
    std::string errors; // standard error
    bool started = false;
    bool timedOut = false;      // ended by us when its time was up
    bool outputLimited = false; // ended by us when it wrote more than it may
    bool crashed = false;       // ended by a signal (also ours)
    int exitCode = -1;
    double seconds = 0; // from its start to its end
};

// Runs a child under the launcher with `input` as its standard input, in a process group of its
// own, and waits for it while the program keeps handling every event. The child is ended with
// all it started (setsid or not) when its time is up or its output goes past the limit, and what
// it started is ended when it has ended too, so nothing it started outlives it. `started` gets
// the launcher's ids as soon as it runs (to end it with stopProgram from an event handler while
// it runs). Without the launcher, or a program it may execute, nothing is started.
LimitedRunResult runLimited(const FilePath &program,
                            const std::vector<std::string> &arguments,
                            const FilePath &folder,
                            const FilePath &input,
                            const RunLimits &limits,
                            const std::function<void(const ProcessIds &)> &started = {});

} // namespace platform::process
