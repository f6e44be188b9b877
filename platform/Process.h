#pragma once

#include "platform/FilePath.h"

#include <string>
#include <string_view>
#include <vector>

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

// Runs a child and waits for it while the program keeps handling every event, user input
// included, without polling. False when the child could not be started.
bool runAndWait(const FilePath &program,
                const std::vector<std::string> &arguments,
                const FilePath &folder);

} // namespace platform::process
