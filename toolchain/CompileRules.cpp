/*
 * Gathers the compile command's rules as free functions. CanCompile checks the preconditions in a
 * fixed order, and CanCompileMessage and ReportCanCompile turn a failed check into a warning box.
 * CompileSource builds javac's arguments with JavacArguments, tries the warm server first, and
 * runs javac itself when there is no server or it gives no answer. Either way, EvaluateCompile
 * turns the captured run into a CompileResult holding the raw lines, the parsed messages and the
 * index of the first error. The remaining functions supply the CP932 texts for the status window
 * and the status bar.
 */
#include "toolchain/CompileRules.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/ProcessLaunch.h"

#include <cctype>

namespace toolchain {

platform::FilePath JavacPath(const platform::FilePath &binDir)
{
    return binDir / "javac";
}

CompileCheck CanCompile(bool mainPageHasLines,
                        const platform::FilePath &binDir,
                        const platform::FilePath &currentFile,
                        const std::function<bool(const platform::FilePath &)> &fileExists)
{
    // The order sets which failure is reported: an empty page is reported as NoCode even when no
    // bin folder is set either.
    if (!mainPageHasLines)
        return CompileCheck::NoCode;
    if (binDir.isEmpty())
        return CompileCheck::NoBinDir;
    if (!fileExists(JavacPath(binDir)))
        return CompileCheck::BadBinDir;
    std::string ext = currentFile.extension();
    // Lower-cased so that an extension such as ".JAVA" or ".Java" still compares equal to ".java".
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".java")
        return CompileCheck::NotJavaSource;
    if (!currentFile.isUtf8())
        return CompileCheck::NameNotUtf8;
    return CompileCheck::Ready;
}

// Takes the existence test as a parameter, so the checks can be run without touching the disk;
// this overload supplies the real one.
CompileCheck CanCompile(bool mainPageHasLines,
                        const platform::FilePath &binDir,
                        const platform::FilePath &currentFile)
{
    return CanCompile(mainPageHasLines, binDir, currentFile, [](const platform::FilePath &path) {
        return platform::paths::fileExists(path);
    });
}

MessageText CanCompileMessage(CompileCheck check)
{
    switch (check) {
    case CompileCheck::NoCode:
        return {"コンパイルするコードがありません。     "_sj, "コードエラー"_sj};
    case CompileCheck::NoBinDir:
        return {"Java 2 SDKのbinパスがないのでコンパイルできません。     \n\nJava 2 "
                "SDKのbinパスを設定してください。"_sj,
                "環境エラー"_sj};
    case CompileCheck::BadBinDir:
        return {"Java 2 SDKのbinパスが不正なためコンパイルできません。     \n\nbinパスを確認して"
                "ください。"_sj,
                "binパスエラー"_sj};
    case CompileCheck::NotJavaSource:
        return {"Java ソースファイル以外はコンパイルできません。     "_sj, "ファイルエラー"_sj};
    case CompileCheck::NameNotUtf8:
        return {"ファイル名またはフォルダ名に文字として読めないバイトがあるため、javac がこの"
                "ファイルを開けません。     \n\nファイル名 (とフォルダ名) を英字・数字と _ だけの"
                "名前にして、名前を付けて保存し直してください。"_sj,
                "ファイルエラー"_sj};
    case CompileCheck::Ready:
        break;
    }
    // Ready falls through to an empty text and title.
    return {};
}

bool ReportCanCompile(QWidget *owner, CompileCheck check)
{
    if (check == CompileCheck::Ready)
        return true;
    const MessageText m = CanCompileMessage(check);
    platform::messageBox(owner,
                         m.text,
                         m.title,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return false;
}

std::vector<std::string> JavacArguments(const platform::FilePath &sourceFile,
                                        const platform::FilePath &sourceRoot)
{
    // A trailing slash is dropped, for example "/home/u/src/" becomes "/home/u/src", while a bare
    // "/" is kept by the size check.
    std::string folder = (sourceRoot.isEmpty() ? sourceFile.folder() : sourceRoot).native();
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder.find(':') != std::string::npos)
        return {"-encoding", "windows-31j", sourceFile.native()};
    return {"-encoding", "windows-31j", "-sourcepath", folder, sourceFile.native()};
}

CompileResult EvaluateCompile(const platform::process::RunCapturedResult &run,
                              const platform::FilePath &javacPath)
{
    CompileResult result;
    // No process means no output, so one line naming the javac path is made up and parsed like
    // javac's own, which lets the pane show it; firstError stays -1.
    if (!run.started) {
        result.hasErrors = true;
        result.lines.push_back(platform::cp932::toLocal("コンパイラ \""_sj) + javacPath.native()
                               + platform::cp932::toLocal("\" を起動できませんでした。"_sj));
        result.messages = ReadCompilerMessages(result.lines);
        return result;
    }
    // Only the exit status decides hasErrors; a run that printed only warnings still succeeds.
    result.hasErrors = !run.succeeded();
    result.lines = SplitOutputLines(run.output);
    result.messages = ReadCompilerMessages(result.lines);
    if (result.hasErrors) {
        // Stops at the first Error; for message kinds Warning, Error, Error, firstError is 1, and
        // it stays -1 when no message is an Error.
        for (std::size_t i = 0; i < result.messages.size() && result.firstError < 0; ++i) {
            if (result.messages[i].kind == Message::Kind::Error)
                result.firstError = int(i);
        }
    }
    return result;
}

CompileResult CompileSource(const platform::FilePath &binDir,
                            const platform::FilePath &sourceFile,
                            CompileServer *server,
                            const platform::FilePath &sourceRoot,
                            CompilerLanguage language,
                            const std::vector<std::string> &options)
{
    const platform::FilePath javac = JavacPath(binDir);
    std::vector<std::string> arguments = JavacArguments(sourceFile, sourceRoot);
    // Caller options go to the front; {"-g"} gives "-g", "-encoding", "windows-31j", and so on.
    arguments.insert(arguments.begin(), options.begin(), options.end());
    if (server) {
        server->SetJvmOptions(LanguageJvmOptions(language));
        // An empty answer means the server could not compile this, so control falls through to
        // running javac.
        if (auto answer = server->Compile(binDir, arguments))
            return EvaluateCompile(*answer, javac);
    }
    // Language options are added only on the process path, ahead of the caller's options; the
    // server gets the language through its JVM options instead.
    const std::vector<std::string> languageOptions = LanguageJavacOptions(language);
    arguments.insert(arguments.begin(), languageOptions.begin(), languageOptions.end());
    return EvaluateCompile(RunCaptured(javac, arguments, kCompileFolder), javac);
}

std::string CompileWaitText()
{
    return "コンパイル :          しばらくお待ちください..."_sj;
}
std::string CompileDoneText()
{
    return "終了 :             コンパイル"_sj;
}
std::string CompileErrorsText()
{
    return "終了 :             エラーがあります。"_sj;
}
std::string JavacDirectStatus()
{
    return "コンパイルサーバーが応答しないため、javac で直接コンパイルしています。"_sj;
}

} // namespace toolchain
