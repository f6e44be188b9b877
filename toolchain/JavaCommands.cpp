#include "toolchain/JavaCommands.h"

#include "documents/FileCommands.h"
#include "documents/FileIO.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/SourceRichEd.h"
#include "toolchain/Compile.h"
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Html.h"
#include "toolchain/RunScript.h"
#include "toolchain/ToolchainHost.h"

#include <QListWidget>
#include <QSplitter>

#include <algorithm>

namespace toolchain {

JavaCommands::JavaCommands(documents::Pages &pages,
                           documents::FileCommands &files,
                           QListWidget &pane,
                           QSplitter &splitter,
                           ToolchainHost &host,
                           const platform::FilePath &batchPath)
    : m_pages(pages)
    , m_files(files)
    , m_pane(pane, *host.dialogOwner())
    , m_splitter(splitter)
    , m_host(host)
    , m_batchPath(batchPath)
    , m_pifPath(m_batchPath.withExtension(".pif"))
{}

JavaCommands::~JavaCommands() = default;

void JavaCommands::ToolMenuCompileClick()
{
    m_pages.StorePage();
    if (CanCompile())
        CompileAndRun(false);
}

void JavaCommands::ToolMenuDoClick()
{
    m_pages.StorePage();
    if (CanCompile())
        CompileAndRun(true);
}

bool JavaCommands::CanCompile()
{
    return ReportCanCompile(m_host.dialogOwner(),
                            toolchain::CanCompile(m_pages.PageHasText(0),
                                                  m_host.binDir(),
                                                  m_pages.CurrentFile()));
}

void JavaCommands::CompileAndRun(bool run)
{
    platform::FilePath &htmlFile = m_files.HtmlFile();
    if (run && m_host.programType() == 0) {
        THtmlForm chooser(htmlFile);
        if (!htmlFile.isEmpty())
            chooser.showHtmlFile(htmlFile);
        if (chooser.exec() != QDialog::Accepted)
            return;
    }

    platform::SourceRichEd &editor = m_pages.editor();
    const platform::FilePath &currentFile = m_pages.CurrentFile();
    m_pane.clear();
    m_errorMarks.clear();
    m_pages.ClearErrorMarks();
    editor.setSelLength(0);

    // Each compile has a window of its own.
    m_status = std::make_unique<TCompileForm>(m_host.dialogOwner());
    TCompileForm *status = m_status.get();
    status->start(status->shortenedPath(currentFile));
    status->show();
    m_host.processMessages();

    std::string source;
    for (const std::string &line : m_pages.PageLines(0))
        source += line + "\r\n";
    try {
        documents::fileio::writeWholeFile(currentFile, source);
    } catch (...) {
        m_status.reset(); // nothing was compiled: the window must not wait for an OK
        throw;
    }
    m_pages.page(0).modified = false;
    if (m_pages.current() == 0)
        editor.setModified(false);

    const CompileResult result = CompileSource(m_host.binDir(), currentFile);
    if (result.firstError >= 0) {
        ParseCompilerMessage(result.lines[std::size_t(result.firstError)]);
    } else {
        m_errorFile = {};
        m_errorLine = -1;
    }

    // The pane shows what javac said: its errors, or the warnings of a compile that succeeded.
    // Only an error is moved to; warnings leave the editor and the pane's selection alone.
    for (const CompilerError &error : CompilerErrors(result.lines)) {
        m_errorMarks.push_back({platform::FilePath::fromNative(error.file),
                                error.line,
                                platform::fromQt(platform::cp932::decodeLocal(error.text))});
    }
    m_pages.MarkErrors(m_errorMarks);

    QListWidget &list = m_pane.list();
    if (result.hasErrors || !result.lines.empty()) {
        m_pane.fill(result.lines);
        list.show();
        const int total = m_splitter.height() - m_splitter.handleWidth();
        m_splitter.setSizes({std::max(0, total - 52), 52});
        if (result.hasErrors)
            GoToCompilerMessage(MessageMode::FirstError);
    } else {
        list.hide();
    }

    if (run && !result.hasErrors)
        status->hide();
    else
        status->finish(result.hasErrors ? CompileErrorsText() : CompileDoneText());
    m_host.processMessages();
    if (!run || result.hasErrors)
        return;

    RunRequest request;
    request.BinDir = m_host.binDir();
    request.CurrentFile = currentFile;
    request.CurrentDir = m_pages.CurrentDir();
    request.HtmlFile = htmlFile;
    request.BatchPath = m_batchPath;
    request.PifPath = m_pifPath;
    request.RetFile = m_retFile;
    request.ProgramType = m_host.programType();
    RunProgram(m_host.dialogOwner(), request);
}

void JavaCommands::ParseCompilerMessage(const std::string &text)
{
    const CompilerPosition position = toolchain::ParseCompilerMessage(text);
    m_errorFile = platform::FilePath::fromNative(position.ErrorFile);
    m_errorLine = position.ErrorLine;
}

void JavaCommands::GoToCompilerMessage(MessageMode mode)
{
    QListWidget &list = m_pane.list();
    if (mode == MessageMode::FirstError) {
        const std::vector<std::string> lines = m_pane.lines();
        const int first = FirstErrorIndex(lines);
        if (first < 0)
            return;
        list.setCurrentRow(first);
        ParseCompilerMessage(lines[std::size_t(first)]);
    } else {
        const QListWidgetItem *item = list.currentItem();
        if (!item || !item->isSelected())
            return;
        ParseCompilerMessage(MessagePane::itemLine(item));
        if (m_errorFile.isEmpty() || m_errorLine == -1)
            return;
    }

    m_pages.StorePage();
    bool shown = false;
    for (int i = 0; i < m_pages.count() && !shown; ++i) {
        if (platform::sameFileIgnoringCase(m_errorFile, m_pages.page(i).path)) {
            m_pages.SelectTab(i);
            m_pages.RestorePage();
            shown = true;
        }
    }
    if (!shown && platform::paths::fileExists(m_errorFile) && m_pages.CanAddPage()) {
        if (documents::TSubFileHistory *history = m_files.History())
            history->AddFile(m_errorFile);
        shown = m_pages.AddPage(m_errorFile, true);
        if (shown)
            m_pages.MarkErrors(m_pages.current(), m_errorMarks);
    }
    if (!shown)
        return;

    platform::SourceRichEd &editor = m_pages.editor();
    editor.setFocus();
    // A line number past either end selects the nearest line.
    const int line = std::clamp(m_errorLine - 1, 0, std::max(0, editor.lineCount() - 1));
    const std::int64_t start = editor.lineIndex(line);
    editor.setSelStart(std::max<std::int64_t>(start, 0));
    editor.setSelLength(std::int64_t(editor.lineText(line).size()));
}

void JavaCommands::CompileListBoxDblClick()
{
    GoToCompilerMessage(MessageMode::SelectedItem);
}

void JavaCommands::DeleteRunFiles()
{
    toolchain::DeleteRunFiles({m_batchPath, m_pifPath, m_pages.CurrentDir() / m_retFile},
                              [this] { m_host.processMessages(); });
}

} // namespace toolchain
