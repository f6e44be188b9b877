#pragma once

#include "platform/FilePath.h"

#include <string>

class QWidget;

namespace toolchain {

// What the Java commands need from the window around them.
class ToolchainHost
{
public:
    virtual ~ToolchainHost() = default;

    virtual QWidget *dialogOwner() = 0;            // owner of the status window and the messages
    virtual int programType() const = 0;           // 0 applet; anything else application
    virtual platform::FilePath binDir() const = 0; // the JDK's bin folder; empty when not set
    virtual void processMessages() = 0;
    // Status panel 3 (CP932).
    virtual void setStatus(const std::string &text) = 0;
    // The Stop command (menu item and tool bar button): enabled exactly while a program runs.
    virtual void setStopEnabled(bool enabled) = 0;
    // Brings the window to the front with the keyboard (a debugged program stopped).
    virtual void bringToFront() = 0;
};

} // namespace toolchain
