#pragma once

#include "toolchain/Samples.h"

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;

namespace toolchain {

// The expected and the actual output of a sample side by side, with the line of the first
// difference marked in both and the place named above them: the lines around the difference,
// numbered as in the outputs. Outputs are UTF-8.
class TSampleView : public QWidget
{
    Q_OBJECT

public:
    explicit TSampleView(QWidget *parent = nullptr);

    void showSample(const Sample &sample,
                    const OutputExcerpt &expected,
                    const OutputExcerpt &actual,
                    const Difference &difference);

    QPlainTextEdit *expectedText() const { return m_expected; }
    QPlainTextEdit *actualText() const { return m_actual; }
    QLabel *placeLabel() const { return m_place; }

protected:
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_place;
    QPlainTextEdit *m_expected;
    QPlainTextEdit *m_actual;
};

} // namespace toolchain
