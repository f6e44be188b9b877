#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

// Giving the keyboard to a window of another program (the terminal a program runs in) as soon as
// the window manager has it, so that what the user types next goes there and not into Quorva.
namespace platform {

// Watches, while it lives, for the first top-level window of a process (its _NET_WM_PID) to be
// managed, and then activates it through the window manager (_NET_ACTIVE_WINDOW), as a taskbar
// does. Nothing is polled: the window manager's list of its windows tells when one comes. Off
// the X display (another platform, no window manager) it does nothing.
class ActivateWhenMapped : public QAbstractNativeEventFilter
{
public:
    ActivateWhenMapped();
    ~ActivateWhenMapped() override;
    ActivateWhenMapped(const ActivateWhenMapped &) = delete;
    ActivateWhenMapped &operator=(const ActivateWhenMapped &) = delete;

    // Starts watching for a window of `pid`; one already there is activated at once.
    void watch(long pid);
    // True once the window was found and its activation asked for.
    bool done() const { return m_done; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void lookForWindow();

    void *m_connection = nullptr; // xcb_connection_t
    std::uint32_t m_root = 0;
    std::uint32_t m_clientList = 0; // the atoms
    std::uint32_t m_wmPid = 0;
    std::uint32_t m_activeWindow = 0;
    long m_pid = 0;
    bool m_done = false;
};

} // namespace platform
