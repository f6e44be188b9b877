// The toolchain with the real JDK: compiles, a run in a scripted terminal, the applet viewer.
#include "toolchain/CompileRules.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/ProcessLaunch.h"
#include "toolchain/RunScript.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace toolchain;

namespace {

// Reads a fixture file from the toolchain folder of the test data directory.
std::string data(const char *name)
{
    return testenv::readFile(QString(QUORVA_TEST_DATA_DIR) + "/toolchain/" + name);
}

using testenv::ScopedEnv;

// Each test gets the JDK's bin folder from the environment and a fresh folder in dir, which
// sourceIn sets and folder() returns as a FilePath.
class JavaToolchain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        binDir = testenv::jdkBinDir();
        if (binDir.isEmpty())
            GTEST_SKIP() << "no javac on PATH";
    }

    // A folder holding `content` as untitled.java (and the applet page when given).
    platform::FilePath sourceIn(const QString &folderName,
                                const std::string &content,
                                const char *fileName = "untitled.java")
    {
        // freshDir gives a new folder for each call, so a test that calls sourceIn repeatedly gets
        // a new dir each time.
        dir = testenv::freshDir(folderName);
        testenv::writeFile(dir + "/" + QString::fromUtf8(fileName), content);
        return folder() / fileName;
    }
    platform::FilePath folder() const { return platform::FilePath::fromQt(dir) / ""; }
    // A run of `file` as an application, its script in the private temporary folder.
    RunRequest applicationRun(const platform::FilePath &file) const
    {
        RunRequest request;
        request.BinDir = binDir;
        request.CurrentFile = file;
        request.CurrentDir = folder();
        request.BatchPath = platform::folders::privateTempDir() / "~$$.sh";
        request.PifPath = platform::folders::privateTempDir() / "~$$.pif";
        request.RetFile = "~ret.tmp";
        // 1 is the value used for application runs; AMissingAppletPageStopsTheRun switches to 0
        // for an applet.
        request.ProgramType = 1;
        return request;
    }

    platform::FilePath binDir;
    QString dir;
};

} // namespace

TEST_F(JavaToolchain, ApplicationTemplateCompilesWithoutErrors)
{
    const platform::FilePath file = sourceIn("app", data("application.java"));
    const CompileResult r = CompileSource(binDir, file);
    EXPECT_FALSE(r.hasErrors);
    EXPECT_TRUE(QFile::exists(dir + "/untitled.class"));
}

TEST_F(JavaToolchain, AppletTemplateCompilesWithWarningsOnly)
{
    const platform::FilePath file = sourceIn("applet", data("applet.java"));
    // Compiling in two steps, instead of through CompileSource, keeps the raw javac output so its
    // first line can be parsed below.
    const auto run = RunCaptured(JavacPath(binDir), JavacArguments(file), kCompileFolder);
    const CompileResult r = EvaluateCompile(run, JavacPath(binDir));
    EXPECT_FALSE(r.hasErrors) << run.output;
    EXPECT_TRUE(QFile::exists(dir + "/untitled.class"));
    // javac warns that Applet is deprecated, in a line that names a position: that must not
    // count as an error.
    ASSERT_FALSE(r.lines.empty());
    EXPECT_TRUE(ParseCompilerMessage(run.output).hasPosition());
    // A line with a position that is only a warning must leave firstError at -1.
    EXPECT_EQ(r.firstError, -1);
}

TEST_F(JavaToolchain, BrokenSourceGivesItsFirstErrorPosition)
{
    // The folder name mixes Japanese, an accented letter and Korean, so the path in javac's
    // message has to come back identical to the native path.
    const platform::FilePath file = sourceIn("日本語 フォルダ café한국",
                                             data("Broken.java"),
                                             "Broken.java");
    const CompileResult r = CompileSource(binDir, file);
    ASSERT_TRUE(r.hasErrors);
    ASSERT_GE(r.firstError, 0);
    // firstError indexes lines; the assert above ensures it is not negative.
    const CompilerPosition p = ParseCompilerMessage(r.lines[std::size_t(r.firstError)]);
    EXPECT_EQ(p.ErrorFile, file.native());
    EXPECT_EQ(p.ErrorLine, 5);
    // The source excerpt javac quotes comes back readable.
    bool excerptFound = false;
    for (const std::string &line : r.lines)
        excerptFound |= line.find("System.out.println(s)") != std::string::npos;
    EXPECT_TRUE(excerptFound);
}

TEST_F(JavaToolchain, TheFirstErrorIsFoundBehindAWarningInEachLanguageOfJavac)
{
    // javac writes its messages in the locale's encoding; Japanese needs one that holds it.
    ScopedEnv locale("LC_ALL", "C.UTF-8");
    const platform::FilePath file = sourceIn("warns",
                                             data("WarnsThenFails.java"),
                                             "WarnsThenFails.java");
    struct Case
    {
        const char *language;
        const char *country;
        const char *warningWord; // how javac's resources for the language say it
    };
    const Case cases[] = {
        {"en", "US", "warning:"},
        {"ja", "JP", "警告:"},
        {"zh", "CN", "警告:"},
        {"de", "DE", nullptr}, // JDK 17 has no German messages; later JDKs do
    };
    for (const Case &c : cases) {
        // The -J options go to the JVM running javac and pick the language of its messages; they
        // come before the usual arguments.
        std::vector<std::string> arguments = {std::string("-J-Duser.language=") + c.language,
                                              std::string("-J-Duser.country=") + c.country};
        for (const std::string &a : JavacArguments(file))
            arguments.push_back(a);
        const auto run = RunCaptured(JavacPath(binDir), arguments, kCompileFolder);
        const CompileResult r = EvaluateCompile(run, JavacPath(binDir));
        const std::string &shown = run.output;
        // A null warning word skips the wording check, but the error must still be found in
        // whatever language javac uses.
        if (c.warningWord) {
            ASSERT_NE(shown.find(file.fileName().native() + ":1: " + c.warningWord), std::string::npos)
                << c.language << ": javac did not warn first in its own words:\n"
                << shown;
        }
        ASSERT_TRUE(r.hasErrors) << c.language;
        ASSERT_GE(r.firstError, 0) << c.language << "\n" << shown;
        EXPECT_EQ(ParseCompilerMessage(r.lines[std::size_t(r.firstError)]).ErrorLine, 3)
            << c.language << "\n"
            << shown;
    }
}

TEST_F(JavaToolchain, AStringLiteralInCp932SurvivesTheCompile)
{
    // The source is written as the bytes produced by the _sj literal, the suffix coming from the
    // Cp932 header.
    const std::string source = "class untitled {\r\n  public static void main(String a[]) {\r\n"
                               "    System.out.println(\"表示ソース\");\r\n  }\r\n}\r\n"_sj;
    const platform::FilePath file = sourceIn("cp932", source);
    ASSERT_FALSE(CompileSource(binDir, file).hasErrors);
    // stdout.encoding=UTF-8 makes the JVM print UTF-8, so the output compares against a plain
    // literal; -cp points at the compiled class, since the working folder is the root.
    const auto run = RunCaptured(binDir / "java",
                                 {"-Dstdout.encoding=UTF-8", "-cp", folder().native(), "untitled"},
                                 fp("/"));
    EXPECT_EQ(run.output, "表示ソース\n");
}

TEST_F(JavaToolchain, RunsTheApplicationInATerminalAndCleansUp)
{
    const platform::FilePath file = sourceIn("run app", data("application.java"));
    ASSERT_FALSE(CompileSource(binDir, file).hasErrors);
    const QString log = testenv::freshDir("terminal") + "/log.txt";
    // The fake terminal named in TERMINAL writes what the run shows to the log named by
    // QUORVA_TEST_TERMINAL_LOG.
    ScopedEnv terminal("TERMINAL", QByteArray(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh");
    ScopedEnv logEnv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());

    const platform::FilePath temp = platform::folders::privateTempDir();
    RunRequest request;
    request.BinDir = binDir;
    request.CurrentFile = file;
    request.CurrentDir = folder();
    request.BatchPath = temp / "~$$.sh";
    request.PifPath = temp / "~$$.pif";
    request.RetFile = "~ret.tmp";
    request.ProgramType = 1;
    // A leftover file at PifPath has to be gone after the run, which shows the run clears stale
    // files too.
    testenv::writeFile(request.PifPath.toQt(), "left over");

    ScriptedDialogs dialogs;
    RunProgram(nullptr, request);
    // No dialog means the run went through without an error message.
    EXPECT_TRUE(dialogs.messages.empty());

    const std::string output = testenv::readFile(log);
    EXPECT_NE(output.find("Quorva Ver.0.4.2"), std::string::npos) << output;
    EXPECT_NE(output.find("untitled を実行しています。しばらくお待ちください..."), std::string::npos)
        << output;
    EXPECT_NE(output.find("Hello World!"), std::string::npos) << output;
    EXPECT_NE(output.find("続行するには何かキーを押してください . . ."), std::string::npos)
        << output;
    // The ".ls" log lists the folder during the run, so it proves the ret file existed then; it is
    // checked to be gone at the end.
    EXPECT_NE(testenv::readFile(log + ".ls").find("~ret.tmp"), std::string::npos);

    EXPECT_FALSE(QFile::exists(request.BatchPath.toQt()));
    EXPECT_FALSE(QFile::exists(request.PifPath.toQt()));
    EXPECT_FALSE(QFile::exists(dir + "/~ret.tmp"));
}

TEST_F(JavaToolchain, FoldersWithBlanksAndCharactersCp932CannotHoldDoNoHarm)
{
    // The JDK reached through a folder whose path has blanks, as a user may have installed it;
    // the program in folders with blanks and characters CP932 cannot hold (a class name comes
    // from a CP932 source, so only the folders can hold them).
    const QString jdks = testenv::freshDir("Java SDKs");
    // The link points at the folder containing bin, which gives the JDK a path with a blank, "jdk
    // 17".
    ASSERT_TRUE(QFile::link(QFileInfo(binDir.toQt()).absolutePath(), jdks + "/jdk 17"));
    const platform::FilePath spacedBin = platform::FilePath::fromQt(jdks) / "jdk 17/bin";
    const platform::FilePath file = sourceIn("my programs/名前 café한국", data("application.java"));
    const CompileResult compiled = CompileSource(spacedBin, file);
    ASSERT_FALSE(compiled.hasErrors) << testing::PrintToString(compiled.lines);
    EXPECT_TRUE(QFile::exists(dir + "/untitled.class"));

    const QString log = testenv::freshDir("terminal log") + "/log.txt";
    ScopedEnv terminal("TERMINAL", QByteArray(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh");
    ScopedEnv logEnv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    RunRequest request = applicationRun(file);
    // The link's bin replaces the plain one, so both the compile and the run go through the blank.
    request.BinDir = spacedBin;
    ScriptedDialogs dialogs;
    RunProgram(nullptr, request);
    EXPECT_TRUE(dialogs.messages.empty());
    const std::string output = testenv::readFile(log);
    EXPECT_NE(output.find("Hello World!"), std::string::npos) << output;
    EXPECT_FALSE(QFile::exists(dir + "/~ret.tmp")) << "the run files went away";
}

TEST_F(JavaToolchain, AMainFileWhoseNameIsNoClassNameIsNotRun)
{
    const QString log = testenv::freshDir("terminal") + "/log.txt";
    ScopedEnv terminal("TERMINAL", QByteArray(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh");
    ScopedEnv logEnv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    // None of these names is a valid class name: a leading hyphen, a keyword, a leading digit, a
    // hyphen, a blank and an emoji.
    for (const char *name :
         {"-version.java", "class.java", "1st.java", "my-prog.java", "my prog.java", "😀.java"}) {
        SCOPED_TRACE(name);
        const platform::FilePath file = sourceIn("not a class", data("application.java"), name);
        const RunRequest request = applicationRun(file);
        ScriptedDialogs dialogs;
        // One OK answer is queued for the single warning expected per name.
        dialogs.messageAnswers = {platform::MsgResult::OK};
        RunProgram(nullptr, request);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, "実行エラー");
        EXPECT_EQ(dialogs.messages[0].text, NotAClassNameText(file).toStdString());
        EXPECT_NE(dialogs.messages[0].text.find("\"" + std::string(name) + "\""), std::string::npos)
            << "the message names the file as it is";
        EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
        // No log means the terminal was never started.
        EXPECT_FALSE(QFile::exists(log)) << "nothing was run";
        EXPECT_FALSE(QFile::exists(request.BatchPath.toQt()));
    }
}

TEST_F(JavaToolchain, AMissingAppletPageStopsTheRun)
{
    const platform::FilePath file = sourceIn("run applet", data("applet.java"));
    ScopedEnv terminal("TERMINAL", QByteArray(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh");
    RunRequest request = applicationRun(file);
    // The page is named but never written, so the run must stop at the message, before any script
    // is made.
    request.HtmlFile = folder() / "gone.html";
    request.ProgramType = 0;

    ScriptedDialogs dialogs;
    dialogs.messageAnswers = {platform::MsgResult::OK};
    RunProgram(nullptr, request);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "実行エラー");
    EXPECT_EQ(dialogs.messages[0].text, MissingHtmlText(request.HtmlFile).toStdString());
    EXPECT_FALSE(QFile::exists(request.BatchPath.toQt()));
}

TEST_F(JavaToolchain, CtrlCEndsTheProgramInTheTerminalAndKeepsThePause)
{
    const platform::FilePath file
        = sourceIn("ctrl c",
                   "class Loop {\n"
                   "  public static void main(String[] a) throws Exception {\n"
                   "    System.out.println(\"looping\");\n"
                   "    System.err.println(\"to the error stream\");\n"
                   "    while (true) Thread.sleep(1000);\n"
                   "  }\n"
                   "}\n",
                   "Loop.java");
    ASSERT_FALSE(CompileSource(binDir, file).hasErrors);
    const QString log = testenv::freshDir("terminal") + "/log.txt";
    // The scripted terminal waits for each expect text and then sends; \x03 is the Ctrl-C byte,
    // and the final k answers the pause prompt.
    testenv::writeFile(log + ".script",
                       "expect looping\nexpect to the error stream\nsend \\x03\nexpect "
                       "プログラムを中断しました。\n"
                       "expect 続行するには\nsend k\n");
    // QUORVA_TEST_TERMINAL is the scripted terminal, used here in place of the fake one.
    ScopedEnv terminal("TERMINAL", QUORVA_TEST_TERMINAL);
    ScopedEnv logEnv("QUORVA_TEST_TERMINAL_LOG", log.toLocal8Bit());
    ScopedEnv scriptEnv("QUORVA_TEST_TERMINAL_SCRIPT", (log + ".script").toLocal8Bit());
    const RunRequest request = applicationRun(file);
    ScriptedDialogs dialogs;
    const RunOutcomeText outcome = RunProgram(nullptr, request);
    const std::string shown = testenv::readFile(log);
    // No "[timeout]" in the log means that every expect in the script was met.
    EXPECT_EQ(shown.find("[timeout]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("続行するには何かキーを押してください"), std::string::npos) << shown;
    EXPECT_NE(shown.find("to the error stream"), std::string::npos) << shown;
    // Only the error stream is copied, and the run's own files are gone.
    EXPECT_TRUE(outcome.ran);
    // The copied errors hold only the program's own error-stream line.
    EXPECT_EQ(outcome.errors, "to the error stream\n");
    EXPECT_FALSE(QFile::exists(ErrorLogPath(request.BatchPath).toQt()));
    EXPECT_FALSE(QFile::exists(PidFilePath(request.BatchPath).toQt()));
    EXPECT_FALSE(QFile::exists(dir + "/~ret.tmp"));
}

TEST(Terminal, TriesTerminalThenTheDefaultsAndSaysSoWhenNoneIsThere)
{
    const QString empty = testenv::freshDir("emptypath");
    // An empty PATH ensures that none of the candidates can be found.
    ScopedEnv path("PATH", empty.toLocal8Bit());
    ScopedEnv terminal("TERMINAL", "my-term");
    // TERMINAL is tried first, then the two defaults, in this order.
    EXPECT_EQ(TerminalCandidates(),
              (std::vector<std::string>{"my-term", "x-terminal-emulator", "xterm"}));
    // An empty prefix means no terminal was found, and the message names every candidate that was
    // tried.
    EXPECT_TRUE(InterpreterPrefix().empty());
    EXPECT_NE(utf8(NoTerminalText()).find("my-term, x-terminal-emulator, xterm"), std::string::npos);

    const QString src = testenv::freshDir("noterm");
    RunRequest request;
    request.CurrentFile = platform::FilePath::fromQt(src) / "Hello.java";
    request.CurrentDir = platform::FilePath::fromQt(src) / "";
    request.BatchPath = platform::FilePath::fromQt(src) / "~$$.sh";
    request.RetFile = "~ret.tmp";
    ScriptedDialogs dialogs;
    dialogs.messageAnswers = {platform::MsgResult::OK};
    RunProgram(nullptr, request);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "実行エラー");
    // The source folder stays empty, hidden files included, so no script or ret file was written
    // when no terminal was found.
    EXPECT_TRUE(
        QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Terminal, FindsTheTerminalNamedInTheEnvironment)
{
    const QString fake = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh";
    ScopedEnv terminal("TERMINAL", fake.toLocal8Bit());
    // A terminal named by an absolute path in TERMINAL gets only -e and the shell.
    EXPECT_EQ(InterpreterPrefix(), (std::vector<std::string>{fake.toStdString(), "-e", "/bin/sh"}));
}

TEST(Terminal, XtermGetsAnEvenlyWideJapaneseFaceBesideAnEnglishOneInUtf8AndTheProgramsNameAsItsTitle)
{
    const QString bin = testenv::freshDir("terminals");
    const QString fake = QString(QUORVA_TEST_DATA_DIR) + "/toolchain/fake-terminal.sh";
    // One folder has xterm with x-terminal-emulator linked to it; the other has a different
    // terminal behind the same link name, so the two cases tell the options apart.
    ASSERT_TRUE(QFile::copy(fake, bin + "/xterm"));
    ASSERT_TRUE(QFile::link(bin + "/xterm", bin + "/x-terminal-emulator"));
    const QString other = testenv::freshDir("other terminal");
    ASSERT_TRUE(QFile::copy(fake, other + "/konsole"));
    ASSERT_TRUE(QFile::link(other + "/konsole", other + "/x-terminal-emulator"));

    if (!QFontDatabase::hasFamily("IPAGothic"))
        GTEST_SKIP() << "the IPA Gothic font is not installed (fonts-ipafont-gothic)";
    // IPA Gothic's Japanese characters are two English cells wide: it draws them. English keeps
    // a face of its own, since xterm's cells are as wide as the main face's widest glyph.
    const std::string font = MonospaceJapaneseFont();
    ASSERT_FALSE(font.empty());
    // The font name given to xterm must resolve to the IPA Gothic family.
    EXPECT_EQ(QFontInfo(QFont(platform::toQt(font))).family(),
              QFontInfo(QFont("IPAGothic")).family());
    EXPECT_FALSE(JapaneseTerminalFont().empty());

    const std::string x = platform::fromQt(bin) + "/x-terminal-emulator";
    const std::string xterm = platform::fromQt(bin) + "/xterm";
    const std::string konsole = platform::fromQt(other) + "/x-terminal-emulator";
    const std::vector<std::string> xtermOptions
        = {"-fa", "monospace:lang=en", "-fd", font, "-fs", "12", "-en", "UTF-8", "-e", "/bin/sh"};
    // Appends tail to a copy of head, so xtermOptions always follow the program and the optional
    // title.
    const auto with = [](std::vector<std::string> head, const std::vector<std::string> &tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    struct Case
    {
        QString path;
        QByteArray terminal; // $TERMINAL
        std::string title;
        std::vector<std::string> command;
    };
    // A non-empty title adds -T and the title after the program. The xterm font options are added
    // when xterm is reached, directly or through the link, but not when xterm is named by a full
    // path in TERMINAL.
    const Case cases[] = {
        // The default terminal is a link to xterm.
        {bin, "", "", with({x}, xtermOptions)},
        {bin, "xterm", "", with({xterm}, xtermOptions)},
        {bin, "", "Share", with({x, "-T", "Share"}, xtermOptions)},
        {bin, "xterm", "日本語", with({xterm, "-T", "日本語"}, xtermOptions)},
        // Any other default terminal takes -T, as every x-terminal-emulator must.
        {other, "", "Share", {konsole, "-T", "Share", "-e", "/bin/sh"}},
        {other, "", "", {konsole, "-e", "/bin/sh"}},
        // A terminal named in $TERMINAL is given nothing it might not know.
        {bin, fake.toLocal8Bit(), "Share", {fake.toStdString(), "-e", "/bin/sh"}},
    };
    for (const Case &c : cases) {
        ScopedEnv path("PATH", c.path.toLocal8Bit());
        ScopedEnv terminal("TERMINAL", c.terminal);
        // The failure names the TERMINAL value and the title of the case.
        EXPECT_EQ(InterpreterPrefix(c.title), c.command) << c.terminal.toStdString() << c.title;
    }
}

TEST_F(JavaToolchain, AppletViewerShowsTheAppletTemplate)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    const QString viewer = QString(QUORVA_BINARY_DIR) + "/helpers/appletviewer";
    if (!QFile::exists(viewer))
        GTEST_SKIP() << "applet viewer not built (no javac at configure time)";
    sourceIn("viewer", data("applet.java"));
    testenv::writeFile(dir + "/untitled.html", data("applet.html"));
    ASSERT_FALSE(CompileSource(binDir, folder() / "untitled.java").hasErrors);

    QProcess app;
    app.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", binDir.toQt() + ":" + env.value("PATH"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(viewer, {"untitled.html"});
    ASSERT_TRUE(app.waitForStarted());

    QString windowId;
    // Up to 100 searches 200 ms apart, about 20 s; the loop ends early when a window is found or
    // the viewer exits.
    for (int i = 0; i < 100 && windowId.isEmpty() && app.state() == QProcess::Running; ++i) {
        QProcess search;
        search.start("xdotool", {"search", "--name", "untitled"});
        search.waitForFinished();
        // Only the first window id of the search output is kept.
        windowId = QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
        if (windowId.isEmpty())
            QThread::msleep(200);
    }
    ASSERT_FALSE(windowId.isEmpty()) << app.readAll().toStdString();
    // The fixed pause lets the window paint before it is captured.
    QThread::msleep(1000); // let it paint

    QProcess name;
    name.start("xdotool", {"getwindowname", windowId});
    name.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(name.readAllStandardOutput()).trimmed(),
              QString::fromUtf8("アプレット ビューア: untitled"));

    const QString shot = QString(QUORVA_BINARY_DIR) + "/applet-viewer.png";
    QFile::remove(shot);
    QProcess import;
    import.start("import", {"-window", "root", shot});
    import.waitForFinished(20000);
    EXPECT_FALSE(QImage(shot).isNull());

    // Still running here shows the viewer did not exit while showing the applet; it is then killed
    // and reaped.
    EXPECT_EQ(app.state(), QProcess::Running);
    app.kill();
    app.waitForFinished();
}
