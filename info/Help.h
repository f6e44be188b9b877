#pragma once

#include "ui_Help.h"

#include <QDialog>

class QKeyEvent;

namespace info {

// The help text window: a fixed-size dialog holding the read-only help text.
class THelpForm : public QDialog, private Ui::THelpForm
{
    Q_OBJECT

public:
    explicit THelpForm(QWidget *owner = nullptr);

    // Builds a fresh window, shows it modally, centred on the screen, and deletes it. The window
    // belongs to `owner`, the window it blocks: the window manager keeps it above `owner` and
    // minimises and restores the two together.
    static void showModalOnce(QWidget *owner);

    // The help text, one line per "\n", without a final line break.
    static QString helpText();

protected:
    // Escape is bound to nothing: only the title-bar close box closes the window.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace info
