/*
 * Builds a modal dialog for printer, paper size and orientation, filled from QPrinterInfo and the
 * QPrinter it holds by reference. The constructor picks the starting printer and calls
 * printerChosen before connecting the printer box. After that, each change of printer calls
 * printerChosen again: it refreshes the labels and rebuilds the paper list, keeping the chosen
 * size where the new printer has it. OK only accepts the dialog; the choices reach the QPrinter
 * when apply is called.
 */
#include "platform/PrintSetupDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString stateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle:
        return text("準備完了");
    case QPrinter::Active:
        return text("印刷中");
    case QPrinter::Aborted:
        return text("中止");
    case QPrinter::Error:
        return text("エラー");
    }
    // Reached only for a state outside the four cases, which shows as empty text.
    return {};
}

// Paper a printer that names no sizes of its own can take.
QList<QPageSize> commonSizes()
{
    QList<QPageSize> sizes;
    for (const QPageSize::PageSizeId id : {QPageSize::A3,
                                           QPageSize::A4,
                                           QPageSize::A5,
                                           QPageSize::JisB4,
                                           QPageSize::JisB5,
                                           QPageSize::Letter,
                                           QPageSize::Legal,
                                           QPageSize::Postcard})
        sizes << QPageSize(id);
    return sizes;
}

} // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter &printer, QWidget *owner)
    : QDialog(owner)
    , m_printer(printer)
{
    setObjectName("PrintSetupDialog");
    setWindowTitle(text("プリンタの設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto *printerGroup = new QGroupBox(text("プリンタ"), this);
    m_printerBox = new QComboBox(printerGroup);
    m_printerBox->setObjectName("PrinterBox");
    m_printerBox->setMinimumWidth(260);
    m_state = new QLabel(printerGroup);
    m_type = new QLabel(printerGroup);
    m_location = new QLabel(printerGroup);
    m_comment = new QLabel(printerGroup);
    auto *printerLabel = new QLabel(text("プリンタ名(&N):"), printerGroup);
    // The buddy lets the &N mnemonic move focus to the printer box.
    printerLabel->setBuddy(m_printerBox);
    auto *printerForm = new QFormLayout(printerGroup);
    printerForm->addRow(printerLabel, m_printerBox);
    printerForm->addRow(text("状態:"), m_state);
    printerForm->addRow(text("種類:"), m_type);
    printerForm->addRow(text("場所:"), m_location);
    printerForm->addRow(text("コメント:"), m_comment);

    auto *paperGroup = new QGroupBox(text("用紙"), this);
    m_paperBox = new QComboBox(paperGroup);
    m_paperBox->setObjectName("PaperBox");
    auto *paperLabel = new QLabel(text("サイズ(&Z):"), paperGroup);
    paperLabel->setBuddy(m_paperBox);
    auto *paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(paperLabel, m_paperBox);

    auto *orientationGroup = new QGroupBox(text("印刷の向き"), this);
    m_portrait = new QRadioButton(text("縦(&O)"), orientationGroup);
    m_portrait->setObjectName("PortraitButton");
    m_landscape = new QRadioButton(text("横(&A)"), orientationGroup);
    m_landscape->setObjectName("LandscapeButton");
    auto *orientationLayout = new QVBoxLayout(orientationGroup);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto *ok = new QPushButton(text("OK"), this);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    auto *cancel = new QPushButton(text("キャンセル"), this);
    cancel->setObjectName("CancelButton");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *lower = new QHBoxLayout;
    lower->addWidget(paperGroup, 1);
    lower->addWidget(orientationGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addLayout(lower);
    layout->addLayout(buttons);

    // The printer prints go to now: the one chosen before, else the system's default.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_printerBox->addItems(names);
    // With no printers the box is empty, so printerChosen gets null info and offers the common
    // sizes, and apply keeps the printer's name.
    m_printerBox->setEnabled(!names.isEmpty());
    QString current;
    // A printer name counts only for native output; a printer that writes to a file starts on the
    // system default.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        current = printer.printerName();
    if (!names.contains(current))
        current = QPrinterInfo::defaultPrinterName();
    // indexOf gives -1 when the name is not listed (for example, when there is no default), so the
    // first printer is used.
    m_printerBox->setCurrentIndex(std::max(0, int(names.indexOf(current))));
    // The paper box is still empty here, so the wanted size comes from the printer's page layout;
    // no signal fires yet because the connect follows.
    printerChosen();
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);

    connect(m_printerBox, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintSetupDialog::printerChosen()
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printerBox->currentText());
    m_state->setText(info.isNull() ? QString() : stateText(info.state()));
    m_type->setText(info.makeAndModel());
    m_location->setText(info.location());
    m_comment->setText(info.description());

    // The paper: the size chosen so far where the printer has it.
    const QPageSize wanted = m_paperBox->count() > 0 ? m_paperBox->currentData().value<QPageSize>()
                                                     : m_printer.pageLayout().pageSize();
    QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    if (sizes.isEmpty())
        sizes = commonSizes();
    m_paperBox->clear();
    int chosen = -1;
    for (const QPageSize &size : sizes) {
        m_paperBox->addItem(size.name(), QVariant::fromValue(size));
        // The first size equivalent to the wanted one wins.
        if (chosen < 0 && size.isEquivalentTo(wanted))
            chosen = m_paperBox->count() - 1;
    }
    // Failing that, the printer's own default size is used.
    if (chosen < 0 && !info.isNull()) {
        const QPageSize fallback = info.defaultPageSize();
        for (int i = 0; i < m_paperBox->count() && chosen < 0; ++i)
            if (m_paperBox->itemData(i).value<QPageSize>().isEquivalentTo(fallback))
                chosen = i;
    }
    // With no match the first entry is taken: A4 wanted on a printer offering only Letter and
    // Legal, with Letter as its default, selects Letter.
    m_paperBox->setCurrentIndex(std::max(chosen, 0));
}

void PrintSetupDialog::apply()
{
    const QString name = m_printerBox->currentText();
    // An empty name (no printers) leaves the printer as it was; a matching name is set again only
    // when the output is not native.
    if (!name.isEmpty()
        && (m_printer.outputFormat() != QPrinter::NativeFormat || m_printer.printerName() != name))
        m_printer.setPrinterName(name);
    // The paper size is set only when the box has an entry.
    if (m_paperBox->count() > 0)
        m_printer.setPageSize(m_paperBox->currentData().value<QPageSize>());
    // Landscape is applied only when its button is checked; any other state gives portrait.
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
}

} // namespace platform
