/*
 * Tests the run step. RunScriptText builds a sh script that shows a banner, puts the JDK and
 * helper folders on PATH, and changes to the source folder. It then runs java or the applet viewer
 * through a launcher in its own process group, records its ids and exit status through files
 * written under a ".new" name and then renamed, and waits for one key. Smaller helpers are checked
 * on their own: quoting, pid-record parsing, the run argument, the class-name check, message
 * texts, and writing and deleting the run files. The last test runs a generated script under
 * /bin/sh with a fake java to show that names with shell syntax stay plain arguments.
 */
#include "toolchain/RunScript.h"
#include "toolchain/CompilerLanguage.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "tests/support/Faults.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace toolchain;

// Every path is single-quoted. The trailing slash of the bin and helper folders is dropped in
// PATH, while cd keeps it. The program's stderr is parked on fd 4 and given back to java alone
// with "2>&4 4>&-", so the subshell's own errors go to /dev/null. The /proc/self/stat fields read
// are pid, command, state, parent, process group and session. Status 130 is 128 plus SIGINT and
// 137 is 128 plus SIGKILL, which get the "interrupted" and "stopped" notes.
TEST(RunScript, ApplicationAndAppletTexts)
{
    const RunScriptParams application{.BinDir = fp("/usr/lib/jvm/java-17/bin"),
                                      .HelperDir = fp("/opt/quorva/helpers/"),
                                      .CurrentDir = fp("/home/u/Quorva/work/"),
                                      .RetFile = "~ret.tmp",
                                      .applet = false,
                                      .ErrorLog = fp("/run/user/1000/~$$.err"),
                                      .PidFile = fp("/run/user/1000/~$$.pid"),
                                      .CaptureAgent = fp("/opt/quorva/helpers/quorva-errors.jar"),
                                      .Launcher = fp("/opt/quorva/helpers/quorva-run"),
                                      .EndedFile = fp("/run/user/1000/~$$.end"),
                                      .ClassPath = {}};
    const std::string expected
        = "#!/bin/sh\n"
          "echo 'Quorva Ver.0.4.2 Java プログラムの実行ウィンドウです。'\n"
          "PATH='/usr/lib/jvm/java-17/bin':'/opt/quorva/helpers':\"$PATH\"; export PATH\n"
          "cd '/home/u/Quorva/work/' || exit 1\n"
          "echo > '~ret.tmp'\n"
          "echo \"$1 を実行しています。しばらくお待ちください...\"\n"
          "echo\n"
          "set -m 2>/dev/null; trap : INT\n"
          "{ (read -r pid name state parent group session rest < /proc/self/stat; "
          "echo \"$pid $group $session\" > '/run/user/1000/~$$.pid.new' && "
          "mv -f '/run/user/1000/~$$.pid.new' '/run/user/1000/~$$.pid'; "
          "QUORVA_ERROR_LOG='/run/user/1000/~$$.err'; export QUORVA_ERROR_LOG; "
          "exec '/opt/quorva/helpers/quorva-run' java "
          "-javaagent:'/opt/quorva/helpers/quorva-errors.jar' \"$1\" 2>&4 4>&-); } "
          "4>&2 2>/dev/null\n"
          "status=$?; rm -f '/run/user/1000/~$$.pid' '/run/user/1000/~$$.pid.new'; trap - INT; set "
          "+m 2>/dev/null\n"
          "case $status in 130) echo; echo 'プログラムを中断しました。';; "
          "137) echo; echo 'プログラムを停止しました。';; esac\n"
          "echo \"$status\" > '/run/user/1000/~$$.end.new' && "
          "mv -f '/run/user/1000/~$$.end.new' '/run/user/1000/~$$.end'\n"
          "echo\n"
          "printf '%s' '続行するには何かキーを押してください . . .'; stty raw -echo 2>/dev/null; "
          "dd bs=1 count=1 >/dev/null 2>&1; stty sane 2>/dev/null; echo\n";
    EXPECT_EQ(RunScriptText(application), expected);

    // The applet viewer is Quorva's launcher, which adds the agent itself.
    RunScriptParams applet = application;
    applet.applet = true;
    std::string appletExpected = expected;
    const std::string java = "java -javaagent:'/opt/quorva/helpers/quorva-errors.jar' ";
    appletExpected.replace(appletExpected.find(java), java.size(), "appletviewer ");
    EXPECT_EQ(RunScriptText(applet), appletExpected);

    // Without the agent, java runs as it is.
    RunScriptParams bare = application;
    // With an empty agent path the -javaagent option disappears and java runs directly.
    bare.CaptureAgent = {};
    std::string bareExpected = expected;
    bareExpected.replace(bareExpected.find(java), java.size(), "java ");
    EXPECT_EQ(RunScriptText(bare), bareExpected);

    // The language chosen for java comes before the class, for java only.
    RunScriptParams japanese = application;
    // The language options follow the agent and come before the class. Setting applet then gives
    // exactly the applet text, so the options are dropped for the applet viewer.
    japanese.JvmOptions = LanguageJvmOptions(CompilerLanguage::Japanese);
    std::string japaneseExpected = expected;
    japaneseExpected.replace(japaneseExpected.find(java),
                             java.size(),
                             java + "'-Duser.language=ja' '-Duser.country=JP' ");
    EXPECT_EQ(RunScriptText(japanese), japaneseExpected);
    japanese.applet = true;
    EXPECT_EQ(RunScriptText(japanese), appletExpected);

    // A class in a package runs with its package root as the class path.
    RunScriptParams packaged = application;
    // The class path's trailing slash is dropped and "-cp" comes before the agent option.
    packaged.ClassPath = fp("/home/u/Quorva/work/");
    std::string packagedExpected = expected;
    packagedExpected.replace(packagedExpected.find(java),
                             java.size(),
                             "java -cp '/home/u/Quorva/work' "
                             "-javaagent:'/opt/quorva/helpers/quorva-errors.jar' ");
    EXPECT_EQ(RunScriptText(packaged), packagedExpected);
}

TEST(MainClassArguments, TheClassPathOnlyForAClassInAPackage)
{
    using Args = std::vector<std::string>;
    // An empty class path adds no option, so the class name is the only argument.
    EXPECT_EQ(MainClassArguments({}, "Main"), Args{"Main"});
    EXPECT_EQ(MainClassArguments(fp("/w/src/"), "app.Main"), (Args{"-cp", "/w/src", "app.Main"}));
    // The root folder stays "/" rather than becoming empty once its trailing slash is removed.
    EXPECT_EQ(MainClassArguments(fp("/"), "app.Main"), (Args{"-cp", "/", "app.Main"}));
}

// A record counts only with exactly three numbers and a final newline, which the script's echo
// writes last. The pid and the group must be positive, and the group may differ from the pid. The
// session may be 0 but not negative.
TEST(RunScript, APidFileRecordIsReadOnlyWhenComplete)
{
    using platform::process::ProcessIds;
    const struct
    {
        const char *text;
        std::optional<ProcessIds> ids;
    } cases[] = {
        {"123 123 99\n", ProcessIds{123, 123, 99}},
        {"123 120 99\n", ProcessIds{123, 120, 99}},
        {"123 123 99", std::nullopt}, // still being written
        {"123 123\n", std::nullopt},
        {"", std::nullopt},
        {"  \n", std::nullopt}, // /proc could not be read
        {"123 123 99 7\n", std::nullopt},
        {"-1 1 1\n", std::nullopt},
        {"123 1 -1\n", std::nullopt},
        {"0 0 0\n", std::nullopt},
        {"7 7 0\n", ProcessIds{7, 7, 0}}, // in a container whose session leader is outside
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadPidFileText(c.text), c.ids) << c.text;
}

// Each quote inside becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'. An
// empty string becomes '' and so stays one argument.
TEST(RunScript, ShellQuoteEscapesSingleQuotes)
{
    EXPECT_EQ(ShellQuote(""), "''");
    EXPECT_EQ(ShellQuote("a b"), "'a b'");
    EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
}

// For an application the argument is the file name without its extension, blanks included:
// "/w.d/Hello" gives "Hello", so a dot in a folder name is not taken as an extension. For an
// applet it is the page's file name cut at the first blank: "My Page.html" gives "My".
TEST(RunArgument, TheWholeClassNameOrThePageNameUpToTheFirstBlank)
{
    struct Case
    {
        bool applet;
        const char *file;
        const char *html;
        const char *expected;
    };
    const Case cases[] = {
        {false, "/w/Hello.java", "", "Hello"},
        {false, "/w/My App.java", "", "My App"},
        {false, "/w.d/Hello", "", "Hello"},
        {true, "/w/Hello.java", "/pages/Hello.html", "Hello.html"},
        {true, "/w/Hello.java", "/pages/My Page.html", "My"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunArgument(c.applet, fp(c.file), fp(c.html)), c.expected) << c.file << c.html;
}

TEST(RunArgument, AnAppletPageNamedLikeAnOptionIsGivenAsAPath)
{
    // A leading "-" gets "./" in front, so the applet viewer reads the name as a path rather than
    // an option.
    EXPECT_EQ(RunArgument(true, fp("/w/A.java"), fp("/w/-debug.html")), "./-debug.html");
}

// Letters from any script, fullwidth letters, a combining accent, "_" and "$" are accepted.
// Reserved words, including var, record and a lone "_", are rejected, as are a leading digit, "-",
// ".", a blank and the invalid UTF-8 byte \xff.
TEST(IsJavaClassName, IdentifiersThatAreNotReservedWords)
{
    const struct
    {
        const char *name;
        bool ok;
    } cases[] = {
        {"Hello", true},    {"untitled", true},  {"_x", true},         {"$a1", true},
        {"café한국", true}, {"表示", true},      {"Ｈｅｌｌｏ", true}, {"a\u0301", true},
        {"", false},        {"-version", false}, {"1st", false},       {"my-prog", false},
        {"a.b", false},     {"class", false},    {"true", false},      {"var", false},
        {"record", false},  {"_", false},        {"a b", false},       {"\xff", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsJavaClassName(c.name), c.ok) << c.name;
    EXPECT_EQ(
        NotAClassNameText(fp("/w/-version.java")).toStdString(),
        "ファイル名 \"-version.java\" は Java のクラス名にならないため、実行できません。     \n\n"
        "ファイル名はクラス名と同じ名前 (英字で始まり、英数字と _ $ だけのもの) にして、"
        "名前を付けて保存し直してください。");
}

TEST(RunScript, MissingPageMessage)
{
    EXPECT_EQ(MissingHtmlText(fp("/w/a.html")).toStdString(),
              "アプレットを実行するのに必要なファイル \n\"/w/a.html\" がありません。     \n\n"
              "ファイルを確認してから再実行してください。");
    EXPECT_EQ(utf8(RunErrorTitle()), "実行エラー");
}

// Writing over a longer old file leaves no tail of it behind. Only one file remains in the folder
// afterwards. A missing folder raises platform::Error.
TEST(RunScript, WrittenInUtf8ReplacingTheOldFile)
{
    const QString dir = testenv::freshDir("write");
    const platform::FilePath path = platform::FilePath::fromQt(dir) / "~$$.sh";
    testenv::writeFile(dir + "/~$$.sh", "old text that is longer than the new one\n");
    WriteRunScript(path, "echo 'あ'\n");
    EXPECT_EQ(testenv::readFile(dir + "/~$$.sh"), "echo 'あ'\n");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_THROW(WriteRunScript(fp("/no/such/folder/x.sh"), "x"), platform::Error);
}

TEST(RunScript, AScriptThatCannotBeWrittenSaysWhy)
{
    // Turns the outcome into text: "written", or the error's message in UTF-8.
    const auto said = [](const char *path, const std::string &text) -> std::string {
        try {
            WriteRunScript(fp(path), text);
            return "written";
        } catch (const platform::Error &e) {
            return utf8(e.what());
        }
    };
    EXPECT_EQ(said("/no/such/folder/x.sh", "x"),
              "ファイル \"/no/such/folder/x.sh\" に書き込めません。\n"
              "ファイルまたはフォルダが見つかりません。");

    const QString dir = testenv::freshDir("script-full");
    // Mounting the small tmpfs needs the superuser, so the test skips otherwise. The 1 MiB script
    // is meant to overflow it.
    faults::SmallTmpfs tmpfs(dir);
    if (!tmpfs.mounted)
        GTEST_SKIP() << "no small tmpfs can be mounted here (needs the superuser)";
    const std::string path = (dir + "/~$$.sh").toStdString();
    EXPECT_EQ(said(path.c_str(), std::string(1 << 20, '#')),
              "ファイル \"" + path + "\" に書き込めません。\nディスクの空き容量が足りません。");
    // After a failed write, neither the script nor any partial or temporary file is left in the
    // folder.
    EXPECT_TRUE(
        QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The callback runs after each deletion. The existence strings "011", "001" and "000" show the
// script going first, then the pif, then the marker.
TEST(DeleteRunFiles, DeletesScriptThenPifThenMarker)
{
    const QString dir = testenv::freshDir("delete");
    const platform::FilePath base = platform::FilePath::fromQt(dir);
    const RunFiles files{base / "~$$.sh", base / "~$$.pif", base / "~ret.tmp"};
    for (const char *name : {"/~$$.sh", "/~$$.pif", "/~ret.tmp"})
        testenv::writeFile(dir + name, "x");
    std::vector<std::string> seen;
    DeleteRunFiles(files, [&] {
        std::string state;
        for (const char *name : {"/~$$.sh", "/~$$.pif", "/~ret.tmp"})
            state += QFile::exists(dir + name) ? '1' : '0';
        seen.push_back(state);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"011", "001", "000"}));
    // Missing files are no failure.
    DeleteRunFiles(files, [] {});
}

// Names that would run a command if any part of the script let them out of their quotes.
TEST(RunScript, NoNameCanRunACommand)
{
    // Each name goes into the bin, helper and source folder names and is also passed as the
    // script's $1.
    const char *names[] = {
        "plain",
        "with blank",
        "it's",
        "$(touch PWNED)",
        "`touch PWNED`",
        "a; touch PWNED",
        "a\ntouch PWNED",
        "a'\"$HOME\"'b",
        "日本語 フォルダ",
        "café한국",
        "-version",
    };
    for (const char *raw : names) {
        const std::string name = raw;
        const QString root = testenv::freshDir("inject");
        const QString bin = root + "/bin " + QString::fromUtf8(raw);
        const QString helper = root + "/helpers " + QString::fromUtf8(raw);
        const QString source = root + "/src " + QString::fromUtf8(raw);
        for (const QString &d : {bin, helper, source})
            ASSERT_TRUE(QDir().mkpath(d));
        // A fake java that records its argument and where it ran.
        testenv::writeFile(bin + "/java",
                           "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$PWD\" > \"$0.log\"\n");
        QFile::setPermissions(bin + "/java", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const platform::FilePath script = platform::FilePath::fromQt(root) / "run.sh";
        WriteRunScript(script,
                       RunScriptText({.BinDir = platform::FilePath::fromQt(bin),
                                      .HelperDir = platform::FilePath::fromQt(helper),
                                      .CurrentDir = platform::FilePath::fromQt(source) / "",
                                      .RetFile = "~ret.tmp",
                                      .applet = false,
                                      .ErrorLog = platform::FilePath::fromQt(helper) / "~$$.err",
                                      .PidFile = platform::FilePath::fromQt(helper) / "~$$.pid",
                                      .CaptureAgent = {},
                                      .Launcher = platform::process::launcherPath(),
                                      .EndedFile = platform::FilePath::fromQt(helper) / "~$$.end",
                                      .ClassPath = {}}));
        // "sh -n" only parses the script, so a quoting slip shows up as a syntax error before
        // anything runs.
        EXPECT_EQ(platform::process::runCaptured(fp("/bin/sh"), {"-n", script.native()}, fp("/"))
                      .exitCode,
                  0);
        // Under "sh -c" the script path becomes $0 and the name $1. The piped "x" is the key the
        // script's final dd reads, so the run ends without a terminal.
        const auto run = platform::process::runCaptured(fp("/bin/sh"),
                                                        {"-c",
                                                         "printf x | /bin/sh \"$0\" \"$1\"",
                                                         script.native(),
                                                         name},
                                                        platform::FilePath::fromQt(root));
        EXPECT_EQ(run.exitCode, 0) << raw << "\n" << run.output;
        // cd is given the folder with a trailing slash, but the shell's PWD has none, hence the
        // plain source path.
        EXPECT_EQ(testenv::readFile(bin + "/java.log"), name + "|" + source.toStdString()) << raw;
        EXPECT_TRUE(QFile::exists(source + "/~ret.tmp")) << raw;
        EXPECT_EQ(testenv::readFile(helper + "/~$$.end"), "0\n") << raw;
        // The test's own working folder is included in case a command escaped before the script's
        // cd.
        const QStringList everywhere = {root, bin, helper, source, QDir::currentPath()};
        for (const QString &d : everywhere)
            EXPECT_FALSE(QFile::exists(d + "/PWNED")) << raw << " in " << d.toStdString();
    }
}
