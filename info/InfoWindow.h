#pragma once

#include <QDialog>

#include <memory>

class QKeyEvent;

namespace info {

// What the Help menu's windows share: a fixed size, a title bar with only a close box, and a
// plain Escape bound to nothing, so that only the window's own button or its close box closes it.
class InfoWindow : public QDialog
{
protected:
    explicit InfoWindow(QWidget *owner);

    void keyPressEvent(QKeyEvent *event) override;
};

// Builds a fresh `Window`, shows it modally, centred on the screen, and deletes it. The window
// belongs to `owner`, the window it blocks: the window manager keeps it above `owner` and
// minimises and restores the two together.
template<typename Window>
void showModalOnce(QWidget *owner)
{
    const std::unique_ptr<Window> window(new Window(owner));
    window->exec();
}

} // namespace info
