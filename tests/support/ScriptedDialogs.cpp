/*
 * Serves as the program's dialog provider while the object lives. Each dialog call first records
 * what was asked, then takes the next answer from the queue for that kind of dialog. When that
 * queue is empty, it reports a non-fatal test failure and gives a cancel-like answer, so the code
 * under test goes on and the test ends with a readable message. Titles and error texts arrive in
 * CP932 and are stored as UTF-8 through utf8().
 */
#include "tests/support/ScriptedDialogs.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

std::string utf8(const std::string &cp932)
{
    return platform::toQt(cp932).toStdString();
}

ScriptedDialogs::ScriptedDialogs()
{
    // Only one provider is active at a time. Destroying either of two overlapping instances sets
    // the provider back to null.
    platform::setDialogProvider(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::setDialogProvider(nullptr);
}

platform::MsgResult ScriptedDialogs::messageBox(const platform::MessageRequest &request)
{
    // The box is recorded before answering, so an unscripted box still shows in `messages`.
    messages.push_back({request.owner,
                        utf8(request.title),
                        request.text.toStdString(),
                        request.buttons,
                        request.icon});
    if (messageAnswers.empty()) {
        ADD_FAILURE() << "unscripted message box: " << messages.back().title << " / "
                      << messages.back().text;
        // With no answer scripted, an OK-only box gets OK and any other button set gets Cancel.
        return request.buttons == platform::MsgButtons::OK ? platform::MsgResult::OK
                                                           : platform::MsgResult::Cancel;
    }
    const platform::MsgResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::fileDialog(platform::FileDialogRequest &request)
{
    // The request is copied as it came in, before the answer changes its file name or filter
    // index.
    fileRequests.push_back(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unscripted file dialog: " << utf8(request.title);
        return false;
    }
    const FileAnswer answer = fileAnswers.front();
    fileAnswers.pop_front();
    // An answer with an empty name is taken as Cancel, and the request is left unchanged.
    if (answer.fileName.isEmpty())
        return false;
    request.fileName = answer.fileName;
    if (answer.filterIndex != 0)
        request.filterIndex = answer.filterIndex;
    return true;
}

bool ScriptedDialogs::openFile(platform::FileDialogRequest &request)
{
    return fileDialog(request);
}

bool ScriptedDialogs::saveFile(platform::FileDialogRequest &request)
{
    return fileDialog(request);
}

std::optional<platform::FilePath> ScriptedDialogs::browseFolder(QWidget *,
                                                                const std::string &title,
                                                                const platform::FilePath &start)
{
    folderTitles.push_back(utf8(title));
    folderStarts.push_back(start);
    if (folderAnswers.empty()) {
        ADD_FAILURE() << "unscripted folder browser: " << utf8(title);
        return std::nullopt;
    }
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::chooseFont(platform::FontRequest &request)
{
    if (fontAnswers.empty()) {
        ADD_FAILURE() << "unscripted font dialog";
        return false;
    }
    auto answer = fontAnswers.front();
    fontAnswers.pop_front();
    // The scripted function edits the font request itself, and its result becomes the dialog's
    // result.
    return answer(request);
}

std::string ScriptedDialogs::inputBox(QWidget *,
                                      const std::string &title,
                                      const std::string &,
                                      const std::string &initial)
{
    inputTitles.push_back(utf8(title));
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unscripted input box: " << utf8(title);
        return initial;
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    // A nullopt answer returns the initial text, which is the same thing the caller gets when the
    // user accepts the text unchanged.
    return answer ? *answer : initial;
}

bool ScriptedDialogs::printerSetup(QWidget *, QPrinter &printer)
{
    if (printerSetupAnswers.empty()) {
        ADD_FAILURE() << "unscripted print setup";
        return false;
    }
    const auto answer = printerSetupAnswers.front();
    printerSetupAnswers.pop_front();
    return answer(printer);
}

void ScriptedDialogs::showError(QWidget *, const std::string &text)
{
    // Errors are only recorded: no answer is consumed, and no failure is reported.
    errors.push_back(utf8(text));
}
