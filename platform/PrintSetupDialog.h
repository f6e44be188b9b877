#pragma once

#include <QDialog>
#include <QList>
#include <QPageSize>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace platform {

// The system's print setup dialog, as Windows has it: the printer, the paper size and the
// orientation. OK makes them the settings of the printer it was opened on, so that the prints
// that follow go to the printer chosen here.
class PrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    PrintSetupDialog(QPrinter &printer, QWidget *owner);

    // Gives the printer the choices (done by OK).
    void apply();

private:
    void printerChosen();

    QPrinter &m_printer;
    QComboBox *m_printerBox = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_location = nullptr;
    QLabel *m_comment = nullptr;
    QComboBox *m_paperBox = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
};

} // namespace platform
