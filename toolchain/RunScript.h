#pragma once

#include "platform/FilePath.h"
#include "platform/Process.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// The run command after a clean compile: the run script, its argument, and its files.
namespace toolchain {

// `text` inside single quotes for /bin/sh, each ' written as '\''.
std::string ShellQuote(std::string_view text);

struct RunScriptParams
{
    platform::FilePath BinDir;
    platform::FilePath HelperDir;
    platform::FilePath CurrentDir;
    std::string RetFile;
    bool applet = false;
    platform::FilePath ErrorLog;     // receives a copy of the program's error stream
    platform::FilePath PidFile;      // "pid group session" of the program while it runs
    platform::FilePath CaptureAgent; // the Java agent that copies the error stream; none: empty
    platform::FilePath Launcher;     // quorva-run, which the program runs under
    platform::FilePath EndedFile;    // the program's exit status once it has ended
    platform::FilePath ClassPath;    // java's class path; empty: java's own (as without -cp)
    std::vector<std::string> JvmOptions{}; // java's before the class (the language it speaks)
};

// The script's text in the terminal's encoding (UTF-8), LF line ends, with every path as the file
// system's bytes; $1 is the class or page to run.
// The program runs as a job of its own (its own process group, the terminal's foreground), so
// that Ctrl+C in the terminal ends it and not the script, and so that endProgram() can end it
// with all it started; either way the script goes on to its pause and says how the program
// ended. The program runs under the launcher, so that it has ended only when every process it
// started has, and Stop (the launcher's SIGTERM) ends them all without the shell reporting a
// killed job. While it runs, PidFile names the launcher; once it has ended, before the pause,
// EndedFile holds its exit status. Both are renamed into place, so one that is there is whole.
// Its stdin, stdout and stderr stay the terminal; the agent copies what it writes to System.err
// into ErrorLog.
std::string RunScriptText(const RunScriptParams &params);

// The ids in a PidFile's text; none when it holds no complete record.
std::optional<platform::process::ProcessIds> ReadPidFileText(std::string_view text);

// Writes the script as a new file renamed over any old one.
// Throws platform::Error when it cannot be written.
void WriteRunScript(const platform::FilePath &path, const std::string &text);

// The script's argument (the file system's bytes): the class name of the main file, its whole
// name without the extension (application; a blank makes it no class name), or the page's file
// name cut at its first blank (applet). A page name that begins with "-" is given as "./" and the
// name, so that the viewer cannot take it for an option.
std::string RunArgument(bool applet,
                        const platform::FilePath &currentFile,
                        const platform::FilePath &htmlFile);

// java's arguments that name the main class `className` (qualified), whose classes are under
// `classPath`: "-cp", the folder, the name; the name alone when `classPath` is empty.
std::vector<std::string> MainClassArguments(const platform::FilePath &classPath,
                                            const std::string &className);

// True when `name` (UTF-8) can name a Java class: a Java identifier that is not a keyword, a
// literal or a name Java keeps from being a type name.
bool IsJavaClassName(std::string_view name);
// The message for a main file whose name is no class name, so `java` would take it for an
// option or could never find the class. The texts name the file as it is, whatever characters it
// holds.
QString NotAClassNameText(const platform::FilePath &currentFile);

// The message for an applet page that has gone missing before the run.
QString MissingHtmlText(const platform::FilePath &htmlFile);
std::string RunErrorTitle();

struct RunFiles
{
    platform::FilePath BatchPath;
    platform::FilePath PifPath;
    platform::FilePath RetPath; // CurrentDir + RetFile
};

// The files of one run beside its script (BatchPath): the copy of the program's error stream and
// the record of the running program.
platform::FilePath ErrorLogPath(const platform::FilePath &batchPath);
platform::FilePath PidFilePath(const platform::FilePath &batchPath);
platform::FilePath EndedFilePath(const platform::FilePath &batchPath);
// The Java agent among Quorva's helpers; empty when it is not there.
platform::FilePath CaptureAgentPath();

// Deletes the script, the .pif beside it and the marker, in that order, letting pending events
// run after each; failures are ignored.
void DeleteRunFiles(const RunFiles &files, const std::function<void()> &pumpEvents = {});

struct RunRequest
{
    platform::FilePath BinDir;
    platform::FilePath CurrentFile;
    platform::FilePath CurrentDir;
    platform::FilePath HtmlFile;
    platform::FilePath BatchPath;
    platform::FilePath PifPath;
    std::string RetFile;
    int ProgramType = 1; // 0 applet; anything else application
    // The main class's package (the file system's bytes, "app.util"); empty: the unnamed
    // package. An application in a package runs from CurrentDir, its package root, which is then
    // its class path.
    std::string Package;
    std::vector<std::string> JvmOptions{}; // java's before the class (the language it speaks)
};

// What a run left for the message pane.
struct RunOutcomeText
{
    bool ran = false;   // the terminal was started
    std::string errors; // what the program wrote to its error stream (the locale's bytes)
};

// The whole run phase: writes the script, runs it in a terminal and returns when the terminal has
// closed. Problems are told in message boxes. `ended` gets the copy of the program's error
// stream once: as soon as the program has ended, while the terminal shows its pause, or when the
// terminal closed before the program could say so. When its terminal closes, the run's files
// (the script, the .pif, the marker, the records, the copy) are removed and `closed` is called,
// even while a run started later still waits and holds this call's return back. Each run
// running at the same time needs files of its own. The copy is also returned.
RunOutcomeText RunProgram(QWidget *owner,
                          const RunRequest &request,
                          const std::function<void(const std::string &errors)> &ended = {},
                          const std::function<void()> &closed = {});

// The end of the copy of an error stream: its last `limit` bytes, from the start of a line.
std::string ReadErrorLog(const platform::FilePath &path, std::size_t limit = 1 << 20);

} // namespace toolchain
