#pragma once

#include "platform/FilePath.h"

#include <string>

namespace toolchain {

// One message of the toolchain, read once from the output it came in by that output's reader
// (javac's lines, a program's error stream, the sample check) and used as it is by the message
// pane, the error marks on the pages, the explanation under the pane and moving to its file and
// line. Whatever else reports on a program (a debugger, a check while typing, a pane of
// interactions) says it in these values too.
struct Message
{
    enum class Kind {
        Runtime, // a line of a program's failure: its exception, a frame of its trace
        Error,   // javac's error, or what kept the program from running
        Warning, // javac's warning
        Note,    // javac's note ("Note: ...")
        Detail,  // a line that belongs to the message before it (the source, the caret, "symbol:")
        Verdict  // the sample check's word on a sample, or on all of them
    };

    std::string text{};        // as the pane shows it, the locale's bytes
    platform::FilePath file{}; // the file it names; empty when none
    int line = -1;             // 1-based; -1 when it names none
    bool head = false;         // begins a message: the lines up to the next head belong to it
    std::string explainText{}; // what explains it when not its own text (javac's words and details)
    int sample = -1;           // the checked sample whose outputs it opens; -1: none
    int column = 0;            // 1-based, where javac's caret shows one; 0: none
    Kind kind = Kind::Runtime;
    std::string summary{}; // an error's words without its position, as the mark on its line says

    // It leads to a line of a file.
    bool hasPosition() const { return !file.isEmpty() && line != -1; }
    // The text the explanations are matched against.
    const std::string &explainedBy() const { return explainText.empty() ? text : explainText; }
    bool operator==(const Message &) const = default;
};

} // namespace toolchain
