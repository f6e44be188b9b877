#pragma once

#include "platform/FilePath.h"
#include "toolchain/Message.h"

#include <functional>
#include <vector>

namespace toolchain {

class PagesHost;

// Moving to the line a message names, and the error marks on the pages: the page that holds the
// message's file is shown (letter case ignored), else the file is opened into a new page, which
// gets the last compile's marks; then the line is selected.
class MessageNavigation
{
public:
    using FileExists = std::function<bool(const platform::FilePath &)>;

    // `fileExists`: whether a file may be opened; the file system's answer when none is given.
    explicit MessageNavigation(PagesHost &pages, FileExists fileExists = {});

    // The last compile's errors: marked on every page now, and on a page opened later by moving.
    void MarkErrors(std::vector<Message> errors);
    void ClearErrors();
    const std::vector<Message> &Errors() const { return m_errors; }

    // Takes `message` as the one moved to last, and moves to its line when it names one.
    void GoTo(const Message &message);
    // Takes `message` as the one moved to last without moving.
    void SetTarget(const Message &message) { m_target = message; }
    // The message moved to last; one that names no position before any.
    const Message &Target() const { return m_target; }

private:
    PagesHost &m_pages;
    FileExists m_fileExists;
    Message m_target;
    std::vector<Message> m_errors;
};

} // namespace toolchain
