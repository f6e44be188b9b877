/*
 * Drives the program's own print setup dialog on a QPrinter, then checks what it offered and what
 * it wrote back to the printer. printerSetup runs the dialog modally and returns only once it
 * closes. So each test first queues a zero-delay timer, which fires inside the dialog's event
 * loop, finds the dialog as the active modal widget, changes its widgets by object name and closes
 * it with accept or reject.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the print setup dialog the program uses (not a scripted one); `act` runs on the open
// dialog, which is then closed with OK.
bool runRealSetup(QPrinter &printer, const std::function<void(QDialog &)> &act)
{
    // The timer has to be queued before printerSetup, because that call does not return until the
    // dialog is closed.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal print setup dialog";
            return;
        }
        act(*dialog);
        dialog->accept();
    });
    return platform::dialogs().printerSetup(nullptr, printer);
}

} // namespace

TEST(PrintSetupDialog, OffersThePrintersAndSetsPaperAndOrientation)
{
    QPrinter printer(QPrinter::HighResolution);
    QStringList printers{"-"};
    QString current;
    QStringList papers;
    ASSERT_TRUE(runRealSetup(printer, [&](QDialog &dialog) {
        auto *box = dialog.findChild<QComboBox *>("PrinterBox");
        ASSERT_NE(box, nullptr) << "no printer choice";
        printers.clear();
        for (int i = 0; i < box->count(); ++i)
            printers << box->itemText(i);
        current = box->currentText();
        auto *paper = dialog.findChild<QComboBox *>("PaperBox");
        ASSERT_NE(paper, nullptr);
        for (int i = 0; i < paper->count(); ++i)
            papers << paper->itemText(i);
        paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A5).name()));
        dialog.findChild<QRadioButton *>("LandscapeButton")->setChecked(true);
    }));
    EXPECT_EQ(printers, QPrinterInfo::availablePrinterNames());
    EXPECT_EQ(current, QPrinterInfo::defaultPrinterName());
    // Paper sizes are checked only when no printer is listed; with printers present only the
    // orientation is checked.
    if (printers.isEmpty()) {
        EXPECT_TRUE(papers.contains(QPageSize(QPageSize::A4).name()));
        EXPECT_TRUE(papers.contains(QPageSize(QPageSize::A5).name()));
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    }
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QRadioButton *>("PortraitButton")->setChecked(true);
        dialog->reject();
    });
    EXPECT_FALSE(platform::dialogs().printerSetup(nullptr, printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}
