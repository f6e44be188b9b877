#pragma once

#include "platform/Process.h"

#include <functional>
#include <string>
#include <vector>

// The toolchain's two ways of starting a program: captured and hidden (the compiler), or in a
// terminal window of its own while the editor stays usable (the run script).
namespace toolchain {

// The terminals tried, in order: $TERMINAL when set, then x-terminal-emulator, then xterm.
std::vector<std::string> TerminalCandidates();

// What a run script is started through: {terminal, options, "-e", "/bin/sh"}, the terminal as
// found on PATH; empty when none of the candidates exists. The file system's bytes. `title`
// (the program's name) becomes the window's title where the terminal is known to take one.
std::vector<std::string> InterpreterPrefix(const std::string &title = {});

// The options a terminal gets: xterm (also through a link or its uxterm and lxterm wrappers) a
// font with Japanese glyphs and UTF-8, since its own font has none, and `title` as its title;
// x-terminal-emulator, whatever it is, the title (every one takes -T); any other terminal
// nothing. `name` is the name the terminal was found by.
std::vector<std::string> TerminalOptions(const platform::FilePath &terminal,
                                         const std::string &name = {},
                                         const std::string &title = {});

// The family of an installed font with Japanese glyphs (UTF-8): the editor's font when it has
// them, else a fixed-pitch one; empty when there is none.
std::string JapaneseTerminalFont();

// The family of an installed font that is monospace for English and Japanese alike (UTF-8): a
// Japanese character exactly two English ones wide, so that its Japanese characters fill a
// terminal's double cells; the editor's font when it is such a font. Empty when there is none.
std::string MonospaceJapaneseFont();

// The message and title for a run without any terminal, naming what was tried.
std::string NoTerminalText();
std::string NoTerminalTitle();

// Runs a program hidden and returns its output and exit status.
platform::process::RunCapturedResult RunCaptured(const platform::FilePath &program,
                                                 const std::vector<std::string> &arguments,
                                                 const platform::FilePath &folder);

enum class RunOutcome { Finished, NoTerminal, NotStarted };

// Runs a shell script in a terminal window and returns when the window's process has ended.
// `arguments` are the file system's bytes. `closed` is called as soon as the window's process
// has ended, even while a later wait holds the return back.
RunOutcome RunAndWait(const platform::FilePath &script,
                      const std::vector<std::string> &arguments,
                      const platform::FilePath &folder,
                      const std::function<void()> &closed = {});

} // namespace toolchain
