#include "platform/Process.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>

using namespace platform::process;

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup)
{
    using Args = std::vector<std::string>;
    struct Case
    {
        const char *line;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"\"/my dir/prog\" x", {"/my dir/prog", "x"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
        {"a\tb", {"a", "b"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"$(rm -rf x) ;", {"$(rm", "-rf", "x)", ";"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(RunCaptured, ReturnsLongOutputCompleteAndInOrder)
{
    // 100,000 bytes: several 16383-byte chunks.
    const RunCapturedResult r
        = runCaptured(fp("/bin/sh"),
                      {"-c",
                       "i=0; while [ $i -lt 10000 ]; do printf '%09d\\n' $i; i=$((i+1)); done"},
                      fp("/"));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.output.size(), 100000u);
    for (int i : {0, 1637, 1638, 5000, 9999}) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%09d\n", i);
        EXPECT_EQ(r.output.substr(std::size_t(i) * 10, 10), expected);
    }
}

TEST(RunCaptured, MergesStdoutAndStderrInTheOrderWritten)
{
    const RunCapturedResult r
        = runCaptured(fp("/bin/sh"),
                      {"-c", "echo one; sleep 0.05; echo two >&2; sleep 0.05; echo three; exit 3"},
                      fp("/"));
    EXPECT_EQ(r.output, "one\ntwo\nthree\n");
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());
}

TEST(RunCaptured, AZeroByteEndsItsChunk)
{
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "printf 'ab\\000cd'; sleep 0.2; printf 'ef'"},
                                            fp("/"));
    EXPECT_EQ(r.output, "abef");
}

TEST(RunCaptured, GivesTheOutputAsTheChildWroteIt)
{
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "printf 'エラー: 表示 café한국 \\377'"},
                                            fp("/"));
    EXPECT_EQ(r.output, "エラー: 表示 café한국 \xff");
}

TEST(RunCaptured, PassesArgumentsAndFolderAsTheirBytes)
{
    const QString dir = testenv::freshDir("日本語 フォルダ café한국");
    const platform::FilePath folder = platform::FilePath::fromQt(dir);
    const RunCapturedResult r = runCaptured(fp("/bin/sh"),
                                            {"-c", "pwd; echo \"$0\"", "引数 あ café"},
                                            folder);
    EXPECT_EQ(r.output, folder.native() + "\n" + "引数 あ café\n");
}

TEST(RunCaptured, AChildGetsAUtf8CharacterSetEvenUnderTheCLocale)
{
    // A JVM under the C locale would read every name as ASCII.
    const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL"), ctype = qgetenv("LC_CTYPE");
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const bool viaLcAll : {false, true}) {
        SCOPED_TRACE(viaLcAll ? "LC_ALL=C" : "LANG=C");
        qputenv("LANG", "C");
        qunsetenv("LC_CTYPE");
        if (viaLcAll)
            qputenv("LC_ALL", "C");
        else
            qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, "");
        const RunCapturedResult r = runCaptured(fp("/bin/sh"), {"-c", "locale charmap"}, fp("/"));
        EXPECT_EQ(r.output, "UTF-8\n");
    }
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("LANG", lang);
    restore("LC_ALL", all);
    restore("LC_CTYPE", ctype);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(RunCaptured, CommandLineIsSplitNotGivenToAShell)
{
    const QString dir = testenv::freshDir("inject");
    const platform::FilePath folder = platform::FilePath::fromQt(dir);
    const RunCapturedResult r = runCaptured("/bin/echo \"a  b\" $(touch pwned) ;", folder);
    EXPECT_EQ(r.output, "a  b $(touch pwned) ;\n");
    EXPECT_FALSE(QFile::exists(dir + "/pwned"));
}

TEST(RunCaptured, AMissingProgramGivesNothing)
{
    const RunCapturedResult r = runCaptured(fp("/no/such/program"), {"x"}, fp("/"));
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.output.empty());
    EXPECT_FALSE(runCaptured("", fp("/")).started);
    EXPECT_FALSE(runCaptured(fp("/bin/true"), {}, fp("/no/such/folder")).started);
}

TEST(RunCaptured, AChildKilledBySignalIsNoSuccess)
{
    const RunCapturedResult r = runCaptured(fp("/bin/sh"), {"-c", "kill -9 $$"}, fp("/"));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.crashed);
    EXPECT_FALSE(r.succeeded());
}

TEST(RunAndWait, KeepsHandlingEventsUntilTheChildEnds)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const QString dir = testenv::freshDir("wait");
    EXPECT_TRUE(runAndWait(fp("/bin/sh"),
                           {"-c", "sleep 0.3; echo done > out.txt"},
                           platform::FilePath::fromQt(dir)));
    EXPECT_EQ(testenv::readFile(dir + "/out.txt"), "done\n");
    EXPECT_GT(ticks, 5);
}

TEST(RunAndWait, AMissingProgramReturnsAtOnce)
{
    EXPECT_FALSE(runAndWait(fp("/no/such/program"), {}, fp("/")));
}
