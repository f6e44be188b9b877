#pragma once

#include "platform/FilePath.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

// Lines of Java evaluated as they are typed, each seeing what earlier ones declared: the JDK's
// JShell in a helper JVM (java/interactions), talked to over pipes. No widgets.
//
// The helper speaks lines of UTF-8 whatever the locale, fields separated by tabs, with "\\",
// "\n", "\r" and "\t" standing for a backslash, a line break, a carriage return and a tab inside
// a field. It greets with "QI1" and its Java version once its first state is up ("QI0" and a
// reason when the JDK has no JShell, before Java 9). Requests: "EVAL" source, "RESET" class path
// (a new, empty state), "STOP" (the inputs sent so far are stopped, running or waiting). Each
// EVAL and RESET is answered by lines, then "END": "INCOMPLETE"; "VALUE" name type value;
// "DECLARED" kind name unresolved replaced; "DIAG" error|warning line column message;
// "EXCEPTION" class message trace; "UNRESOLVED" name unresolved; "OUT" text; "ERR" text;
// "LIMITED"; "STOPPED"; "ENDED"; "FAILED" reason; "FILE" name (events from declaring a learner's
// source file follow; "" for the input's again). The full description heads QuorvaInteractionsEngine.java.
//
// The snippets run in a second JVM the helper starts (JShell's JDI engine), so that Stop ends a
// runaway input and keeps the state. Both run under Quorva's launcher (quorva-run), which ends
// everything below it when the helper ends; the helper ends when its input closes, which is when
// Quorva ends in whatever way, or when this client is destroyed.
namespace toolchain {

// How the helper is started for a JDK.
struct InteractionsLaunch
{
    platform::FilePath program;
    std::vector<std::string> arguments;
};

// One thing an input did, in the order things happened.
struct InteractionEvent
{
    enum class Kind {
        Value,       // a variable's or an expression's value: name, type, text ("$1" "int" "2")
        Declared,    // a class, method, ...: type is the kind ("class", "method", "interface",
                     // "enum", "record", "annotation", "import", "variable"), name the name
                     // ("twice(int)" for a method), text what it waits for ("variable x")
        Diagnostic,  // javac's error or warning: error, line, column, text (the message)
        Exception,   // an exception thrown and not caught: name (its class), text (its message),
                     // trace (its "at ..." lines)
        Unresolved,  // the input used name, which waits for text ("variable x") to be declared
        Output,      // text written on System.out
        ErrorOutput, // text written on System.err
    };
    Kind kind = Kind::Output;
    QString name;
    QString type;
    QString text;
    QString trace;
    bool error = false;    // Diagnostic: an error, not a warning
    int line = 0;          // Diagnostic: from 1 in the input sent; 0 when it has no place
    int column = 0;        // Diagnostic: from 1, in UTF-16 units as QString counts
    bool replaced = false; // Declared: it took the place of an earlier declaration
    // Events of a reset (and of a new state after stateLost) come from declaring the learner's
    // classes of the unnamed package (which snippets cannot name from the class path) from their
    // sources: the file's name, and a diagnostic's place is in that file. Empty for the input's.
    QString file;

    bool operator==(const InteractionEvent &) const = default;
};

// The answer to an input or a reset.
struct InteractionAnswer
{
    std::vector<InteractionEvent> events;
    bool incomplete = false;    // the input is unfinished (an open "{"): nothing of it ran
    bool stopped = false;       // Stop ended it
    bool outputLimited = false; // it wrote more than the output limit: stopped, the rest dropped
    bool stateLost = false; // it ended the JVM it ran in (System.exit): every declaration is gone
    QString failure;        // the helper could not answer: why, in Japanese; empty when it did

    bool failed() const { return !failure.isEmpty(); }
};

class Interactions
{
public:
    using Launcher = std::function<std::optional<InteractionsLaunch>(
        const platform::FilePath &binDir, const std::vector<std::string> &jvmOptions)>;
    using Done = std::function<void(const InteractionAnswer &)>;

    // The JDK's own java with `jvmOptions` and the helper's jar, under Quorva's launcher; the
    // snippets get the samples' output limit and heap limit. None without the launcher or the
    // jar.
    static std::optional<InteractionsLaunch> DefaultLaunch(
        const platform::FilePath &binDir, const std::vector<std::string> &jvmOptions);

    explicit Interactions(Launcher launcher = DefaultLaunch);
    // Ends the helper and everything it started. Not to be called from one of its own `done`.
    ~Interactions();
    Interactions(const Interactions &) = delete;
    Interactions &operator=(const Interactions &) = delete;

    // Options for the helper's JVM before its own, such as the language of javac's messages
    // (LanguageJvmOptions); the snippets' JVM speaks the same. They take effect when the helper
    // is next started: at the next Reset, or after it ended.
    void SetJvmOptions(std::vector<std::string> options) { m_jvmOptions = std::move(options); }

    // A new, empty state with `classPath` (the folders of the learner's classes) on the JDK in
    // `binDir`: the helper is started when none runs for that JDK and those options, else only
    // its state is made again. The classes of the unnamed package in the folders' sources that
    // compiled (a class file beside, no older) are declared from their sources (windows-31j):
    // the answer's Declared events, with their file. `done` gets the answer, from the event
    // loop.
    void Reset(const platform::FilePath &binDir,
               const std::vector<platform::FilePath> &classPath,
               Done done = {});
    // Evaluates `source` (one snippet or several, one line or more) in the state, on the JDK of
    // the last Reset (none before the first: the answer fails); the helper is started first
    // when it is not running (after it ended, say: the answer then says stateLost). `done` gets
    // the answer from the event loop; answers come in the order asked.
    void Evaluate(const QString &source, Done done);
    // Stops every input asked so far and not yet answered; each answer says stopped.
    void Stop();
    // True while an answer is awaited.
    bool Busy() const { return !m_pending.empty(); }

    // The process id of the launcher the helper runs under; 0 when none runs.
    long Pid() const;

private:
    struct Pending
    {
        Done done;
        InteractionAnswer answer;
    };
    // Starts the helper for m_binDir unless one runs (`anew`: one for that JDK and the options);
    // false, with the answer given to `done`, when it cannot.
    bool EnsureRunning(const Done &done, bool anew);
    void Send(const QString &line);
    void ReadAnswers();
    void HelperEnded();
    void FailAll(const QString &failure);
    void Kill();
    // Gives `done` an answer that failed, from the event loop.
    static void FailLater(const Done &done, const QString &failure);

    Launcher m_launcher;
    std::vector<std::string> m_jvmOptions;
    platform::FilePath m_binDir;
    std::vector<platform::FilePath> m_classPath;
    std::string m_identity; // of the JDK and options the helper runs with
    std::string m_noJShell; // the identity of a JDK whose helper said it cannot evaluate
    QString m_noJShellReason;
    std::unique_ptr<QProcess> m_process;
    QProcess *m_dying = nullptr; // the last one ended, kept until it is surely out of its signals
    bool m_greeted = false;
    bool m_everStarted = false; // a helper ran for the state the learner built
    std::string m_buffer;
    std::deque<Pending> m_pending;
    QString m_file; // of the events being read, in a reset's answer
};

// The text the explanations table is matched against for an event: for a diagnostic, as for
// javac's messages (see CompilerMessageText), its first line, then each detail line on a line of
// its own, trimmed, with each run of blanks made one ("symbol: variable x"); for an exception,
// its class and message as java writes them ("java.lang.ArithmeticException: / by zero").
QString InteractionExplanationText(const InteractionEvent &event);

} // namespace toolchain
