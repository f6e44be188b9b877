// The main window's Java commands: compile, run, and moving to a compiler message.

#include "shell/Main.h"

#include "documents/FileIO.h"
#include "documents/SubFileHistory.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Html.h"
#include "toolchain/RunScript.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

// The status window of the compile in progress; each compile gets a fresh one.
QPointer<TCompileForm> compileStatus;

// The pane's items as javac wrote them: an item shows its line losslessly, so its bytes, and a
// file name in them, come back as they were.
std::string itemLine(const QListWidgetItem *item)
{
    // encodeLocal turns the item's text back into the bytes javac wrote, which the parsers of
    // compiler messages take.
    return platform::cp932::encodeLocal(item->text());
}

std::vector<std::string> paneLines(const QListWidget *pane)
{
    std::vector<std::string> lines;
    lines.reserve(pane->count());
    for (int i = 0; i < pane->count(); ++i)
        lines.push_back(itemLine(pane->item(i)));
    return lines;
}

} // namespace

void TMainForm::ToolMenuCompileClick()
{
    // The editor's text is stored into the page first, so CanCompile judges what is on screen.
    StorePage();
    if (CanCompile())
        CompileAndRun(false);
}

void TMainForm::ToolMenuDoClick()
{
    StorePage();
    if (CanCompile())
        CompileAndRun(true);
}

bool TMainForm::CanCompile()
{
    // Checks page 0's text, BinDir and CurrentFile, and passes the result through
    // ReportCanCompile, whose answer decides.
    return toolchain::ReportCanCompile(this,
                                       toolchain::CanCompile(PageHasText(0), BinDir, CurrentFile));
}

void TMainForm::CompileAndRun(bool run)
{
    // For a run of program type 0, an HTML page is chosen first; a cancel leaves the pane, the
    // file and the status window as they were.
    if (run && ProgramType() == 0) {
        THtmlForm chooser(HtmlFile);
        if (!HtmlFile.isEmpty())
            chooser.showHtmlFile(HtmlFile);
        if (chooser.exec() != QDialog::Accepted)
            return;
    }

    CompileListBox->clear();
    CompileListBox->setToolTip(QString());
    // HintItem -1 means no row has a tooltip, so the next mouse move over a long row shows one
    // again.
    HintItem = -1;
    SourceRichEd->setSelLength(0);

    // QPointer is null once the earlier window is gone, and deleting null does nothing.
    delete compileStatus;
    compileStatus = new TCompileForm(this);
    TCompileForm *status = compileStatus;
    status->start(status->shortenedPath(CurrentFile));
    status->show();
    // Lets the new status window draw before the file is written and compiled.
    ProcessMessages();

    std::string source;
    // Every line, the last included, gets a CRLF ending.
    for (const std::string &line : PageLines(0))
        source += line + "\r\n";
    try {
        documents::fileio::writeWholeFile(CurrentFile, source);
    } catch (...) {
        delete status; // nothing was compiled: the window must not wait for an OK
        throw;
    }
    // Page 0 counts as saved. The editor's own flag is reset only when page 0 is the tab on show.
    PageModified[0] = false;
    if (TabControl1->currentIndex() == 0)
        SourceRichEd->setModified(false);

    const toolchain::CompileResult result = toolchain::CompileSource(BinDir, CurrentFile);
    // firstError indexes result.lines; without one, ErrorFile is cleared and ErrorLine is set to
    // -1.
    if (result.firstError >= 0) {
        ParseCompilerMessage(result.lines[result.firstError]);
    } else {
        ErrorFile = {};
        ErrorLine = -1;
    }

    // The pane shows what javac said: its errors, or the warnings of a compile that succeeded.
    // Only an error is moved to; warnings leave the editor and the pane's selection alone.
    if (result.hasErrors || !result.lines.empty()) {
        QStringList items;
        items.reserve(int(result.lines.size()));
        for (const std::string &line : result.lines)
            items << platform::cp932::decodeLocal(line);
        CompileListBox->addItems(items);
        CompileListBox->show();
        const int total = Splitter1->height() - Splitter1->handleWidth();
        // The pane gets 52 pixels at the bottom: a 400-pixel splitter with a 5-pixel handle gives
        // 343 and 52, and max keeps a small splitter from going negative.
        Splitter1->setSizes({std::max(0, total - 52), 52});
        if (result.hasErrors)
            GoToCompilerMessage(MessageMode::FirstError);
    } else {
        CompileListBox->hide();
    }

    // A run that compiled cleanly hides the window instead of showing a result; every other case
    // finishes it with errors or done.
    if (run && !result.hasErrors)
        status->hide();
    else
        status->finish(result.hasErrors ? toolchain::CompileErrorsText()
                                        : toolchain::CompileDoneText());
    ProcessMessages();
    if (!run || result.hasErrors)
        return;

    toolchain::RunRequest request;
    request.BinDir = BinDir;
    request.CurrentFile = CurrentFile;
    request.CurrentDir = CurrentDir;
    request.HtmlFile = HtmlFile;
    request.BatchPath = BatchPath;
    request.PifPath = PifPath;
    request.RetFile = RetFile;
    request.ProgramType = ProgramType();
    toolchain::RunProgram(this, request);
}

void TMainForm::ParseCompilerMessage(const std::string &text)
{
    // Fills the form's ErrorFile and ErrorLine, which the navigation below reads.
    const toolchain::CompilerPosition position = toolchain::ParseCompilerMessage(text);
    ErrorFile = platform::FilePath::fromNative(position.ErrorFile);
    ErrorLine = position.ErrorLine;
}

void TMainForm::GoToCompilerMessage(MessageMode mode)
{
    if (mode == MessageMode::FirstError) {
        // The lines come back from the pane itself, so the row selected and the message parsed are
        // the same item.
        const std::vector<std::string> lines = paneLines(CompileListBox);
        const int first = toolchain::FirstErrorIndex(lines);
        if (first < 0)
            return;
        CompileListBox->setCurrentRow(first);
        ParseCompilerMessage(lines[first]);
    } else {
        const QListWidgetItem *item = CompileListBox->currentItem();
        // Needs a current item that is also selected, and a message with both a file and a line.
        if (!item || !item->isSelected())
            return;
        ParseCompilerMessage(itemLine(item));
        if (ErrorFile.isEmpty() || ErrorLine == -1)
            return;
    }

    // Stores the current page before a tab switch so its edits are not lost.
    StorePage();
    bool shown = false;
    for (int i = 0; i < TabControl1->count() && !shown; ++i) {
        // File names compare without case, and the first page that matches is shown.
        if (platform::sameFileIgnoringCase(ErrorFile, PageFile[i])) {
            SelectTab(i);
            RestorePage();
            shown = true;
        }
    }
    // An unopened file is opened only if it exists and a page can be added; it also goes into the
    // file history.
    if (!shown && platform::paths::fileExists(ErrorFile) && CanAddPage()) {
        History->AddFile(ErrorFile);
        shown = AddPage(ErrorFile, true);
    }
    if (!shown)
        return;

    SourceRichEd->setFocus();
    // A line number past either end selects the nearest line.
    const int line = std::clamp(ErrorLine - 1, 0, std::max(0, SourceRichEd->lineCount() - 1));
    const std::int64_t start = SourceRichEd->lineIndex(line);
    // A negative lineIndex is clamped to the text's start.
    SourceRichEd->setSelStart(std::max<std::int64_t>(start, 0));
    SourceRichEd->setSelLength(std::int64_t(SourceRichEd->lineText(line).size()));
}

void TMainForm::CompileListBoxDblClick()
{
    GoToCompilerMessage(MessageMode::SelectedItem);
}

void TMainForm::CompileListBoxMouseMove(const QPoint &position)
{
    if (CompileListBox->count() == 0)
        return;
    // Rows times the font's height plus 4 is taken as the list's full height. A shorter list is
    // assumed to have a scroll bar, whose 16 pixels come off the usable width.
    const int fullHeight = QFontMetrics(font()).height() * CompileListBox->count() + 4;
    const QListWidgetItem *item = CompileListBox->itemAt(position);
    if (!item) {
        QToolTip::hideText();
        return;
    }
    const QString text = item->text();
    // The hint window's own frame and margins come on top of the text.
    const int needed = std::min(QFontMetrics(QToolTip::font()).horizontalAdvance(text) + 6, 1000);
    const int usable = CompileListBox->width() - (CompileListBox->height() < fullHeight ? 16 : 0);
    if (usable >= needed) {
        QToolTip::hideText();
        return;
    }
    const int row = CompileListBox->row(item);
    // The same row keeps its tooltip as it is; CompileAndRun resets HintItem for each new compile.
    if (row == HintItem)
        return;
    HintItem = row;
    QToolTip::hideText();
    CompileListBox->setToolTip(text);
}

void TMainForm::DeleteRunFiles()
{
    // Deletes the batch script, the PIF file and RetFile in the current folder, and the callback
    // keeps the window responsive meanwhile.
    toolchain::DeleteRunFiles({BatchPath, PifPath, CurrentDir / RetFile},
                              [this] { ProcessMessages(); });
}
