#pragma once

#include "platform/FilePath.h"
#include "platform/Process.h"
#include "toolchain/CompileServer.h"
#include "toolchain/Message.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolchain {

// What the check while typing needs of the pages: the page in the editor, its text and how often
// it changed, the program it belongs to, and the marks a check leaves on a page. The window says
// how; the check never holds a page.
class TypingCheckHost
{
public:
    virtual ~TypingCheckHost() = default;

    struct Page
    {
        const void *key = nullptr; // the page, as long as it is open
        platform::FilePath file;
        std::uint64_t revision = 0;  // changes with every change of the page's text
        std::int64_t characters = 0; // as the editor counts them, each line break one
    };
    // The page in the editor; none when there is none.
    virtual std::optional<Page> shownPage() const = 0;
    // The page's text as a save would write it: CP932, each line ended by CR LF.
    virtual std::string pageText(const void *key) const = 0;
    // The page's revision now; none once it is closed.
    virtual std::optional<std::uint64_t> pageRevision(const void *key) const = 0;
    // The main page's file and lines: the program a page belongs to.
    virtual platform::FilePath mainFile() const = 0;
    virtual std::vector<std::string> mainPageLines() const = 0;
    // A check's error or warning on a line (1-based) of the page, at javac's column (1-based;
    // 0: none); `text` (CP932) is javac's words with their explanation.
    struct Mark
    {
        int line = 0;
        int column = 0;
        bool error = true;
        std::string text;
        bool operator==(const Mark &) const = default;
    };
    // Marks a check's errors and warnings on the page, in place of the last check's.
    virtual void markCheck(const void *key, const std::vector<Mark> &marks) = 0;
    // Takes every check's marks away from every page.
    virtual void clearCheckMarks() = 0;
};

// Errors found while typing: once the user pauses in a Java page of the program's folder, the
// page's text (not its file) is compiled by the warm compiler with the program's other files as
// Compile compiles them, into nothing, and its errors and warnings are marked on the page. Plain
// code on the event loop's timers: it never waits for the compiler.
//
// Never two checks at once: a change during a check starts the next one once its answer came. An
// answer is dropped when the page changed or closed since its text was taken, and when a compile
// came first (which abandons the check in the compiler). The message pane and the compile window
// are never touched.
class TypingCheck
{
public:
    // Sends a check to the compiler (CompileCommand::CheckSource).
    using Send = std::function<CompileServer::CheckStart(const std::vector<std::string> &arguments,
                                                         const platform::FilePath &file,
                                                         const std::string &text,
                                                         CompileServer::CheckDone done)>;

    // The pause after the last change before a check starts.
    static constexpr int kPause = 600; // ms
    // Pages larger than this are not checked.
    static constexpr std::int64_t kLargestPage = 1024 * 1024; // bytes

    TypingCheck(TypingCheckHost &host, Send send);
    TypingCheck(const TypingCheck &) = delete;
    TypingCheck &operator=(const TypingCheck &) = delete;

    // On unless the View menu turned it off; off takes the marks away and stops the checks.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    // The text of the page in the editor changed, or another page came into it: a check starts
    // after the pause.
    void PageChanged();
    // Whether `file` is a page a check compiles: a Java source (by its name) that javac can open,
    // in the folder of the program whose main class is at `root` (with a final "/") or below.
    static bool Checked(const platform::FilePath &file, const platform::FilePath &root);

    // The marks javac's output gives the page `file`: its errors and warnings, each with its
    // explanation when the explanations are read.
    static std::vector<TypingCheckHost::Mark> Marks(const std::string &output,
                                                    const platform::FilePath &file);

    // A check was sent and its answer has not come.
    bool Running() const { return m_running; }
    // The checks sent so far.
    std::uint64_t Checks() const { return m_checks; }
    // The timer that starts the next check (for the tests, which wait for it).
    const QTimer &timer() const { return m_timer; }

private:
    void Run();
    void Answered(std::uint64_t generation,
                  const TypingCheckHost::Page &page,
                  const std::optional<platform::process::RunCapturedResult> &answer);

    TypingCheckHost &m_host;
    Send m_send;
    QTimer m_timer;
    bool m_enabled = true;
    bool m_running = false;
    bool m_again = false; // a change came while a check ran
    std::uint64_t m_checks = 0;
    std::uint64_t m_generation = 0; // of the checks: one that turned off drops what comes
};

} // namespace toolchain
