/*
 * Runs the interactive Java evaluator as a child process and turns its line protocol into
 * InteractionAnswer values. Reset, Evaluate and Stop write escaped, tab-separated requests to its
 * input. Each EVAL or RESET pushes a Pending onto a FIFO queue, and ReadAnswers fills the front
 * answer until END, then hands it to its done callback. EnsureRunning starts a process when none
 * runs, or when a reset asks for another JDK or other options. Kill tears a process down and
 * clears all per-process state, while HelperEnded and FailAll fail every queued request. Failures
 * that happen before a request is queued go through FailLater, so done is still called from the
 * event loop.
 */
#include "toolchain/Interactions.h"

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "toolchain/CompileRules.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <string_view>

namespace toolchain {

namespace {

// The snippets' heap, as the samples' runs get by default and graders give.
constexpr int kHeapMegabytes = 256;

// Given to queued requests when a helper that had already greeted ends.
QString helperEndedText()
{
    return QStringLiteral("Java の対話実行が終了しました。宣言した変数やメソッドは消えています。"
                          "次の入力から新しく始めます。");
}

// Used when no JDK is set, when the process cannot start, or when its first line is not a
// greeting.
QString cannotStartText()
{
    return QStringLiteral("Java の対話実行を始められません。環境設定で JDK のフォルダーを"
                          "確かめてください。");
}

// This is the inverse of fields(), and it keeps each request on one line. For example, the source
// "int x = 1;" + line break + "x" is sent with the break written as a backslash and "n", so the
// line break that ends the request stays unambiguous.
QString escaped(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The fields of a line the helper wrote (UTF-8, without its line break).
QStringList fields(std::string_view line)
{
    QStringList result;
    std::string field;
    // Only raw tabs split fields; an escaped tab stays inside its field. An unknown escape gives
    // the character itself, so two backslashes give one. A lone backslash at the end is kept as it
    // is, because of the i + 1 test. Bytes are gathered first and decoded once per field, so
    // multi-byte UTF-8 sequences are never cut. Example: "VALUE", "$1", "int", "2" separated by
    // tabs gives four fields.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            result << QString::fromUtf8(field.data(), qsizetype(field.size()));
            field.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            field += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        } else {
            field += c;
        }
    }
    // The last field is always appended, so even an empty line gives one field, and line.front()
    // in ReadAnswers has something to read.
    result << QString::fromUtf8(field.data(), qsizetype(field.size()));
    return result;
}

QString field(const QStringList &fields, int i)
{
    // A missing trailing field reads as an empty string instead of going out of range.
    return i < fields.size() ? fields[i] : QString();
}

} // namespace

std::optional<InteractionsLaunch> Interactions::DefaultLaunch(
    const platform::FilePath &binDir, const std::vector<std::string> &jvmOptions)
{
    const platform::FilePath jar = platform::folders::helperDir() / "quorva-interactions.jar";
    const platform::FilePath launcher = platform::process::launcherPath();
    // Without either file there is nothing to launch; EnsureRunning turns the empty result into a
    // failure for the caller.
    if (!platform::paths::fileExists(jar) || !platform::paths::fileExists(launcher))
        return std::nullopt;
    // The launcher is the program, and the JDK's java with its options follows as the launcher's
    // arguments.
    std::vector<std::string> arguments{(binDir / "java").native()};
    arguments.insert(arguments.end(), jvmOptions.begin(), jvmOptions.end());
    // javac inside it needs about what the compile server's does.
    for (const char *option : {"-Xms16m",
                               "-Xmx160m",
                               "-XX:MaxMetaspaceSize=96m",
                               "-XX:ReservedCodeCacheSize=32m",
                               "-XX:+UseSerialGC",
                               "-XX:TieredStopAtLevel=1",
                               "-cp"})
        arguments.push_back(option);
    arguments.push_back(jar.native());
    arguments.push_back("QuorvaInteractions");
    // After the main class come the helper's own two arguments: the default run output limit in
    // bytes, then the snippets' heap in megabytes.
    arguments.push_back(std::to_string(platform::process::RunLimits{}.outputBytes));
    arguments.push_back(std::to_string(kHeapMegabytes));
    return InteractionsLaunch{launcher, arguments};
}

Interactions::Interactions(Launcher launcher)
    : m_launcher(std::move(launcher))
{}

Interactions::~Interactions()
{
    // Kill parks the process in m_dying, and only then is it deleted here.
    Kill();
    // Not inside a signal of the process (see the header): it goes now, not at an event loop
    // that may never come.
    delete m_dying;
}

long Interactions::Pid() const
{
    // Reports 0 both when there is no process object and when the object exists but its process
    // has stopped.
    return m_process && m_process->state() != QProcess::NotRunning ? long(m_process->processId())
                                                                   : 0;
}

void Interactions::FailLater(const Done &done, const QString &failure)
{
    if (!done)
        return;
    // The zero-delay timer defers the call, so done never runs inside the Reset or Evaluate that
    // failed. Both the callback and the text are captured by value, because the caller's copies
    // may be gone by then.
    QTimer::singleShot(0, [done, failure] {
        InteractionAnswer answer;
        answer.failure = failure;
        done(answer);
    });
}

void Interactions::Kill()
{
    if (!m_process)
        return;
    // Releasing first makes m_process null during teardown, so every "if (!m_process)" guard sees
    // no helper. Disconnecting stops the finished and errorOccurred signals caused by terminate
    // from re-entering HelperEnded.
    QProcess *process = m_process.release();
    process->disconnect();
    // The launcher ends the helper and the snippets' JVM, whatever they do.
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // A polite end is tried first, with up to 5 seconds to exit; only then is the process
        // killed, with another 5 seconds of waiting.
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    // It may be the process whose signal is being handled: deleted at the next kill or at the
    // end of this client, never inside its own signal.
    delete m_dying;
    m_dying = process;
    // The next helper must greet again, and a partial line from this one must never be read as the
    // start of the next one's.
    m_greeted = false;
    m_buffer.clear();
    m_file.clear();
    m_identity.clear();
}

bool Interactions::EnsureRunning(const Done &done, bool anew)
{
    // The identity is the bin folder followed by each option on its own line. For example,
    // "/jdk/bin" with one option "-Dx=1" gives "/jdk/bin" + line break + "-Dx=1".
    std::string identity = m_binDir.native();
    for (const std::string &option : m_jvmOptions)
        identity += '\n' + option;
    // Evaluate passes anew = false, so it reuses any running helper even if the options changed.
    // Reset restarts the helper only when the identity differs.
    if (m_process && (m_identity == identity || !anew))
        return true;
    // A JDK that answered QI0 is not launched again until the bin folder or the options change the
    // identity.
    if (identity == m_noJShell) {
        FailLater(done, m_noJShellReason);
        return false;
    }
    Kill();
    const std::optional<InteractionsLaunch> launch = m_launcher(m_binDir, m_jvmOptions);
    if (!launch) {
        FailLater(done,
                  QStringLiteral("Java の対話実行に要るファイル (quorva-interactions.jar と "
                                 "quorva-run) が見つかりません。"));
        return false;
    }
    m_process = std::make_unique<QProcess>();
    platform::process::prepareChild(*m_process, launch->program, launch->arguments, kCompileFolder);
    m_process->setStandardInputFile(QString()); // requests come through a pipe
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { ReadAnswers(); });
    // finished is not emitted when the process never starts, so the FailedToStart error is routed
    // to HelperEnded as well.
    QObject::connect(m_process.get(), &QProcess::finished, [this] { HelperEnded(); });
    QObject::connect(m_process.get(),
                     &QProcess::errorOccurred,
                     [this](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             HelperEnded();
                     });
    // The identity is stored before start because a failure there can run HelperEnded, and through
    // it Kill, synchronously.
    m_identity = identity;
    m_process->start();
    // That synchronous Kill leaves m_process null, which is how an immediate failure is detected
    // here.
    if (!m_process) { // it failed at once
        FailLater(done, cannotStartText());
        return false;
    }
    m_everStarted = true;
    return true;
}

void Interactions::Send(const QString &line)
{
    // Requires a running m_process. The line break ends the request, and the text is encoded as
    // UTF-8 whatever the locale.
    const QByteArray bytes = (line + u'\n').toUtf8();
    m_process->write(bytes);
}

void Interactions::Reset(const platform::FilePath &binDir,
                         const std::vector<platform::FilePath> &classPath,
                         Done done)
{
    QStringList entries;
    for (const platform::FilePath &folder : classPath) {
        const QString entry = folder.toQt();
        // Java's class path has no way to hold its separator in a name.
        if (entry.contains(u':')) {
            FailLater(done,
                      QStringLiteral("フォルダー %1 は名前に「:」があるため、対話実行から"
                                     "そのクラスを使えません。")
                          .arg(entry));
            return;
        }
        entries << entry;
    }
    m_binDir = binDir;
    m_classPath = classPath;
    if (!EnsureRunning(done, true))
        return;
    // The Pending is queued after sending; because answers come in order, the front entry always
    // matches the oldest unanswered request.
    Send(QStringLiteral("RESET\t") + escaped(entries.join(u':')));
    m_pending.push_back({std::move(done), {}});
}

void Interactions::Evaluate(const QString &source, Done done)
{
    if (m_binDir.isEmpty()) { // no Reset named the JDK yet
        FailLater(done, cannotStartText());
        return;
    }
    // lost must be computed before EnsureRunning, which sets m_process again. It means an earlier
    // helper ran and has since ended.
    const bool lost = m_everStarted && !m_process;
    if (!EnsureRunning(done, false))
        return;
    if (lost && !m_classPath.empty()) {
        // The new helper's state gets the class path the lost one had.
        QStringList entries;
        for (const platform::FilePath &folder : m_classPath)
            entries << folder.toQt();
        Send(QStringLiteral("RESET\t") + escaped(entries.join(u':')));
        // This RESET has no callback. Its END pops the entry and calls nothing, and because it was
        // queued first, the EVAL's answer follows it.
        m_pending.push_back({{}, {}});
    }
    Send(QStringLiteral("EVAL\t") + escaped(source));
    Pending pending{std::move(done), {}};
    pending.answer.stateLost = lost;
    m_pending.push_back(std::move(pending));
}

void Interactions::Stop()
{
    // STOP gets no END of its own, so nothing is queued for it; the stopped inputs' answers carry
    // the flag instead.
    if (m_process && !m_pending.empty())
        Send(QStringLiteral("STOP"));
}

void Interactions::ReadAnswers()
{
    if (!m_process)
        return;
    const QByteArray more = m_process->readAllStandardOutput();
    // Output can arrive split anywhere, so bytes collect in m_buffer until a whole line is there.
    m_buffer.append(more.constData(), std::size_t(more.size()));
    std::size_t lineEnd;
    // m_process is tested on each pass because a done callback, or the greeting branch, can end
    // the helper; Kill also empties m_buffer.
    while (m_process && (lineEnd = m_buffer.find('\n')) != std::string::npos) {
        const QStringList line = fields(std::string_view(m_buffer).substr(0, lineEnd));
        m_buffer.erase(0, lineEnd + 1);
        const QString kind = line.front();
        // Before the greeting, the first line decides everything. Any line other than QI1 or QI0
        // is treated as a failed start.
        if (!m_greeted) {
            if (kind == u"QI1") {
                m_greeted = true;
                continue;
            }
            if (kind == u"QI0") {
                // This JDK cannot evaluate: not tried again until another is chosen.
                m_noJShell = m_identity;
                m_noJShellReason = QStringLiteral(
                                       "この JDK (%1) では Java の対話実行 (JShell) が"
                                       "使えません。Java 9 以降の JDK を選んでください。")
                                       .arg(field(line, 1));
                const QString reason = m_noJShellReason;
                Kill();
                FailAll(reason);
            } else {
                Kill();
                FailAll(cannotStartText());
            }
            return;
        }
        // Lines that arrive while nothing is queued are dropped.
        if (m_pending.empty())
            continue; // nothing asked for it
        InteractionAnswer &answer = m_pending.front().answer;
        InteractionEvent event;
        if (kind == u"END") {
            m_file.clear();
            // The entry is moved out and popped before done runs, so a callback that queues a new
            // request or resets works on the queue without touching this entry.
            Pending done = std::move(m_pending.front());
            m_pending.pop_front();
            if (done.done)
                done.done(done.answer);
            continue;
        } else if (kind == u"FILE") {
            // The file applies to every later event of this answer until the next FILE line or
            // END. An empty name returns to the input's own events.
            m_file = field(line, 1);
            continue;
        } else if (kind == u"INCOMPLETE") {
            answer.incomplete = true;
            continue;
        } else if (kind == u"STOPPED") {
            answer.stopped = true;
            continue;
        } else if (kind == u"LIMITED") {
            answer.outputLimited = true;
            continue;
        } else if (kind == u"ENDED") {
            answer.stateLost = true;
            continue;
        } else if (kind == u"FAILED") {
            answer.failure = QStringLiteral("Java の対話実行の状態を作れませんでした: %1")
                                 .arg(field(line, 1));
            continue;
        } else if (kind == u"VALUE") {
            event.kind = InteractionEvent::Kind::Value;
            event.name = field(line, 1);
            event.type = field(line, 2);
            event.text = field(line, 3);
        } else if (kind == u"DECLARED") {
            event.kind = InteractionEvent::Kind::Declared;
            event.type = field(line, 1);
            event.name = field(line, 2);
            event.text = field(line, 3);
            event.replaced = field(line, 4) == u"1";
        } else if (kind == u"DIAG") {
            event.kind = InteractionEvent::Kind::Diagnostic;
            event.error = field(line, 1) == u"error";
            // An empty or non-numeric field gives 0, which the header defines as having no place.
            event.line = field(line, 2).toInt();
            event.column = field(line, 3).toInt();
            event.text = field(line, 4);
        } else if (kind == u"EXCEPTION") {
            event.kind = InteractionEvent::Kind::Exception;
            event.name = field(line, 1);
            event.text = field(line, 2);
            event.trace = field(line, 3);
        } else if (kind == u"UNRESOLVED") {
            event.kind = InteractionEvent::Kind::Unresolved;
            event.name = field(line, 1);
            event.text = field(line, 2);
        } else if (kind == u"OUT" || kind == u"ERR") {
            event.kind = kind == u"OUT" ? InteractionEvent::Kind::Output
                                        : InteractionEvent::Kind::ErrorOutput;
            event.text = field(line, 1);
        } else {
            continue; // a kind of a later helper
        }
        // Only event-producing kinds get here; every flag kind has already continued.
        event.file = m_file;
        answer.events.push_back(std::move(event));
    }
}

void Interactions::HelperEnded()
{
    // Output still buffered is read first, so answers that were complete before the exit are
    // delivered rather than failed. If that read already killed the helper, nothing is left to do.
    ReadAnswers();
    if (!m_process)
        return;
    // The greeted flag is captured before Kill resets it. It decides whether the helper ended
    // mid-session or never came up.
    const bool greeted = m_greeted;
    Kill();
    FailAll(greeted ? helperEndedText() : cannotStartText());
}

void Interactions::FailAll(const QString &failure)
{
    // Swapping first means a callback that queues a new request adds it to the fresh, empty queue,
    // and that request is not failed with the old ones.
    std::deque<Pending> failed;
    failed.swap(m_pending);
    for (Pending &pending : failed) {
        pending.answer.failure = failure;
        if (pending.done)
            pending.done(pending.answer);
    }
}

QString InteractionExplanationText(const InteractionEvent &event)
{
    // An exception with an empty message gives just its class name.
    if (event.kind == InteractionEvent::Kind::Exception)
        return event.text.isEmpty() ? event.name : event.name + QLatin1String(": ") + event.text;
    // For example, "cannot find symbol" + break + "  symbol:   variable x" + break + "  " gives
    // "cannot find symbol" + break + "symbol: variable x". The blank last line is dropped.
    const QStringList lines = event.text.split(u'\n');
    QString text = lines.front().trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString detail = lines[i].simplified();
        if (!detail.isEmpty())
            text += u'\n' + detail;
    }
    return text;
}

} // namespace toolchain
