#pragma once

#include "platform/Process.h"
#include "toolchain/CompileServer.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/Message.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

// The compile command's rules: when it may start, how javac is started, how its result reads.
namespace toolchain {

enum class CompileCheck { Ready, NoCode, NoBinDir, BadBinDir, NotJavaSource, NameNotUtf8 };

struct MessageText
{
    std::string text; // CP932
    std::string title;
};

// BinDir + "/javac".
platform::FilePath JavacPath(const platform::FilePath &binDir);

// The first precondition of the compile command that fails, in the order the user is told. javac
// takes file names as UTF-8 characters: a name with other bytes is one it can never open.
CompileCheck CanCompile(bool mainPageHasLines,
                        const platform::FilePath &binDir,
                        const platform::FilePath &currentFile,
                        const std::function<bool(const platform::FilePath &)> &fileExists);
// Same, with the real file system.
CompileCheck CanCompile(bool mainPageHasLines,
                        const platform::FilePath &binDir,
                        const platform::FilePath &currentFile);

// The warning shown for a failed precondition (not for Ready).
MessageText CanCompileMessage(CompileCheck check);

// Shows the warning for a failed precondition; true when the compile may go on.
bool ReportCanCompile(QWidget *owner, CompileCheck check);

// javac's arguments: the sources are CP932, which javac does not assume by itself; the source
// path is `sourceRoot` (the folder of the file's package root; empty: the file's folder), so
// that classes in files beside it and in its package's folders are found and compiled with it.
// The file stays one argument even when its path holds blanks. A folder whose name holds the
// path separator ":" cannot be a source path: the file is then compiled alone.
std::vector<std::string> JavacArguments(const platform::FilePath &sourceFile,
                                        const platform::FilePath &sourceRoot = {});
// What a compile produced, read the sound way: errors exactly when javac failed or could not be
// started; warnings alone are no errors.
struct CompileResult
{
    bool hasErrors = false;
    std::vector<std::string> lines; // javac's lines as it wrote them (the locale's bytes)
    std::vector<Message> messages;  // the same lines read as messages, one a line
    int firstError = -1;            // index of the first error with a position
};

CompileResult EvaluateCompile(const platform::process::RunCapturedResult &run,
                              const platform::FilePath &javacPath);

// Compiles the file with javac's arguments and evaluates it: through the warm `server` when one is
// given and it answers, else with the javac process; either speaks `language`. `options` come
// before javac's other arguments either way ("-g" for the debugger).
CompileResult CompileSource(const platform::FilePath &binDir,
                            const platform::FilePath &sourceFile,
                            CompileServer *server = nullptr,
                            const platform::FilePath &sourceRoot = {},
                            CompilerLanguage language = CompilerLanguage::System,
                            const std::vector<std::string> &options = {});

// The status window's texts.
std::string CompileWaitText();
std::string CompileDoneText();
std::string CompileErrorsText();
// Status panel 3 while the warm compile server is down and javac compiles.
std::string JavacDirectStatus();

} // namespace toolchain
