#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A failure of a platform service (a file that cannot be read or written, a registry write, a
// printer). It ends the event in progress; the event's guard shows it with showError().
class Error : public std::runtime_error
{
public:
    // `message` is a CP932 text.
    explicit Error(const std::string &message)
        : std::runtime_error(message)
    {}
};

// The user cancelled a save-changes question or the Save As dialog: the whole command is
// abandoned silently, up to the event loop.
class Abort
{};

// Runs one event handler: an Abort ends it silently, an Error is shown by the platform's error
// display, and the program goes on with the next event.
template<typename F>
void guarded(F &&handler);

void showErrorMessage(const std::string &message);

// Why a system call failed, told to the user in Japanese (CP932): the one place where a system
// error number (errno) becomes text, so every message gives the same reason in the same words.
std::string systemErrorText(int error);

template<typename F>
void guarded(F &&handler)
{
    try {
        handler();
    } catch (const Abort &) {
    } catch (const Error &e) {
        showErrorMessage(e.what());
    }
}

} // namespace platform
