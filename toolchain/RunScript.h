#pragma once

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
    std::string BinDir;
    std::string HelperDir;
    std::string CurrentDir;
    std::string RetFile;
    bool applet = false;
};

// The script's text (CP932, LF line ends); $1 is the class or page to run.
std::string RunScriptText(const RunScriptParams &params);

// Writes the script in the terminal's encoding (UTF-8) as a new file renamed over any old one.
// Throws platform::Error when it cannot be written.
void WriteRunScript(const std::string &path, const std::string &text);

// The script's argument: the class name of the main file (application) or the page's file name
// (applet), cut at its first blank.
std::string RunArgument(bool applet, const std::string &currentFile, const std::string &htmlFile);

// The message for an applet page that has gone missing before the run.
std::string MissingHtmlText(const std::string &htmlFile);
std::string RunErrorTitle();

struct RunFiles
{
    std::string BatchPath;
    std::string PifPath;
    std::string RetPath; // CurrentDir + RetFile
};

// Deletes the script, the .pif beside it and the marker, in that order, letting pending events
// run after each; failures are ignored.
void DeleteRunFiles(const RunFiles &files, const std::function<void()> &pumpEvents = {});

struct RunRequest
{
    std::string BinDir;
    std::string CurrentFile;
    std::string CurrentDir;
    std::string HtmlFile;
    std::string BatchPath;
    std::string PifPath;
    std::string RetFile;
    int ProgramType = 1; // 0 applet; anything else application
};

// The whole run phase: writes the script, runs it in a terminal and waits, then removes the run
// files when the marker shows the script got going. Problems are told in message boxes.
void RunProgram(QWidget *owner, const RunRequest &request);

} // namespace toolchain
