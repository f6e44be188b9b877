/*
 * Tests PrintEditor and the main window's print commands by printing to PDF files, or in one test
 * to a private CUPS scheduler, and reading the output back with the command-line tools pdftotext,
 * pdfinfo and pdftoppm. The Printing fixture points a high-resolution A4 QPrinter at a PDF named
 * after the current test in the build folder. Its ScriptedDialogs records each message box and
 * answers from a queue, so a test can check both the question asked and what was printed.
 * PrivateCups starts cupsd on a socket inside a temporary folder and adds printers whose capture
 * backend copies each job into a folder. The CUPS test then reruns the test binary with
 * CUPS_SERVER set, so that the child's print setup dialog lists those printers.
 */
#include "editor/Printing.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"
#include "tests/support/MainWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editor;

using platform::MsgResult;

namespace {

// Starts the program, waits up to 60 seconds and returns only its standard output as UTF-8. The
// exit code is ignored, so a missing tool or a failed run yields empty or partial text, which the
// callers' assertions then see as missing content.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A CUPS scheduler of the test's own, on a private socket, whose printers are folders: each job
// lands there as <job id>.pdf beside <job id>.title.
class PrivateCups
{
public:
    // Opens the temporary folder to group and others for reading and traversal, since the
    // scheduler's backends run as another user and must reach the files inside.
    PrivateCups()
    {
        m_dir.setAutoRemove(true);
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                  | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                  | QFile::ExeOther);
    }
    // Stops the scheduler in this body, which runs before the QTemporaryDir member is destroyed
    // and removes the folder cupsd is still using.
    ~PrivateCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(10000);
        }
    }

    // Empty when it runs; otherwise why it does not.
    QString start()
    {
        // Both programs are needed: cupsd to serve and lpadmin to add printers. When either is
        // absent the reason is returned, and the caller skips the test rather than failing it.
        for (const char *tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin"})
            if (!QFile::exists(tool))
                return QString(tool) + " is not installed (cups-daemon, cups-client)";
        const QString d = m_dir.path();
        // cups-files.conf below points every CUPS directory into this folder, so these subfolders
        // must exist before cupsd starts.
        for (const char *sub : {"spool/tmp", "cache", "state", "log", "bin/backend", "printers"})
            QDir().mkpath(d + "/" + sub);
        // ServerBin points at d/bin, so the system's stock filters and helpers are linked in
        // beside the capture backend written next.
        for (const char *sub : {"filter", "daemon", "notifier", "cgi-bin", "monitor"})
            QFile::link(QString("/usr/lib/cups/") + sub, d + "/bin/" + sub);
        // Run with no arguments, the backend lists its device. For a job, $1 is the job id, $3 the
        // title and $6 the file, or standard input when $6 is empty. The output folder is the
        // device URI after "capture:". Writing to .part and then renaming means a .pdf appears
        // only once it is complete, and the parent's poll for *.pdf relies on that.
        testenv::writeFile(
            d + "/bin/backend/capture",
            "#!/bin/sh\n"
            "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
            "out=${DEVICE_URI#capture:}/$1\n"
            "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\"\n"
            "printf '%s' \"$3\" > \"$out.title\"\n"
            "mv \"$out.part\" \"$out.pdf\"\n");
        // The backend must be executable by the other user the scheduler runs it as, not only by
        // the test's user.
        QFile::setPermissions(d + "/bin/backend/capture",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                  | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                  | QFile::ExeOther);
        // The scheduler listens only on the private socket, with browsing off and no
        // authentication, so lpadmin and the child process can administer it and print through it
        // without credentials.
        testenv::writeFile(d + "/cupsd.conf",
                           ("Listen " + socket()
                            + "\nBrowsing No\nDefaultAuthType None\n"
                              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                              "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
                              // Without a policy of its own, a scheduler that an ordinary user
                              // runs refuses that user its printers' setup.
                              "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                              "</Policy>\n")
                               .toStdString());
        // Every path the scheduler reads or writes is placed under the temporary folder, so it
        // runs without touching system directories. Sandboxing Relaxed loosens the sandbox CUPS
        // puts around the backends.
        testenv::writeFile(d + "/cups-files.conf",
                           ("ServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " + d
                            + "/spool\nTempDir " + d + "/spool/tmp\nCacheDir " + d
                            + "/cache\nStateDir " + d + "/state\nErrorLog " + d
                            + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d
                            + "/log/page_log\nSandboxing Relaxed\n")
                               .toStdString());
        // -f keeps cupsd in the foreground, so m_cupsd owns the process and the destructor can
        // stop it. -c and -s name the two files written above.
        m_cupsd.start("/usr/sbin/cupsd",
                      {"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        // cupsd creates its socket once it is listening. The loop waits up to 10 seconds and stops
        // early if the process exits.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket()) && m_cupsd.state() != QProcess::NotRunning
               && waited.elapsed() < 10000)
            QThread::msleep(50);
        // When the socket never appeared, the scheduler's standard error becomes the skip reason.
        if (!QFile::exists(socket()))
            return "cupsd did not start: " + QString::fromUtf8(m_cupsd.readAllStandardError());
        return {};
    }

    // The same path is the CUPS_SERVER value handed to the child process.
    QString socket() const { return m_dir.path() + "/cups.sock"; }

    // A printer whose jobs land in the folder returned; empty when the scheduler refused it.
    QString addPrinter(const QString &name)
    {
        // The folder doubles as the device URI, capture:<folder>, which the backend strips back to
        // a path.
        const QString folder = m_dir.path() + "/printers/" + name;
        QDir().mkpath(folder);
        // The scheduler runs its backends as another user, who writes here.
        QFile::setPermissions(folder,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                  | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                  | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        // -E enables the printer and lets it accept jobs. A non-zero exit from lpadmin means it
        // was not added.
        if (QProcess::execute("/usr/sbin/lpadmin",
                              {"-h", socket(), "-p", name, "-E", "-v", "capture:" + folder})
            != 0)
            return {};
        return folder;
    }
    void setDefault(const QString &name)
    {
        // The exit status is ignored here. The test afterwards checks that nothing reached the
        // default printer's folder.
        QProcess::execute("/usr/sbin/lpadmin", {"-h", socket(), "-d", name});
    }

private:
    // The XXXXXX is replaced with unique characters. The folder holds the configuration, spool,
    // logs, socket and printer folders.
    QTemporaryDir m_dir{QDir::tempPath() + "/quorva-cups-XXXXXX"};
    QProcess m_cupsd;
};

// Prints into a PDF in the build folder and reads it back.
class Printing : public ::testing::Test
{
protected:
    Printing()
    {
        const QString dir = QStringLiteral(QUORVA_BINARY_DIR "/editor-print");
        QDir().mkpath(dir);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own PDF named after the test. Any file left from an earlier run is
        // removed, so QFile::exists(pdf) shows whether this run printed.
        pdf = dir + "/" + info->name() + ".pdf";
        QFile::remove(pdf);
        // PDF output needs no printer device, and A4 fixes the paper for every test in the
        // fixture.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        editor.resize(400, 300);
    }

    // -layout keeps the horizontal arrangement, so lines come out in page order. "-" sends the
    // text to standard output, where run() captures it.
    QString printedText() { return run("pdftotext", {"-layout", pdf, "-"}); }
    // Reads the "Pages:" line of pdfinfo: "Pages:          3" gives 3. The result is 0 when the
    // file or the tool is missing.
    int pages()
    {
        const QString info = run("pdfinfo", {pdf});
        for (const QString &line : info.split('\n'))
            if (line.startsWith("Pages:"))
                return line.mid(6).trimmed().toInt();
        return 0;
    }

    // Records every message box shown and answers from messageAnswers in order.
    ScriptedDialogs dialogs;
    platform::SourceRichEd editor;
    QPrinter printer{QPrinter::HighResolution};
    QString pdf;
    // The tests compare its native() form with the question text and its toQt() form with the PDF
    // metadata.
    const platform::FilePath title = fp("/home/u/work/Hello.java");
};

} // namespace

// Either an empty editor or an empty title makes PrintEditor return before asking, so nothing is
// recorded and no PDF is written.
TEST_F(Printing, EmptyEditorOrTitleAsksNothing)
{
    PrintEditor(nullptr, editor, title, printer);
    editor.setText("abc");
    PrintEditor(nullptr, editor, {}, printer);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, WholeTextAfterTheQuestion)
{
    // The Japanese comment checks that double-byte text reaches the PDF intact.
    editor.setText("class Hello {\r\n    // 日本語のコメント\r\n}\r\n"_sj);
    // Answering No must leave no PDF. The second call below answers Yes.
    dialogs.messageAnswers = {MsgResult::No};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "印刷");
    // The five trailing spaces are part of the expected message text.
    EXPECT_EQ(dialogs.messages[0].text, "ファイル \"" + title.native() + "\" を印刷しますか？     ");
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Question);
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = printedText();
    EXPECT_TRUE(text.contains("class Hello {")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語のコメント"))) << text.toStdString();
    // A line holding only "1" would be a page number, and none may appear.
    EXPECT_FALSE(text.contains(QRegularExpression("^\\s*1\\s*$", QRegularExpression::MultilineOption)))
        << "no page numbers";
    // pdfinfo prints the document title, which must carry the file path.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(title.toQt()));
    // Printing must not mark the document as modified.
    EXPECT_FALSE(editor.isModified());
}

TEST_F(Printing, SelectionOnlyFromItsFirstCharacter)
{
    editor.setText("first line\r\nsecond line\r\nthird line\r\n");
    // Offset 19 is 12 for "first line\r\n" plus 7 for "second ". Twelve characters then cover
    // "line\r\nthird ", so the print shows "line" and then "third".
    editor.setSelStart(19); // "line" of the second line
    editor.setSelLength(12);
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "部分印刷");
    EXPECT_EQ(dialogs.messages[0].text,
              "ファイル \"" + title.native() + "\" の指定範囲を印刷しますか？     ");
    const QString text = printedText();
    // SkipEmptyParts drops the blank lines pdftotext emits, so lines[0] is the first printed line.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].trimmed(), "line");
    EXPECT_EQ(lines[1].trimmed(), "third");
    EXPECT_FALSE(text.contains("first"));
    EXPECT_FALSE(text.contains("second"));
    // Printing a selection must leave that selection as it was.
    EXPECT_EQ(editor.selStart(), 19);
    EXPECT_EQ(editor.selLength(), 12);
}

TEST_F(Printing, LongTextGoesOnOverPagesWithEveryLine)
{
    std::string text;
    // 300 lines do not fit one A4 page, so the text must flow over several pages.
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
    // Large yellow text on navy is printed and the first page is rendered as a PNG at 40 dpi.
    // Counting yellowish pixels shows that the editor's font colour reached the paper.
    editor.setText("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\r\nXXXXXXXXXXXXXXXXXXXXXXXX");
    editor.setColor(platform::colors::clNavy);
    editor.setFontColor(platform::colors::clYellow);
    editor.setFontSize(30);
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    // chopped(4) drops ".pdf". With -singlefile, pdftoppm writes exactly <png>.png for page 1.
    const QString png = pdf.chopped(4);
    run("pdftoppm", {"-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // High red and green with little blue counts as yellow. Anti-aliased edge pixels that
            // miss these thresholds are simply not counted.
            if (c.red() > 200 && c.green() > 200 && c.blue() < 100)
                ++yellow;
        }
    EXPECT_GT(yellow, 50);
}

TEST_F(Printing, WithoutAPrinterReportsAnErrorAndChangesNothing)
{
    // A default-constructed QPrinter takes the system default printer, so this case can only be
    // checked where none is installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QPrinter none;
    editor.setText("abc");
    editor.setSelStart(1);
    dialogs.messageAnswers = {MsgResult::Yes};
    // The failure must surface as platform::Error, with the text and the caret left as they were.
    EXPECT_THROW(PrintEditor(nullptr, editor, title, none), platform::Error);
    EXPECT_EQ(editor.text(), "abc");
    EXPECT_EQ(editor.selStart(), 1);
}

TEST_F(Printing, FromTheMainWindowWithTheFileLabelAsTitle)
{
    testenv::MainWindow form;
    form.show();
    // The window's own printer is redirected to the fixture's PDF, so FileMenuPrintClick needs no
    // device.
    form.printing().printer().setOutputFormat(QPrinter::PdfFormat);
    form.printing().printer().setOutputFileName(pdf);
    // The current page's path becomes the title shown in the question.
    form.pages().setCurrentPath(fp("/tmp/w/ソース.java"));
    form.SourceRichEd->setText("public class A {}\r\n");
    form.SourceRichEd->setSelStart(3);
    dialogs.messageAnswers = {MsgResult::Yes};
    form.printing().FileMenuPrintClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "ファイル \"/tmp/w/ソース.java\" を印刷しますか？     ");
    // The question must be owned by the main window.
    EXPECT_EQ(dialogs.messages[0].owner, &form);
    EXPECT_TRUE(printedText().contains("public class A {}"));
    EXPECT_EQ(form.SourceRichEd->selStart(), 3);
    // panelText(1) must stay empty after the print.
    EXPECT_EQ(form.panelText(1), "");
}

TEST_F(Printing, PrintSetupChoicesHoldForThePrintsThatFollow)
{
    testenv::MainWindow form;
    form.show();
    form.printing().printer().setOutputFormat(QPrinter::PdfFormat);
    form.pages().setCurrentPath(title);
    form.SourceRichEd->setText("public class A {}\r\n");
    QPrinter *asked = nullptr;
    // The scripted setup answer receives the printer the window passed to the dialog, changes it
    // and returns true as an accepted dialog. The check after the click proves it was the window's
    // own printer.
    dialogs.printerSetupAnswers.push_back([&](QPrinter &chosen) {
        asked = &chosen;
        chosen.setOutputFileName(pdf);
        chosen.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    form.printing().FileMenuPrintSetupClick();
    EXPECT_EQ(asked, &form.printing().printer());

    // Removing the PDF before each print proves that each print wrote the file anew with the setup
    // choices.
    for (int i = 0; i < 2; ++i) {
        QFile::remove(pdf);
        form.SourceRichEd->setSelLength(i == 0 ? 0 : 6); // the whole text, then a selection
        dialogs.messageAnswers = {MsgResult::Yes};
        form.printing().FileMenuPrintClick();
        EXPECT_TRUE(printedText().contains("public")) << i;
        const QString info = run("pdfinfo", {pdf});
        // pdfinfo reports "Page size: W x H pts". Landscape A4 has a width greater than its
        // height.
        const auto size = QRegularExpression(R"(Page size:\s+([0-9.]+) x ([0-9.]+))").match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    }
}

TEST_F(Printing, TabsStopEveryHalfInchOfPaper)
{
    // Q stands at the left margin, after one tab, after "ab" and a tab, and after two tabs.
    // Half-inch stops put the other three at 36, 36 and 72 points from the first.
    editor.setText("Q\r\n\tQ\r\nab\tQ\r\n\t\tQ\r\n");
    dialogs.messageAnswers = {MsgResult::Yes};
    PrintEditor(nullptr, editor, title, printer);
    // The left edges of the Qs, in points (1/72 inch), top to bottom.
    const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
    QList<double> left;
    // Each <word> element of the -bbox output gives its left edge in xMin. Words ending in Q are
    // collected in page order.
    static const QRegularExpression word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).endsWith("Q"))
            left << m.captured(1).toDouble();
    }
    ASSERT_EQ(left.size(), 4) << boxes.toStdString();
    // Measuring from the unindented Q takes the page margin out of the comparison, and 1 point of
    // tolerance is allowed.
    EXPECT_NEAR(left[1] - left[0], 36, 1);
    EXPECT_NEAR(left[2] - left[0], 36, 1);
    EXPECT_NEAR(left[3] - left[0], 72, 1);
}

// The whole road on a print system with printers: the printer chosen in the real print setup
// dialog receives the prints that follow, whole text and selection alike. The test runs itself
// again as a child process that talks to a private scheduler.
TEST(PrintSetupOnCups, TheChosenPrinterGetsThePrintsThatFollow)
{
    // This variable is set only in the child run started below. The child drives the real print
    // setup dialog, and the parent checks what the scheduler received.
    const QByteArray chosen = qgetenv("QUORVA_CHOSEN_PRINTER");
    if (!chosen.isEmpty()) {
        testenv::MainWindow form;
        form.show();
        form.pages().setCurrentPath(fp("/tmp/w/ソース.java"));
        form.SourceRichEd->setText("public class Chosen {}\r\n");
        // The setup dialog is modal, so the choice is queued to run once its event loop is going.
        // It selects the printer by name in the PrinterBox combo and accepts.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto *box = dialog->findChild<QComboBox *>("PrinterBox"))
                box->setCurrentIndex(box->findText(QString::fromUtf8(chosen)));
            else
                ADD_FAILURE() << "no printer choice in print setup";
            dialog->accept();
        });
        form.printing().FileMenuPrintSetupClick();
        // Created only after print setup has run, so here just the two print questions are
        // scripted, each answered Yes.
        ScriptedDialogs dialogs;
        dialogs.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
        form.printing().FileMenuPrintClick();
        // Offset 7 in "public class Chosen {}" is the "c" of "class".
        form.SourceRichEd->setSelStart(7);
        form.SourceRichEd->setSelLength(5); // "class"
        form.printing().FileMenuPrintClick();
        // A failed print would show up in dialogs.errors.
        EXPECT_TRUE(dialogs.errors.empty());
        return;
    }

    // Without cupsd or lpadmin the test is skipped, not failed.
    PrivateCups cups;
    const QString failed = cups.start();
    if (!failed.isEmpty())
        GTEST_SKIP() << failed.toStdString();
    const QString standard = cups.addPrinter("QuorvaDefault");
    const QString other = cups.addPrinter("QuorvaOther");
    ASSERT_FALSE(standard.isEmpty() || other.isEmpty()) << "lpadmin could not add the printers";
    // Making the other printer the default means a print that ignored the setup choice would land
    // in the standard folder.
    cups.setDefault("QuorvaDefault");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CUPS_SERVER makes the child's CUPS client use the private socket.
    environment.insert("CUPS_SERVER", cups.socket());
    environment.insert("QUORVA_CHOSEN_PRINTER", "QuorvaOther");
    child.setProcessEnvironment(environment);
    // Merged channels put the child's test output and errors into one log for the failure
    // messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this binary limited to this one test, and the environment variable sends it into the
    // child branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PrintSetupOnCups.TheChosenPrinterGetsThePrintsThatFollow"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString log = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << log.toStdString();
    // A skipped child also exits with 0, so the log must show one passed test.
    ASSERT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();

    QStringList jobs;
    QElapsedTimer waited;
    waited.start();
    // Jobs reach the backend asynchronously. The loop polls up to 60 seconds for two finished .pdf
    // files, which appear only after the backend's rename.
    while (jobs.size() < 2 && waited.elapsed() < 60000) {
        QThread::msleep(100);
        // Sorting by name orders job ids that have the same number of digits, so the whole-text
        // job comes before the selection.
        jobs = QDir(other).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    ASSERT_EQ(jobs.size(), 2) << "jobs on the chosen printer";
    EXPECT_TRUE(QDir(standard).entryList(QDir::Files).isEmpty()) << "nothing on the default";
    QStringList printed;
    for (const QString &job : jobs) {
        const QString base = other + "/" + job.chopped(4);
        printed << run("pdftotext", {"-layout", base + ".pdf", "-"}).trimmed();
        // The backend's .title file holds the job title, which must be the file label.
        EXPECT_EQ(testenv::readFile(base + ".title"), "/tmp/w/ソース.java");
    }
    // The order follows the prints: first the whole text, then the selection "class".
    EXPECT_EQ(printed, (QStringList{"public class Chosen {}", "class"}));
}
