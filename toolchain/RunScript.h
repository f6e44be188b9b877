#pragma once

#include "platform/FilePath.h"

#include <functional>
#include <string>
#include <string_view>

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
};

// The script's text in the terminal's encoding (UTF-8), LF line ends, with every path as the file
// system's bytes; $1 is the class or page to run.
std::string RunScriptText(const RunScriptParams &params);

// Writes the script as a new file renamed over any old one.
// Throws platform::Error when it cannot be written.
void WriteRunScript(const platform::FilePath &path, const std::string &text);

// The script's argument (the file system's bytes): the class name of the main file
// (application) or the page's file name (applet), cut at its first blank. A page name that
// begins with "-" is given as "./" and the name, so that the viewer cannot take it for an option.
std::string RunArgument(bool applet,
                        const platform::FilePath &currentFile,
                        const platform::FilePath &htmlFile);

// True when `name` (UTF-8) can name a Java class: a Java identifier that is not a keyword, a
// literal or a name Java keeps from being a type name.
bool IsJavaClassName(std::string_view name);
// The message for a main file whose name is no class name, so `java` would take it for an
// option or could never find the class.
std::string NotAClassNameText(const platform::FilePath &currentFile);

// The message for an applet page that has gone missing before the run.
std::string MissingHtmlText(const platform::FilePath &htmlFile);
std::string RunErrorTitle();

struct RunFiles
{
    platform::FilePath BatchPath;
    platform::FilePath PifPath;
    platform::FilePath RetPath; // CurrentDir + RetFile
};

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
};

// The whole run phase: writes the script, runs it in a terminal and waits, then removes the run
// files when the marker shows the script got going. Problems are told in message boxes.
void RunProgram(QWidget *owner, const RunRequest &request);

} // namespace toolchain
