#pragma once

#include "platform/FilePath.h"
#include "platform/Files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking a program against sample inputs and the outputs they must give, the way graders do:
// where the samples are, how two outputs are compared and what a run's verdict is. No widgets.
namespace toolchain {

// The largest sample input read: far more than a task gives a program to read in seconds, and
// little enough to copy for each run. An expected output may be as large as the output limit;
// a larger one could never be matched.
inline constexpr std::size_t kSampleInputLimit = std::size_t(32) << 20;

// For "Main.java" the folder "Main.samples" beside it.
platform::FilePath SamplesFolder(const platform::FilePath &mainFile);

struct Sample
{
    std::string name; // the file name without ".in" (the file system's bytes)
    platform::FilePath input;
    platform::FilePath expected;

    bool operator==(const Sample &) const = default;
};

// The samples among the file names of a samples folder: each "name.in" with its "name.out".
// Names of digits come first in the order of their numbers, the rest after them by their bytes.
// An input without its output, or an output without its input, is no sample.
std::vector<Sample> FindSamples(const platform::FilePath &folder,
                                const std::vector<std::string> &fileNames);

// The first place two outputs differ, 1-based: the line, and the column counted in characters
// of UTF-8 text (a byte that is no part of a UTF-8 character counts as one).
struct Difference
{
    bool same = true;
    int line = 0;
    int column = 0;

    bool operator==(const Difference &) const = default;
};

// Compares an expected and an actual output as graders usually do: CR LF and LF are the same
// line break, blanks and tabs at the end of a line do not count, nor do empty lines at the end.
// Line by line as they come, without copying either output.
Difference CompareOutputs(std::string_view expected, std::string_view actual);

// An output's lines as they are compared (line breaks, trailing blanks and final empty lines
// gone).
std::vector<std::string> ComparedLines(std::string_view output);

// The compared lines of an output from `context` lines before `line` (1-based) to `context`
// lines after it, for showing a difference in an output of any length.
struct OutputExcerpt
{
    int firstLine = 1; // the number of lines.front()
    std::vector<std::string> lines;
    bool more = false; // the output goes on after the last line

    bool operator==(const OutputExcerpt &) const = default;
};
OutputExcerpt ExcerptAround(std::string_view output, int line, int context);

// How one run of the program on a sample ended.
struct SampleRun
{
    bool started = false;
    bool timedOut = false;
    bool outputLimited = false;
    bool crashed = false; // ended by a signal it did not get from us
    int exitCode = 0;
    std::string output; // standard output
    std::string errors; // standard error
    double seconds = 0;
};

enum class Verdict {
    Passed,
    WrongOutput,
    TimeLimit,
    OutputLimit,
    RuntimeError,
    NotStarted,
    MemoryLimit
};

// The verdict of a run against the expected output. A limit reached wins over everything else;
// a program that failed (an exit status other than 0, or a signal) is a runtime error even when
// what it printed before was right, unless it failed because its heap was full (an
// OutOfMemoryError on its error stream): that is the memory limit.
Verdict Judge(const SampleRun &run, std::string_view expected);

// The message pane's line for a sample (the locale's bytes), e.g. "1: 正解 (0.12 秒)".
// `difference` is used for a wrong output; `limitSeconds` for a time limit; `outputLimit` for
// an output limit; `heapMegabytes` for the memory limit. A runtime error names how the program
// ended; `errorsShown` tells whether the pane shows an exception or a launcher's message under the
// line.
std::string SampleLine(const Sample &sample,
                       Verdict verdict,
                       const SampleRun &run,
                       const Difference &difference,
                       double limitSeconds,
                       std::size_t outputLimit,
                       bool errorsShown,
                       int heapMegabytes = 0);

// The pane's line for a sample whose input or expected output cannot be read (the program is
// then not run): which file and why.
std::string SampleFileLine(const Sample &sample,
                           const platform::FilePath &file,
                           const platform::files::Failure &failure);
// The pane's line for a sample whose input could not be handed to the program.
std::string SampleInputCopyLine(const Sample &sample, int error);

// A sample's name as the pane shows it: a control character (a line break in a file name)
// becomes "?", so the line keeps its verdict in view.
std::string ShownSampleName(std::string_view name);

// A sample file's text as the program reads and writes it (UTF-8): a file of valid UTF-8 as it
// is, anything else read as CP932, the encoding a sample typed and saved in Quorva has. A UTF-8
// byte order mark at the start (as Notepad writes) is no part of the text.
std::string SampleTextAsUtf8(std::string_view bytes);

// The time limit typed in seconds ("2", "1.5", full-width digits too; CP932) as milliseconds,
// from 0.1 s to 600 s; none for any other text.
std::optional<int> ParseTimeLimit(std::string_view seconds);
// The time limit in seconds as it is offered for editing: "2", "1.5".
std::string TimeLimitText(int milliseconds);

// The heap a program may take on a sample (java -Xmx), in MB.
constexpr int kMinHeapMegabytes = 16;
constexpr int kMaxHeapMegabytes = 65536;
// The heap limit typed in MB ("256", full-width digits too; CP932), from kMinHeapMegabytes to
// kMaxHeapMegabytes; none for any other text.
std::optional<int> ParseHeapLimit(std::string_view megabytes);

// The pane's first line: how many samples passed, or that there were none in `folder`.
std::string SamplesSummary(int passed, int total);
std::string NoSamplesText(const platform::FilePath &folder);

} // namespace toolchain
