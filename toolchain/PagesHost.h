#pragma once

#include "platform/FilePath.h"
#include "toolchain/Message.h"

#include <string>
#include <vector>

namespace toolchain {

// What the Java commands need of the open pages and the editor: the main page (page 0, the one
// compiled and run) to read and save, and the pages to move to a message's line in and to mark
// errors on. The window around them says how; the toolchain never holds a page or the editor.
class PagesHost
{
public:
    virtual ~PagesHost() = default;

    // Stores what the editor shows into its page, so that the pages hold what the user sees.
    virtual void storePage() = 0;
    // The main page has at least one line, an empty one counting.
    virtual bool mainPageHasText() const = 0;
    // The main page's lines (CP932).
    virtual std::vector<std::string> mainPageLines() const = 0;
    // The main page's file as the caption names it, and its folder.
    virtual platform::FilePath mainFile() const = 0;
    virtual platform::FilePath mainFolder() const = 0;
    // Writes the main page's lines, each ended by CR LF, to its file and takes the page as
    // saved; throws as a save does when the file cannot be written.
    virtual void saveMainPage() = 0;
    // The applet's HTML page, which the page chooser shows and may change.
    virtual platform::FilePath &appletPage() = 0;
    // Leaves the editor's caret where it is without a selection.
    virtual void clearSelection() = 0;

    // The number of open pages, and the file of each.
    virtual int pageCount() const = 0;
    virtual platform::FilePath pageFile(int index) const = 0;
    // Brings the page at `index` into the editor.
    virtual void showPage(int index) = 0;
    // Opens `file` into a new page, made current, and names it among the recent files; false
    // when no page may be added (the user is told) or the file cannot be read.
    virtual bool openPage(const platform::FilePath &file) = 0;
    // The index of the page in the editor.
    virtual int currentPage() const = 0;
    // Selects the line (1-based; past either end: the nearest) in the editor, which takes the
    // focus.
    virtual void selectLine(int line) = 0;

    // Marks each message's line on the page of its file (letter case ignored) with its summary,
    // on every page (`index` -1) or on one.
    virtual void markErrors(const std::vector<Message> &errors, int index = -1) = 0;
    virtual void clearErrorMarks() = 0;

    // Breakpoints (lines 1-based): those of the open pages, and those kept for the files closed
    // since they were set; each file once.
    struct FileBreakpoints
    {
        platform::FilePath file;
        std::vector<int> lines;
    };
    virtual std::vector<FileBreakpoints> breakpoints() const = 0;
    // Moves a breakpoint of `file` from `line` to `to`, where the program's code is.
    virtual void moveBreakpoint(const platform::FilePath &file, int line, int to) = 0;
    // Marks the line a stopped program stands at on the page of `file`, opened as a page when it
    // is not one, shown, with the caret on the line; `line` 0: no line is marked.
    virtual void showExecutionLine(const platform::FilePath &file, int line) = 0;
};

} // namespace toolchain
