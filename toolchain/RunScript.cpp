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
#include <QSet>
#include <QTimer>

namespace toolchain {

namespace {

std::string withoutTrailingSlash(const platform::FilePath &folder)
{
    std::string path = folder.native();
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
    // The texts are UTF-8 as written here, the terminal's encoding.
    line("#!/bin/sh");
    line("echo 'Quorva Ver.0.4.2 Java プログラムの実行ウィンドウです。'");
    line("PATH=" + ShellQuote(withoutTrailingSlash(p.BinDir)) + ":"
         + ShellQuote(withoutTrailingSlash(p.HelperDir)) + ":\"$PATH\"; export PATH");
    line("cd " + ShellQuote(p.CurrentDir.native()) + " || exit 1");
    line("echo > " + ShellQuote(p.RetFile));
    line("echo \"$1 を実行しています。しばらくお待ちください...\"");
    line("echo");
    line(p.applet ? "appletviewer \"$1\"" : "java \"$1\"");
    line("echo");
    line("printf '%s' '続行するには何かキーを押してください . . .'; stty raw -echo 2>/dev/null; "
         "dd bs=1 count=1 >/dev/null 2>&1; stty sane 2>/dev/null; echo");
    return s;
}

void WriteRunScript(const platform::FilePath &path, const std::string &text)
{
    if (const auto failure = platform::files::replaceContent(path, text))
        throw platform::Error("ファイル \""_sj + path.toText() + "\" に書き込めません。\n"_sj
                              + platform::systemErrorText(failure->error));
}

std::string RunArgument(bool applet,
                        const platform::FilePath &currentFile,
                        const platform::FilePath &htmlFile)
{
    std::string name = applet ? htmlFile.fileName().native()
                              : currentFile.fileName().withExtension("").native();
    const std::size_t blank = name.find(' ');
    if (blank != std::string::npos)
        name.resize(blank);
    if (applet && name.starts_with('-'))
        name.insert(0, "./");
    return name;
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
    if (text.isEmpty() || reserved.contains(text))
        return false;
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uint c = codes[i];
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

std::string NotAClassNameText(const platform::FilePath &currentFile)
{
    return "ファイル名 \""_sj + currentFile.fileName().toText()
           + "\" は Java のクラス名にならないため、実行できません。     \n\n"
             "ファイル名はクラス名と同じ名前 (英字で始まり、英数字と _ $ だけのもの) にして、"
             "名前を付けて保存し直してください。"_sj;
}

std::string MissingHtmlText(const platform::FilePath &htmlFile)
{
    return "アプレットを実行するのに必要なファイル \n\""_sj + htmlFile.toText()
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
    const std::string argument = RunArgument(applet, r.CurrentFile, r.HtmlFile);
    if (!applet && !IsJavaClassName(argument)) {
        warn(NotAClassNameText(r.CurrentFile), RunErrorTitle());
        return;
    }
    WriteRunScript(r.BatchPath,
                   RunScriptText(
                       {r.BinDir, platform::folders::helperDir(), r.CurrentDir, r.RetFile, applet}));
    if (applet && !platform::paths::fileExists(r.HtmlFile)) {
        warn(MissingHtmlText(r.HtmlFile), RunErrorTitle());
        platform::paths::deleteFile(r.BatchPath);
        return;
    }
    if (RunAndWait(r.BatchPath, {argument}, r.CurrentDir) == RunOutcome::NoTerminal) {
        warn(NoTerminalText(), NoTerminalTitle());
        platform::paths::deleteFile(r.BatchPath);
        return;
    }
    const platform::FilePath retPath = r.CurrentDir / r.RetFile;
    if (platform::paths::fileExists(retPath)) {
        QEventLoop pause;
        QTimer::singleShot(300, &pause, &QEventLoop::quit);
        pause.exec();
        DeleteRunFiles({r.BatchPath, r.PifPath, retPath});
    }
}

} // namespace toolchain
