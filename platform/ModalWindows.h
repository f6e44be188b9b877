#pragma once

class QWidget;

// How the program's windows behave towards the user's window manager while a modal window (a
// message box, a dialog) waits for an answer.
namespace platform {

// Keeps the keyboard with the modal window that is up: when another window of the program takes
// the focus (the user clicked one that the modal window blocks), the focus goes back to the
// modal window, which alone can use the keys. Installed once for the application.
void keepKeyboardWithModalWindows();

// The window the user is working in: the active window, else the program's main window shown
// (a top-level window of the normal kind); nullptr when none is shown.
QWidget *windowInUse();

} // namespace platform
