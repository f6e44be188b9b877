#include "editor/Printing.h"

#include "editor/EditCommands.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace editor {

namespace {

bool printerAvailable(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// Prints `text` as the editor would print its own text: its font and colour, the full printable
// area of each page, no header, footer or page numbers, one job.
void printText(const platform::SourceRichEd &editor,
               const std::string &text,
               const platform::FilePath &file,
               QPrinter &printer)
{
    if (!printerAvailable(printer))
        throw platform::Error("プリンタがインストールされていません。"_sj);

    QString plain = platform::toQt(text);
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    // Never shown: it only carries the copy of the text through the printer's layout.
    QTextDocument document;
    document.setDocumentMargin(0);
    // The family the screen shows: the Windows font names are substitutions the printer's
    // font lookup may not follow.
    QFont font = editor.font();
    font.setFamily(QFontInfo(font).family());
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(platform::SourceRichEd::halfInchTabStops());
    document.setDefaultTextOption(option);
    document.setPlainText(plain);
    QTextCharFormat format;
    format.setForeground(platform::colors::toQColor(editor.fontColor()));
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);

    printer.setDocName(file.toQt());
    // A paginated document is printed as laid out: whole lines per page and no page numbers.
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        throw platform::Error("印刷を開始できませんでした。"_sj);
}

} // namespace

void PrintEditor(QWidget *owner,
                 const platform::SourceRichEd &editor,
                 const platform::FilePath &file,
                 QPrinter &printer)
{
    if (!EditorHasText(editor) || file.isEmpty())
        return;
    const std::string prefix = "ファイル \""_sj + file.toText() + "\" ";
    if (!editor.hasSelection()) {
        if (platform::messageBox(owner,
                                 prefix + "を印刷しますか？     "_sj,
                                 "印刷"_sj,
                                 platform::MsgButtons::YesNo,
                                 platform::MsgIcon::Question)
            != platform::MsgResult::Yes)
            return;
        printText(editor, editor.text(), file, printer);
        return;
    }
    if (platform::messageBox(owner,
                             prefix + "の指定範囲を印刷しますか？     "_sj,
                             "部分印刷"_sj,
                             platform::MsgButtons::YesNo,
                             platform::MsgIcon::Question)
        != platform::MsgResult::Yes)
        return;
    printText(editor, editor.selText(), file, printer);
}

} // namespace editor
