#pragma once

#include <QString>

#include <functional>
#include <map>

// Marks a user puts on lines of a text (breakpoints), as they follow the text's edits. Kept
// apart from the editor so that where a mark goes is plain code.
namespace platform::linemarks {

// One change as a document reports it: lines [first, lastOld] of the old text became lines
// [first, lastNew] of the new one; the lines after them moved by lastNew - lastOld.
struct LineEdit
{
    int first = 0;
    int lastOld = 0;
    int lastNew = 0;
};

// Where each mark (line -> the line's text when last placed) is after `edit`; `newText` reads a
// line of the new text. A mark before the change stays, one after it moves with its line. A mark
// in the changed lines follows its line's text where it still reads the same (a line break typed
// before it, a line pasted above it); otherwise the user edited that line, and the mark stays in
// the changed lines, at its line or at their last one. Marks that land on one line become one.
// Each mark then holds the text of the line it is on.
std::map<int, QString> follow(const std::map<int, QString> &marks,
                              const LineEdit &edit,
                              const std::function<QString(int line)> &newText);

} // namespace platform::linemarks
