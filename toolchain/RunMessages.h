#pragma once

#include "platform/FilePath.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a run's error stream means for the message pane: the stack traces of the user's own code,
// and the launcher's word that the main class cannot be run, said again in Japanese.
namespace toolchain {

// One item of the message pane and where a double-click on it leads.
struct PaneMessage
{
    std::string text;        // the locale's bytes
    platform::FilePath file; // empty: the item leads nowhere
    int line = -1;
    bool head = false;       // begins a message: the items up to the next head belong to it
    std::string explainText; // what the message is explained by, when not its own text
    int sample = -1;         // the checked sample whose outputs it opens; -1: none

    bool hasPosition() const { return !file.isEmpty() && line > 0; }
    bool operator==(const PaneMessage &) const = default;
};

// The items for the stack traces in `errors` (a program's error stream, the locale's bytes): each
// throwable's line, leading to the first frame below it in the user's own files, then each frame
// of those files, leading to its line. A frame's file is the user's when it is in `folder` (in
// the folder of its package, or in `folder` itself). Frames of other code, other lines and the
// "... n more" lines are left out.
std::vector<PaneMessage> StackTraceMessages(
    std::string_view errors,
    const platform::FilePath &folder,
    const std::function<bool(const platform::FilePath &)> &fileExists);

// Why the launcher would not run the main class, read from its message in English or Japanese.
enum class LauncherProblem { None, ClassNotFound, NoMainMethod, MainNotStatic, MainNotVoid };

struct LauncherError
{
    LauncherProblem problem = LauncherProblem::None;
    std::string className;   // as the launcher named it (the locale's bytes)
    std::size_t lineEnd = 0; // where the launcher's message ends in the text read
};

LauncherError ReadLauncherError(std::string_view errors);

// What a source file declares, found by reading its tokens (comments and literals skipped).
struct SourceOutline
{
    struct Declared
    {
        std::string name; // CP932
        int line = 0;     // 1-based
    };
    int packageLine = 0;           // the package statement's line; 0: none
    std::vector<Declared> classes; // top-level classes, interfaces, enums and records
    int mainLine = 0;              // the first method named main; 0: none
};

// `lines`: the source's lines in CP932.
SourceOutline OutlineSource(const std::vector<std::string> &lines);

// The pane's item that says in Japanese what keeps `mainFile` from running, leading to the line
// at fault, with the launcher's own message as what it is explained by. The launcher's class
// name may be qualified ("app.Main"): the source's classes are matched by its last part.
PaneMessage MainClassMessage(const LauncherError &error,
                             const SourceOutline &source,
                             const platform::FilePath &mainFile,
                             std::string_view launcherText);

// All the pane's items for a run whose error stream was `errors`: the main class's problem when
// the launcher had one, followed by the launcher's lines; else the stack traces, their files
// looked for under the folder of the main class's package root.
std::vector<PaneMessage> RunErrorMessages(
    std::string_view errors,
    const platform::FilePath &mainFile,
    const std::vector<std::string> &mainSource,
    const std::function<bool(const platform::FilePath &)> &fileExists);

} // namespace toolchain
