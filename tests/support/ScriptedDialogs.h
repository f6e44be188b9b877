#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Answers the system's dialogs from a script and records what was asked. Installed for the
// lifetime of the object. A dialog that comes without a scripted answer fails the test.
class ScriptedDialogs : public platform::DialogProvider
{
public:
    struct Message
    {
        QWidget *owner;
        std::string title; // UTF-8, for readable assertions
        std::string text;  // UTF-8
        platform::MsgButtons buttons;
        platform::MsgIcon icon;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, consumed in order per kind.
    std::deque<platform::MsgResult> messageAnswers;
    // For open/save: a file name and the filter index to close with; empty name = cancel.
    struct FileAnswer
    {
        platform::FilePath fileName;
        int filterIndex = 0; // 0 keeps the request's index
    };
    std::deque<FileAnswer> fileAnswers;
    std::deque<std::optional<platform::FilePath>> folderAnswers;
    std::deque<std::function<bool(platform::FontRequest &)>> fontAnswers;
    std::deque<std::optional<std::string>> inputAnswers; // nullopt = Cancel
    // Print setup: makes its choices on the printer given, true for OK.
    std::deque<std::function<bool(QPrinter &)>> printerSetupAnswers;

    // What was asked, in order.
    std::vector<Message> messages;
    std::vector<platform::FileDialogRequest> fileRequests;
    std::vector<std::string> folderTitles; // UTF-8
    std::vector<std::string> inputTitles;  // UTF-8
    std::vector<std::string> errors;       // UTF-8
    std::vector<platform::FilePath> folderStarts;

    platform::MsgResult messageBox(const platform::MessageRequest &request) override;
    bool openFile(platform::FileDialogRequest &request) override;
    bool saveFile(platform::FileDialogRequest &request) override;
    std::optional<platform::FilePath> browseFolder(QWidget *owner,
                                                   const std::string &title,
                                                   const platform::FilePath &start) override;
    bool chooseFont(platform::FontRequest &request) override;
    std::string inputBox(QWidget *owner,
                         const std::string &title,
                         const std::string &prompt,
                         const std::string &initial) override;
    bool printerSetup(QWidget *owner, QPrinter &printer) override;
    void showError(QWidget *owner, const std::string &text) override;

private:
    bool fileDialog(platform::FileDialogRequest &request);
};

// UTF-8 view of a CP932 text, for assertions.
std::string utf8(const std::string &cp932);
