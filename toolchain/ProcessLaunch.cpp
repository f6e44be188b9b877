#include "toolchain/ProcessLaunch.h"

#include "platform/Cp932.h"

#include <QStandardPaths>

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

std::vector<std::string> InterpreterPrefix()
{
    for (const std::string &name : TerminalCandidates()) {
        const QString found = QStandardPaths::findExecutable(platform::cp932::decodeLocal(name));
        if (!found.isEmpty())
            return {platform::FilePath::fromQt(found).native(), "-e", "/bin/sh"};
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
                      const platform::FilePath &folder)
{
    std::vector<std::string> command = InterpreterPrefix();
    if (command.empty())
        return RunOutcome::NoTerminal;
    const platform::FilePath terminal = platform::FilePath::fromNative(command.front());
    command.erase(command.begin());
    command.push_back(script.native());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return platform::process::runAndWait(terminal, command, folder) ? RunOutcome::Finished
                                                                    : RunOutcome::NotStarted;
}

} // namespace toolchain
