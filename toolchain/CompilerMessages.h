#pragma once

#include "toolchain/Message.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the compiler's messages: javac's lines as message values, file and line of a message,
// and which output means errors; and the stack traces a program prints when it fails. Lines are as javac and java wrote them,
// in the locale's encoding (UTF-8): the file names in them are the file system's own.
namespace toolchain {

// 1-based position of the n-th occurrence of c in text; 0 when there are fewer than n.
int NthCharPos(std::string_view text, char c, int n);

// The position a message names: ErrorFile is empty and ErrorLine -1 when it names none.
struct CompilerPosition
{
    std::string ErrorFile;
    int ErrorLine = -1;

    bool hasPosition() const { return !ErrorFile.empty() && ErrorLine != -1; }
    bool operator==(const CompilerPosition &) const = default;
};

// Reads "file:line: text" from the beginning of text (a drive letter's colon is skipped).
CompilerPosition ParseCompilerMessage(std::string_view text);

// True for a positioned message whose text after "file:line: " starts with javac's warning
// marker in any of the languages the JDK's compiler speaks ("warning:", "警告:", "Warnung:").
bool IsCompilerWarning(std::string_view line);

// The pane's items: the text split at CR LF, CR or LF; a final line break gives no empty item.
std::vector<std::string> SplitOutputLines(std::string_view output);

// Index of the first line that names a position and is not a warning; -1 when there is none.
int FirstErrorIndex(const std::vector<std::string> &lines);

// One line of a stack trace that names its source: "\tat pkg.Class.method(File.java:12)", the
// class name possibly after a module ("java.base/") or class loader ("app//") prefix.
struct StackFrame
{
    std::string className; // pkg.Class (an inner class as Outer$Inner)
    std::string fileName;  // File.java
    int line = -1;

    std::string packageName() const; // "pkg", empty for the unnamed package
    bool operator==(const StackFrame &) const = default;
};

// The frame a line names; none for other lines and for frames without a file and line
// ("Native Method", "Unknown Source").
std::optional<StackFrame> ParseStackFrame(std::string_view line);

// The throwable a line of a stack trace begins with, as java prints it: the uncaught exception
// ("Exception in thread \"main\" java.lang.ArithmeticException: / by zero"), its cause
// ("Caused by: ..."), a suppressed one ("\tSuppressed: ..."), or printStackTrace's first line
// ("java.lang.NullPointerException"). The class name (java.lang.ArithmeticException); empty
// when the line begins none.
std::string ExceptionClassOf(std::string_view line);

// An error message with its position and its text after "file:line: ", as javac wrote it.
struct CompilerError
{
    std::string file;
    int line = -1;
    std::string text;
    bool operator==(const CompilerError &) const = default;
};
// Every line that names a position and is not a warning, in their order.
std::vector<CompilerError> CompilerErrors(const std::vector<std::string> &lines);

// The part of a compiler message's first line that the explanations are matched against: the
// text after its "file:line: " (so that a folder's name cannot match); a line without a position
// as it is.
QString CompilerMessageText(const QString &line);

// True for a line of the compiler's output that begins a message: one that names a position, and
// javac's notes ("Note: ...", "ノート:...").
bool IsCompilerMessageHead(const QString &line);

// The text the explanations are matched against for the compiler's message that begins at
// lines[head]: its first line as above, then each of its details (the indented lines after the
// caret under the source, such as "symbol:   class Scanner") on a line of its own, trimmed and
// with each run of blanks made one ("symbol: class Scanner").
QString CompilerMessageText(const QStringList &lines, int head);

// javac's output (its lines as SplitOutputLines gives them) as messages, one a line: a line that
// begins a message is an error or a warning when it names a position (with the column its caret
// line points at, and what explains it), else a note; every other line is a detail of the message
// before it. Each keeps the file and line its text names, if any.
std::vector<Message> ReadCompilerMessages(const std::vector<std::string> &lines);

} // namespace toolchain
