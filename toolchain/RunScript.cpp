/*
 * Builds and runs the shell script that starts the user's Java program or applet in a terminal.
 * RunProgram checks for a terminal and, for an application, a valid class name, then writes the
 * script from RunScriptText and clears earlier records. It then waits in RunAndWait. While the
 * program runs, the script keeps a pid record beside itself, and when the program ends it renames
 * an exit record into place. The error log's path is passed to the launcher through the
 * environment and read back by ReadErrorLog. A watcher reports the errors as soon as the exit
 * record appears, and the terminal's closing reports them if not yet, then deletes every run file.
 */
#include "toolchain/RunScript.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "toolchain/MainSource.h"
#include "toolchain/ProcessLaunch.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QSet>

#include <charconv>

namespace toolchain {

namespace {

std::string withoutTrailingSlash(const platform::FilePath &folder)
{
    std::string path = folder.native();
    // A lone "/" is kept; "/a/b//" becomes "/a/b", as these paths are joined with ":" or passed to
    // -cp.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// Wraps the text in single quotes, each quote inside being closed, escaped and reopened: it's
// gives 'it'\''s', and an empty text gives ''.
std::string ShellQuote(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string RunScriptText(const RunScriptParams &p)
{
    std::string s;
    const auto line = [&s](const std::string &text) {
        s += text;
        s += '\n';
    };
    // The texts are UTF-8 as written here, the terminal's encoding.
    line("#!/bin/sh");
    line("echo 'Quorva Ver.0.4.2 Java プログラムの実行ウィンドウです。'");
    // BinDir and then HelperDir are put ahead of the existing PATH.
    line("PATH=" + ShellQuote(withoutTrailingSlash(p.BinDir)) + ":"
         + ShellQuote(withoutTrailingSlash(p.HelperDir)) + ":\"$PATH\"; export PATH");
    // If the folder cannot be entered, the script ends before anything runs.
    line("cd " + ShellQuote(p.CurrentDir.native()) + " || exit 1");
    // RetFile is relative to CurrentDir, so the marker lands in the run's folder.
    line("echo > " + ShellQuote(p.RetFile));
    line("echo \"$1 を実行しています。しばらくお待ちください...\"");
    line("echo");
    // Without a terminal (no job control) the trap keeps the script alive through Ctrl+C; it is
    // a command, not an ignored signal, so the program still gets its default SIGINT.
    line("set -m 2>/dev/null; trap : INT");
    // The agent option, when there is a jar, comes before the JVM options; each is quoted and
    // followed by a blank.
    std::string javaOptions = p.CaptureAgent.isEmpty()
                                  ? std::string()
                                  : "-javaagent:" + ShellQuote(p.CaptureAgent.native()) + " ";
    for (const std::string &option : p.JvmOptions)
        javaOptions += ShellQuote(option) + " ";
    const std::string classPath = p.ClassPath.isEmpty()
                                      ? std::string()
                                      : "-cp " + ShellQuote(withoutTrailingSlash(p.ClassPath))
                                            + " ";
    // The shell's own report of a killed job ("Killed") goes to /dev/null: the script says it.
    // The record is renamed into place, so a record that is there is whole.
    const std::string pidFile = ShellQuote(p.PidFile.native());
    const std::string pidNew = ShellQuote(p.PidFile.native() + ".new");
    // The subshell reads its own pid, process group and session from /proc/self/stat, then execs
    // the launcher, so the recorded pid is the program's. The outer braces keep the real error
    // stream on descriptor 4 and send their own to /dev/null. Inside, the program gets descriptor
    // 4 back as its error stream, and 4 is closed.
    line("{ (read -r pid name state parent group session rest < /proc/self/stat; "
         "echo \"$pid $group $session\" > "
         + pidNew + " && mv -f " + pidNew + " " + pidFile
         + "; QUORVA_ERROR_LOG=" + ShellQuote(p.ErrorLog.native())
         + "; export QUORVA_ERROR_LOG; exec " + ShellQuote(p.Launcher.native()) + " "
         + (p.applet ? std::string("appletviewer ") : "java " + classPath + javaOptions)
         + "\"$1\" 2>&4 4>&-); } 4>&2 2>/dev/null");
    // The status is taken right away, before any other command replaces it; both record names are
    // removed.
    line("status=$?; rm -f " + pidFile + " " + pidNew + "; trap - INT; set +m 2>/dev/null");
    // The shell's status is 128 plus the signal's number: 130 for SIGINT (Ctrl+C) and 137 for
    // SIGKILL.
    line("case $status in 130) echo; echo 'プログラムを中断しました。';; "
         "137) echo; echo 'プログラムを停止しました。';; esac");
    const std::string ended = ShellQuote(p.EndedFile.native());
    const std::string endedNew = ShellQuote(p.EndedFile.native() + ".new");
    // The exit record is written under a temporary name and renamed, so a watcher sees it only
    // whole.
    line("echo \"$status\" > " + endedNew + " && mv -f " + endedNew + " " + ended);
    line("echo");
    // Raw mode lets any single key, read by dd, end the pause; stty sane restores the terminal.
    line("printf '%s' '続行するには何かキーを押してください . . .'; stty raw -echo 2>/dev/null; "
         "dd bs=1 count=1 >/dev/null 2>&1; stty sane 2>/dev/null; echo");
    return s;
}

std::optional<platform::process::ProcessIds> ReadPidFileText(std::string_view text)
{
    // Written by one echo: a record is complete once its line has ended.
    if (!text.ends_with('\n'))
        return std::nullopt;
    text.remove_suffix(1);
    // Group and session are 0 when led from outside this PID namespace; a pid never is.
    long values[3] = {};
    for (long &value : values) {
        // Each field runs to the next blank. from_chars must take the whole field as a
        // non-negative number, so a doubled blank or stray text fails.
        const std::size_t end = std::min(text.find(' '), text.size());
        const auto [stop, ec] = std::from_chars(text.data(), text.data() + end, value);
        if (ec != std::errc() || stop != text.data() + end || value < 0)
            return std::nullopt;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // More than three fields, or a pid of 0, is not a record. Example: "1234 1234 1200\n" gives
    // pid 1234, group 1234, session 1200.
    if (!text.empty() || values[0] == 0)
        return std::nullopt;
    return platform::process::ProcessIds{values[0], values[1], values[2]};
}

void WriteRunScript(const platform::FilePath &path, const std::string &text)
{
    // replaceContent's result is set only on failure, which becomes an Error with a Japanese
    // message and the system's text.
    if (const auto failure = platform::files::replaceContent(path, text))
        throw platform::Error("ファイル \""_sj + path.toText() + "\" に書き込めません。\n"_sj
                              + platform::systemErrorText(failure->error));
}

std::string RunArgument(bool applet,
                        const platform::FilePath &currentFile,
                        const platform::FilePath &htmlFile)
{
    if (!applet)
        return currentFile.fileName().withExtension("").native();
    std::string name = htmlFile.fileName().native();
    const std::size_t blank = name.find(' ');
    // An applet's page is cut at its first blank. A leading "-" gets "./" so the page is not taken
    // as an option: "-x.html" gives "./-x.html".
    if (blank != std::string::npos)
        name.resize(blank);
    if (name.starts_with('-'))
        name.insert(0, "./");
    return name;
}

std::vector<std::string> MainClassArguments(const platform::FilePath &classPath,
                                            const std::string &className)
{
    // Without a class path only the class name is passed.
    if (classPath.isEmpty())
        return {className};
    return {"-cp", withoutTrailingSlash(classPath), className};
}

bool IsJavaClassName(std::string_view name)
{
    static const QSet<QString> reserved = {
        "abstract", "assert", "boolean",    "break",     "byte",       "case",      "catch",
        "char",     "class",  "const",      "continue",  "default",    "do",        "double",
        "else",     "enum",   "extends",    "final",     "finally",    "float",     "for",
        "goto",     "if",     "implements", "import",    "instanceof", "int",       "interface",
        "long",     "native", "new",        "package",   "private",    "protected", "public",
        "return",   "short",  "static",     "strictfp",  "super",      "switch",    "synchronized",
        "this",     "throw",  "throws",     "transient", "try",        "void",      "volatile",
        "while",    "true",   "false",      "null",      "_",          "var",       "yield",
        "record",   "sealed", "permits",
    };
    const QString text = platform::cp932::decodeLocal(name);
    // Decoded from the locale first; empty names, keywords and the literals true, false and null
    // are rejected.
    if (text.isEmpty() || reserved.contains(text))
        return false;
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uint c = codes[i];
        // Letters, letter numbers, currency symbols (such as $) and connectors (such as _) are
        // allowed anywhere. Digits and combining marks are allowed only after the first character,
        // and everything else is refused. Example: "2nd" fails, and "Hello_1" passes.
        switch (QChar::category(char32_t(c))) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_Letter:
        case QChar::Symbol_Currency:
        case QChar::Punctuation_Connector:
            break;
        case QChar::Number_DecimalDigit:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
            if (i == 0)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

QString NotAClassNameText(const platform::FilePath &currentFile)
{
    return QStringLiteral("ファイル名 \"") + currentFile.fileName().toDisplay()
           + QStringLiteral(
               "\" は Java のクラス名にならないため、実行できません。     \n\n"
               "ファイル名はクラス名と同じ名前 (英字で始まり、英数字と _ $ だけのもの) にして、"
               "名前を付けて保存し直してください。");
}

QString MissingHtmlText(const platform::FilePath &htmlFile)
{
    return QStringLiteral("アプレットを実行するのに必要なファイル \n\"") + htmlFile.toDisplay()
           + QStringLiteral("\" がありません。     \n\nファイルを確認してから再実行してください。");
}

std::string RunErrorTitle()
{
    return "実行エラー"_sj;
}

platform::FilePath ErrorLogPath(const platform::FilePath &batchPath)
{
    // The run's records sit beside its script: run.sh has run.err, run.pid and run.end.
    return batchPath.withExtension(".err");
}

platform::FilePath PidFilePath(const platform::FilePath &batchPath)
{
    return batchPath.withExtension(".pid");
}

platform::FilePath EndedFilePath(const platform::FilePath &batchPath)
{
    return batchPath.withExtension(".end");
}

platform::FilePath CaptureAgentPath()
{
    const platform::FilePath jar = platform::folders::helperDir() / "quorva-errors.jar";
    // An empty path when the jar is not installed, and RunScriptText then leaves out the agent
    // option.
    return platform::paths::fileExists(jar) ? jar : platform::FilePath();
}

std::string ReadErrorLog(const platform::FilePath &path, std::size_t limit)
{
    std::string text = platform::files::readTail(path, limit);
    // A text of exactly `limit` bytes may start mid-line, so everything through the first newline
    // is dropped; with no newline, nothing is kept.
    if (text.size() == limit) {
        // Cut at the start: begin with the first whole line.
        const std::size_t newline = text.find('\n');
        text.erase(0, newline == std::string::npos ? text.size() : newline + 1);
    }
    return text;
}

void DeleteRunFiles(const RunFiles &files, const std::function<void()> &pumpEvents)
{
    // Events are pumped after each deletion; with no function, Qt's own processEvents is used. A
    // function that does nothing, as RunProgram passes, means no pumping.
    const auto pump = [&] {
        if (pumpEvents)
            pumpEvents();
        else
            QCoreApplication::processEvents();
    };
    platform::paths::deleteFile(files.BatchPath);
    pump();
    platform::paths::deleteFile(files.PifPath);
    pump();
    platform::paths::deleteFile(files.RetPath);
    pump();
}

RunOutcomeText RunProgram(QWidget *owner,
                          const RunRequest &r,
                          const std::function<void(const std::string &errors)> &ended,
                          const std::function<void()> &closed)
{
    const auto warn = [owner](const auto &text, const std::string &title) {
        platform::messageBox(owner,
                             text,
                             title,
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
    };
    // Without a terminal nothing is written, so nothing is left behind.
    if (InterpreterPrefix().empty()) {
        warn(NoTerminalText(), NoTerminalTitle());
        // A default-constructed outcome is returned.
        return {};
    }
    const bool applet = r.ProgramType == 0;
    const std::string name = RunArgument(applet, r.CurrentFile, r.HtmlFile);
    // Only an application's file name must be a Java class name; an applet's page is not checked.
    if (!applet && !IsJavaClassName(name)) {
        warn(NotAClassNameText(r.CurrentFile), RunErrorTitle());
        return {};
    }
    const std::string argument = applet ? name : QualifiedClassName(r.Package, name);
    const platform::FilePath errorLog = ErrorLogPath(r.BatchPath);
    const platform::FilePath pidFile = PidFilePath(r.BatchPath);
    const platform::FilePath endedFile = EndedFilePath(r.BatchPath);
    WriteRunScript(r.BatchPath,
                   RunScriptText({.BinDir = r.BinDir,
                                  .HelperDir = platform::folders::helperDir(),
                                  .CurrentDir = r.CurrentDir,
                                  .RetFile = r.RetFile,
                                  .applet = applet,
                                  .ErrorLog = errorLog,
                                  .PidFile = pidFile,
                                  .CaptureAgent = CaptureAgentPath(),
                                  .Launcher = platform::process::launcherPath(),
                                  .EndedFile = endedFile,
                                  .ClassPath = applet || r.Package.empty() ? platform::FilePath()
                                                                           : r.CurrentDir,
                                  .JvmOptions = r.JvmOptions}));
    // The page is checked after the script is written, so the script is deleted again here.
    if (applet && !platform::paths::fileExists(r.HtmlFile)) {
        warn(MissingHtmlText(r.HtmlFile), RunErrorTitle());
        platform::paths::deleteFile(r.BatchPath);
        return {};
    }
    // An earlier run's records must not pass for this one's.
    for (const platform::FilePath &record : {errorLog, pidFile, endedFile})
        platform::paths::deleteFile(record);

    RunOutcomeText outcome;
    // The report is made once, by whichever comes first: the watcher seeing the exit record, or
    // the terminal's closing.
    bool reported = false;
    const auto report = [&] {
        if (reported)
            return;
        reported = true;
        outcome.errors = ReadErrorLog(errorLog);
        if (ended)
            ended(outcome.errors);
    };
    // The script renames the record into the folder once the program has ended.
    QFileSystemWatcher watcher({r.BatchPath.folder().toQt()});
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &watcher, [&] {
        if (!reported && platform::paths::fileExists(endedFile))
            report();
    });
    bool cleaned = false;
    // The callback RunAndWait calls when the window's process has ended. It stops the watching and
    // reports the errors if not yet done. It then deletes the records and the run files, and only
    // then tells the caller.
    const auto terminalClosed = [&] {
        cleaned = true;
        watcher.removePaths(watcher.directories());
        report();
        platform::paths::deleteFile(errorLog);
        platform::paths::deleteFile(pidFile);
        platform::paths::deleteFile(endedFile);
        DeleteRunFiles({r.BatchPath, r.PifPath, r.CurrentDir / r.RetFile}, [] {});
        if (closed)
            closed();
    };
    // When there is no terminal, no cleanup is run, so the script is deleted here.
    if (RunAndWait(r.BatchPath, {argument}, r.CurrentDir, terminalClosed)
        == RunOutcome::NoTerminal) {
        warn(NoTerminalText(), NoTerminalTitle());
        platform::paths::deleteFile(r.BatchPath);
        return {};
    }
    if (!cleaned) // the terminal could not be started
        terminalClosed();
    // Reached when the terminal was started or the cleanup was run here; the errors may already be
    // in `outcome`.
    outcome.ran = true;
    return outcome;
}

} // namespace toolchain
