#pragma once

#include "platform/FilePath.h"
#include "toolchain/Message.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a run's error stream means for the message pane: the stack traces of the user's own code,
// and the launcher's word that the main class cannot be run, said again in Japanese.
namespace toolchain {

// The messages for the stack traces in `errors` (a program's error stream, the locale's bytes):
// each throwable's line, leading to the first frame below it in the user's own files, then each
// frame of those files, leading to its line; all of the Runtime kind. A frame's file is the user's when it is in `folder` (in
// the folder of its package, or in `folder` itself). Frames of other code, other lines and the
// "... n more" lines are left out.
std::vector<Message> StackTraceMessages(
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

// The error that says in Japanese what keeps `mainFile` from running, leading to the line at
// fault, with the launcher's own message as what it is explained by. The launcher's class
// name may be qualified ("app.Main"): the source's classes are matched by its last part.
Message MainClassMessage(const LauncherError &error,
                         const SourceOutline &source,
                         const platform::FilePath &mainFile,
                         std::string_view launcherText);

// The messages of a run whose error stream was `errors`: the main class's problem when the
// launcher had one, followed by the launcher's lines as its details; else the stack traces, their files
// looked for under the folder of the main class's package root.
std::vector<Message> RunErrorMessages(
    std::string_view errors,
    const platform::FilePath &mainFile,
    const std::vector<std::string> &mainSource,
    const std::function<bool(const platform::FilePath &)> &fileExists);

} // namespace toolchain
