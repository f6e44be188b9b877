#include "toolchain/RunScript.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "toolchain/ProcessLaunch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace toolchain {

namespace {

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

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
    line("#!/bin/sh");
    line("echo 'Quorva Ver.0.4.2 Java プログラムの実行ウィンドウです。'"_sj);
    line("PATH=" + ShellQuote(withoutTrailingSlash(p.BinDir)) + ":"
         + ShellQuote(withoutTrailingSlash(p.HelperDir)) + ":\"$PATH\"; export PATH");
    line("cd " + ShellQuote(p.CurrentDir) + " || exit 1");
    line("echo > " + ShellQuote(p.RetFile));
    line("echo \"$1 を実行しています。しばらくお待ちください...\""_sj);
    line("echo");
    line(p.applet ? "appletviewer \"$1\"" : "java \"$1\"");
    line("echo");
    line("printf '%s' '続行するには何かキーを押してください . . .'; stty raw -echo 2>/dev/null; "
         "dd bs=1 count=1 >/dev/null 2>&1; stty sane 2>/dev/null; echo"_sj);
    return s;
}

void WriteRunScript(const std::string &path, const std::string &text)
{
    const std::string local = platform::cp932::toLocal(text);
    if (const auto failure = platform::files::replaceContent(platform::toQt(path), local))
        throw platform::Error("ファイル \""_sj + path + "\" に書き込めません。\n"_sj
                              + platform::systemErrorText(failure->error));
}

std::string RunArgument(bool applet, const std::string &currentFile, const std::string &htmlFile)
{
    std::string name = applet ? platform::paths::extractFileName(htmlFile)
                              : platform::paths::changeFileExt(platform::paths::extractFileName(
                                                                   currentFile),
                                                               "");
    const std::size_t blank = name.find(' ');
    if (blank != std::string::npos)
        name.resize(blank);
    return name;
}

std::string MissingHtmlText(const std::string &htmlFile)
{
    return "アプレットを実行するのに必要なファイル \n\""_sj + htmlFile
           + "\" がありません。     \n\nファイルを確認してから再実行してください。"_sj;
}

std::string RunErrorTitle()
{
    return "実行エラー"_sj;
}

void DeleteRunFiles(const RunFiles &files, const std::function<void()> &pumpEvents)
{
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

void RunProgram(QWidget *owner, const RunRequest &r)
{
    const auto warn = [owner](const std::string &text, const std::string &title) {
        platform::messageBox(owner,
                             text,
                             title,
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
    };
    // Without a terminal nothing is written, so nothing is left behind.
    if (InterpreterPrefix().empty()) {
        warn(NoTerminalText(), NoTerminalTitle());
        return;
    }
    const bool applet = r.ProgramType == 0;
    WriteRunScript(r.BatchPath,
                   RunScriptText(
                       {r.BinDir, platform::folders::helperDir(), r.CurrentDir, r.RetFile, applet}));
    if (applet && !platform::paths::fileExists(r.HtmlFile)) {
        warn(MissingHtmlText(r.HtmlFile), RunErrorTitle());
        platform::paths::deleteFile(r.BatchPath);
        return;
    }
    const std::string argument = RunArgument(applet, r.CurrentFile, r.HtmlFile);
    if (RunAndWait(r.BatchPath, {argument}, r.CurrentDir) == RunOutcome::NoTerminal) {
        warn(NoTerminalText(), NoTerminalTitle());
        platform::paths::deleteFile(r.BatchPath);
        return;
    }
    const std::string retPath = r.CurrentDir + r.RetFile;
    if (platform::paths::fileExists(retPath)) {
        QEventLoop pause;
        QTimer::singleShot(300, &pause, &QEventLoop::quit);
        pause.exec();
        DeleteRunFiles({r.BatchPath, r.PifPath, retPath});
    }
}

} // namespace toolchain
