#include "toolchain/ProcessLaunch.h"

#include "platform/Cp932.h"

#include <QStandardPaths>

namespace toolchain {

std::vector<std::string> TerminalCandidates()
{
    std::vector<std::string> names;
    const QByteArray fromEnvironment = qgetenv("TERMINAL");
    if (!fromEnvironment.isEmpty())
        names.push_back(platform::cp932::fromLocal(fromEnvironment.toStdString()));
    names.push_back("x-terminal-emulator");
    names.push_back("xterm");
    return names;
}

std::vector<std::string> InterpreterPrefix()
{
    for (const std::string &name : TerminalCandidates()) {
        const QString found = QStandardPaths::findExecutable(platform::toQt(name));
        if (!found.isEmpty())
            return {platform::fromQt(found), "-e", "/bin/sh"};
    }
    return {};
}

std::string NoTerminalText()
{
    std::string tried;
    for (const std::string &name : TerminalCandidates()) {
        if (!tried.empty())
            tried += ", ";
        tried += name;
    }
    return "プログラムを実行する端末が見つかりません。     \n\n試した端末: "_sj + tried
           + "\n\n環境変数 TERMINAL に端末エミュレータを設定してください。"_sj;
}

std::string NoTerminalTitle()
{
    return "実行エラー"_sj;
}

platform::process::RunCapturedResult RunCaptured(const std::string &program,
                                                 const std::vector<std::string> &arguments,
                                                 const std::string &folder)
{
    return platform::process::runCaptured(program, arguments, folder);
}

RunOutcome RunAndWait(const std::string &script,
                      const std::vector<std::string> &arguments,
                      const std::string &folder)
{
    std::vector<std::string> command = InterpreterPrefix();
    if (command.empty())
        return RunOutcome::NoTerminal;
    const std::string terminal = command.front();
    command.erase(command.begin());
    command.push_back(script);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return platform::process::runAndWait(terminal, command, folder) ? RunOutcome::Finished
                                                                    : RunOutcome::NotStarted;
}

} // namespace toolchain
