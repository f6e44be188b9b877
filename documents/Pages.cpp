// The page slots of the main window: each page keeps its own document; only the current one is
// shown in the shared editor.

#include "shell/Main.h"

#include "documents/FileIO.h"
#include "editor/KeyRules.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

std::vector<std::string> TMainForm::PageLines(int page) const
{
    const QTextDocument *document = PageDocument.at(page);
    return document ? platform::SourceRichEd::documentLines(document) : std::vector<std::string>();
}

bool TMainForm::PageHasText(int page) const
{
    const QTextDocument *document = PageDocument.at(page);
    return document && !document->isEmpty();
}

void TMainForm::SelectTab(int index)
{
    const QSignalBlocker blocker(TabControl1);
    TabControl1->setCurrentIndex(index);
}

bool TMainForm::CanAddPage()
{
    if (TabControl1->count() < MaxPages)
        return true;
    platform::messageBox(this,
                         "これ以上ページを開けません。     \nページは 32 までです。"
                         "使っていないページを閉じてから、もう一度実行してください。"_sj,
                         "Quorva",
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return false;
}

void TMainForm::StorePage()
{
    const int c = TabControl1->currentIndex();
    PageFile[c] = fileLabel();
    PageModified[c] = SourceRichEd->isModified();
    int line = 0;
    std::int64_t column = 0;
    SourceRichEd->caretLineColumn(line, column);
    PageCaretCol[c] = std::int32_t(column);
    PageCaretLine[c] = line;
    PageTopLine[c] = SourceRichEd->firstVisibleLine();
}

void TMainForm::RestorePage()
{
    const int c = TabControl1->currentIndex();
    SourceRichEd->suspendRepaint();
    QTextDocument *document = PageDocument[c];
    SourceRichEd->showDocument(document);
    // A page's text always ends with a line break once it has been restored.
    if (!document->isEmpty() && !document->lastBlock().text().isEmpty()) {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertBlock();
    }
    setFileLabel(PageFile[c]);
    SourceRichEd->setModified(PageModified[c]);
    const std::int64_t lineStart = SourceRichEd->lineIndex(PageCaretLine[c]);
    SourceRichEd->setSelStart(lineStart < 0 ? SourceRichEd->textLength()
                                            : lineStart + PageCaretCol[c]);
    SourceRichEd->lineScroll(PageTopLine[c] - SourceRichEd->firstVisibleLine());
    setPanelText(1, SourceRichEd->isModified() ? "変更あり"_sj : std::string());
    SourceRichEd->resumeRepaint();
}

void TMainForm::TabControl1Changing()
{
    StorePage();
}

void TMainForm::TabControl1Change()
{
    setPanelText(0, CaretPosText(*SourceRichEd));
    TrackChanges = false;
    RestorePage();
    TrackChanges = true;
    ProcessMessages();
}

bool TMainForm::AddPage(const platform::FilePath &path, bool load)
{
    if (!CanAddPage())
        return false;
    const int page = TabControl1->count();
    // The file is read before anything changes, so a file that cannot be read leaves no page.
    std::string bytes;
    if (load)
        bytes = documents::fileio::readWholeFile(path);

    QTextDocument *&document = PageDocument[page];
    if (!document)
        document = platform::SourceRichEd::newDocument(this);
    platform::SourceRichEd::loadDocument(document, bytes);

    {
        const QSignalBlocker blocker(TabControl1);
        TabControl1->addTab(path.fileName().toQt());
    }
    ProcessMessages();
    SelectTab(page);
    SourceRichEd->showDocument(document);
    setFileLabel(path);
    SourceRichEd->setModified(false);
    setPanelText(1, std::string());
    SourceRichEd->setFocus();
    return true;
}

void TMainForm::ClosePage()
{
    if (TabControl1->count() < 2)
        return;
    const int k = TabControl1->currentIndex();
    SelectTab(0);
    {
        const QSignalBlocker blocker(TabControl1);
        TabControl1->removeTab(k);
    }
    SelectTab(k - 1);
    SourceRichEd->setFocus();
    RestorePage();
    ShiftPageSlots(k);
}

void TMainForm::ShiftPageSlots(int k)
{
    // The closed page's document moves behind the last page, emptied for reuse.
    QTextDocument *closed = PageDocument[k];
    int p = k;
    for (; p < TabControl1->count(); ++p) {
        PageDocument[p] = PageDocument[p + 1];
        PageFile[p] = PageFile[p + 1];
        PageModified[p] = PageModified[p + 1];
        PageCaretCol[p] = PageCaretCol[p + 1];
        PageCaretLine[p] = PageCaretLine[p + 1];
        PageTopLine[p] = PageTopLine[p + 1];
    }
    PageDocument[p] = closed;
    if (closed)
        platform::SourceRichEd::loadDocument(closed, {});
}

void TMainForm::ResetMainPage()
{
    TabControl1->setTabText(0, QString());
    SourceRichEd->clearText();
    setFileLabel({});
    SourceRichEd->setModified(false);
    PageFile[0] = {};
    PageModified[0] = false;
    PageCaretCol[0] = PageCaretLine[0] = PageTopLine[0] = 0;
    setPanelText(1, std::string());
    setWindowTitle("Quorva");
    CompileListBox->hide();
}

void TMainForm::ShowFileCaption(const platform::FilePath &path)
{
    QString caption = "Quorva - " + path.toQt();
    CurrentFile = path;
    CurrentDir = path.folder();
    if (TabControl1->currentIndex() == 0)
        caption += QStringLiteral(" [ メイン ]");
    setWindowTitle(caption);
}
