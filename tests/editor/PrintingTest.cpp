#include "editor/Printing.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"
#include "shell/Main.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

#include <gtest/gtest.h>

using platform::MsgResult;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints into a PDF in the build folder and reads it back.
class Printing : public ::testing::Test
{
protected:
    Printing()
    {
        const QString dir = QStringLiteral(QUORVA_BINARY_DIR "/editor-print");
        QDir().mkpath(dir);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        pdf = dir + "/" + info->name() + ".pdf";
        QFile::remove(pdf);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        editor.resize(400, 300);
    }

    QString printedText() { return run("pdftotext", {"-layout", pdf, "-"}); }
    int pages()
    {
        const QString info = run("pdfinfo", {pdf});
        for (const QString &line : info.split('\n'))
            if (line.startsWith("Pages:"))
                return line.mid(6).trimmed().toInt();
        return 0;
    }

    ScriptedDialogs dialogs;
    platform::SourceRichEd editor;
    QPrinter printer{QPrinter::HighResolution};
    QString pdf;
    const std::string title = "/home/u/work/Hello.java";
};

} // namespace

TEST_F(Printing, EmptyEditorOrTitleAsksNothing)
{
    PrintEditor(nullptr, editor, title, printer);
    editor.setText("abc");
    PrintEditor(nullptr, editor, "", printer);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, WholeTextAfterTheQuestion)
{
    editor.setText("class Hello {\r\n    // 日本語のコメント\r\n}\r\n"_sj);
    dialogs.messageAnswers = {MsgResult::No};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "印刷");
    EXPECT_EQ(dialogs.messages[0].text, "ファイル \"" + title + "\" を印刷しますか？     ");
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Question);
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = printedText();
    EXPECT_TRUE(text.contains("class Hello {")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語のコメント"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression("^\\s*1\\s*$", QRegularExpression::MultilineOption)))
        << "no page numbers";
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QString::fromStdString(title)));
    EXPECT_FALSE(editor.isModified());
}

TEST_F(Printing, SelectionOnlyFromItsFirstCharacter)
{
    editor.setText("first line\r\nsecond line\r\nthird line\r\n");
    editor.setSelStart(19); // "line" of the second line
    editor.setSelLength(12);
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "部分印刷");
    EXPECT_EQ(dialogs.messages[0].text,
              "ファイル \"" + title + "\" の指定範囲を印刷しますか？     ");
    const QString text = printedText();
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].trimmed(), "line");
    EXPECT_EQ(lines[1].trimmed(), "third");
    EXPECT_FALSE(text.contains("first"));
    EXPECT_FALSE(text.contains("second"));
    EXPECT_EQ(editor.selStart(), 19);
    EXPECT_EQ(editor.selLength(), 12);
}

TEST_F(Printing, LongTextGoesOnOverPagesWithEveryLine)
{
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    editor.setText(text);
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    EXPECT_GT(pages(), 1);
    const QString printed = printedText();
    for (int i = 1; i <= 300; ++i)
        EXPECT_TRUE(printed.contains(QRegularExpression(QString("\\bline %1\\b").arg(i)))) << i;
}

TEST_F(Printing, UsesTheEditorsTextColour)
{
    editor.setText("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\r\nXXXXXXXXXXXXXXXXXXXXXXXX");
    editor.setColor(platform::colors::clNavy);
    editor.setFontColor(platform::colors::clYellow);
    editor.setFontSize(30);
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    const QString png = pdf.chopped(4);
    run("pdftoppm", {"-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 100)
                ++yellow;
        }
    EXPECT_GT(yellow, 50);
}

TEST_F(Printing, WithoutAPrinterReportsAnErrorAndChangesNothing)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QPrinter none;
    editor.setText("abc");
    editor.setSelStart(1);
    dialogs.messageAnswers = {MsgResult::Yes};
    EXPECT_THROW(PrintEditor(nullptr, editor, title, none), platform::Error);
    EXPECT_EQ(editor.text(), "abc");
    EXPECT_EQ(editor.selStart(), 1);
}

TEST_F(Printing, FromTheMainWindowWithTheFileLabelAsTitle)
{
    TMainForm form;
    form.show();
    form.printer().setOutputFormat(QPrinter::PdfFormat);
    form.printer().setOutputFileName(pdf);
    form.setFileLabel("/tmp/w/ソース.java"_sj);
    form.SourceRichEd->setText("public class A {}\r\n");
    form.SourceRichEd->setSelStart(3);
    dialogs.messageAnswers = {MsgResult::Yes};
    form.FileMenuPrintClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "ファイル \"/tmp/w/ソース.java\" を印刷しますか？     ");
    EXPECT_EQ(dialogs.messages[0].owner, &form);
    EXPECT_TRUE(printedText().contains("public class A {}"));
    EXPECT_EQ(form.SourceRichEd->selStart(), 3);
    EXPECT_EQ(form.panelText(1), "");

    dialogs.printerSetupAnswers = {true};
    form.FileMenuPrintSetupClick();
    EXPECT_TRUE(dialogs.printerSetupAnswers.empty());
}

TEST_F(Printing, TabsStopEveryHalfInchOfPaper)
{
    editor.setText("Q\r\n\tQ\r\nab\tQ\r\n\t\tQ\r\n");
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    // The left edges of the Qs, in points (1/72 inch), top to bottom.
    const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
    QList<double> left;
    static const QRegularExpression word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).endsWith("Q"))
            left << m.captured(1).toDouble();
    }
    ASSERT_EQ(left.size(), 4) << boxes.toStdString();
    EXPECT_NEAR(left[1] - left[0], 36, 1);
    EXPECT_NEAR(left[2] - left[0], 36, 1);
    EXPECT_NEAR(left[3] - left[0], 72, 1);
}
