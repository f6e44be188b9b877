#include "toolchain/ProcessLaunch.h"

#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/WindowActivation.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStandardPaths>

#include <cmath>

namespace toolchain {

std::vector<std::string> TerminalCandidates()
{
    std::vector<std::string> names;
    const QByteArray fromEnvironment = qgetenv("TERMINAL");
    if (!fromEnvironment.isEmpty())
        names.push_back(fromEnvironment.toStdString());
    names.push_back("x-terminal-emulator");
    names.push_back("xterm");
    return names;
}

std::string JapaneseTerminalFont()
{
    const QString editor = QFontInfo(platform::fonts::makeFont(platform::fonts::kGothic, 12))
                               .family();
    if (QFontDatabase::writingSystems(editor).contains(QFontDatabase::Japanese))
        return editor.toStdString();
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString &family : japanese) {
        if (QFontDatabase::isFixedPitch(family))
            return family.toStdString();
    }
    return japanese.isEmpty() ? std::string() : japanese.front().toStdString();
}

std::string MonospaceJapaneseFont()
{
    const auto evenlyWide = [](const QString &family) {
        if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
            return false;
        const QFontMetricsF metrics(QFont(family, 12));
        const qreal cell = metrics.horizontalAdvance(u'M');
        const auto cells = [&](const QString &text, qreal count) {
            return std::abs(metrics.horizontalAdvance(text) - count * cell) < cell / 32;
        };
        return cell > 0 && cells(QString(u'i'), 1) && cells(QString(QChar(0x3042)), 2) // あ
               && cells(QString(QChar(0x6F22)), 2);                                    // 漢
    };
    const QString editor = QFontInfo(platform::fonts::makeFont(platform::fonts::kGothic, 12))
                               .family();
    if (evenlyWide(editor))
        return editor.toStdString();
    for (const QString &family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (evenlyWide(family))
            return family.toStdString();
    }
    return {};
}

std::vector<std::string> TerminalOptions(const platform::FilePath &terminal,
                                         const std::string &foundAs,
                                         const std::string &title)
{
    const QString name = QFileInfo(QFileInfo(terminal.toQt()).canonicalFilePath()).fileName();
    if (name != u"xterm" && name != u"uxterm" && name != u"lxterm") {
        if (foundAs == "x-terminal-emulator" && !title.empty())
            return {"-T", title};
        return {};
    }
    // A fontconfig pattern: these characters would end the family name.
    const auto pattern = [](const std::string &family) {
        QString escaped;
        for (const QChar c : QString::fromStdString(family)) {
            if (c == u'-' || c == u':' || c == u',' || c == u'\\')
                escaped += u'\\';
            escaped += c;
        }
        return escaped.toStdString();
    };
    std::vector<std::string> options;
    if (!title.empty())
        options = {"-T", title};
    // The Japanese face is one whose characters are exactly two English cells wide where there
    // is one, so that they fill their cells. It serves the double-width characters only: xterm
    // takes the main face's widest glyph as the width of every cell, so a Japanese main face
    // would put a gap beside every English character. The main face is a monospace one for
    // English, since in a Japanese locale fontconfig's "monospace" is a Japanese font.
    const std::string even = MonospaceJapaneseFont();
    const std::string font = even.empty() ? JapaneseTerminalFont() : even;
    if (!font.empty()) {
        for (const std::string &option : {std::string("-fa"),
                                          std::string("monospace:lang=en"),
                                          std::string("-fd"),
                                          pattern(font),
                                          std::string("-fs"),
                                          std::string("12")})
            options.push_back(option);
    }
    // UTF-8 whatever the locale: with -u8 alone, xterm in the C locale still reads the bytes of
    // a Japanese text as 8-bit controls and answers some of them, which ends the script's pause.
    options.push_back("-en");
    options.push_back("UTF-8");
    return options;
}

std::vector<std::string> InterpreterPrefix(const std::string &title)
{
    for (const std::string &name : TerminalCandidates()) {
        const QString found = QStandardPaths::findExecutable(platform::cp932::decodeLocal(name));
        if (found.isEmpty())
            continue;
        const platform::FilePath terminal = platform::FilePath::fromQt(found);
        std::vector<std::string> command = {terminal.native()};
        for (std::string &option : TerminalOptions(terminal, name, title))
            command.push_back(std::move(option));
        command.push_back("-e");
        command.push_back("/bin/sh");
        return command;
    }
    return {};
}

std::string NoTerminalText()
{
    std::string tried;
    for (const std::string &name : TerminalCandidates()) {
        if (!tried.empty())
            tried += ", ";
        tried += platform::cp932::fromLocal(name);
    }
    return "プログラムを実行する端末が見つかりません。     \n\n試した端末: "_sj + tried
           + "\n\n環境変数 TERMINAL に端末エミュレータを設定してください。"_sj;
}

std::string NoTerminalTitle()
{
    return "実行エラー"_sj;
}

platform::process::RunCapturedResult RunCaptured(const platform::FilePath &program,
                                                 const std::vector<std::string> &arguments,
                                                 const platform::FilePath &folder)
{
    return platform::process::runCaptured(program, arguments, folder);
}

RunOutcome RunAndWait(const platform::FilePath &script,
                      const std::vector<std::string> &arguments,
                      const platform::FilePath &folder,
                      const std::function<void()> &closed)
{
    std::vector<std::string> command = InterpreterPrefix(arguments.empty() ? std::string()
                                                                           : arguments.front());
    if (command.empty())
        return RunOutcome::NoTerminal;
    const platform::FilePath terminal = platform::FilePath::fromNative(command.front());
    command.erase(command.begin());
    command.push_back(script.native());
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The keyboard goes to the terminal as soon as its window is there: what the user types
    // next is meant for the program.
    platform::ActivateWhenMapped activate;
    return platform::process::runAndWait(terminal,
                                         command,
                                         folder,
                                         closed,
                                         [&activate](long pid) { activate.watch(pid); })
               ? RunOutcome::Finished
               : RunOutcome::NotStarted;
}

} // namespace toolchain
