#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

// A window manager on the X display, for tests of activation, focus and placement that only a
// real display shows. Such tests go in files named *X11Test.cpp: those of each folder make a test
// program of their own that runs on Qt's xcb platform, one test at a time (tests/CMakeLists.txt).
//
// The window manager is openbox with tests/data/openbox/rc.xml, which focuses no window by
// itself. A display that already has a window manager keeps its own.
namespace testenv::x11 {

// Makes sure the display has a window manager, starting openbox once per test program (it ends
// with the program). Empty when there is one; otherwise why there cannot be.
std::string windowManager();

// Presses and releases keys as the user would, through the X server to the window that has the
// input focus (xdotool's key names: "Return", "ctrl+s").
void pressKeys(const QString &keys);

// The whole screen as the user sees it, saved under the build folder for a person to look at.
void saveScreen(const QString &fileName);

} // namespace testenv::x11

// Skips the test, saying why, when there is no X display with a window manager.
#define QUORVA_NEED_WINDOW_MANAGER() \
    do { \
        if (const std::string whyNot = testenv::x11::windowManager(); !whyNot.empty()) \
            GTEST_SKIP() << whyNot; \
    } while (false)
