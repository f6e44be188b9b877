#pragma once

#include "ui_About.h"

#include <QDialog>

class QKeyEvent;

namespace info {

// The version window: product name, version and a one-line notice over an OK button.
class TAboutBox : public QDialog, private Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner = nullptr);

    // Builds a fresh window, shows it modally, centred on the screen, and deletes it. The window
    // belongs to `owner`, the window it blocks: the window manager keeps it above `owner` and
    // minimises and restores the two together.
    static void showModalOnce(QWidget *owner);

protected:
    // Escape is bound to nothing; Enter presses the default OK button.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace info
