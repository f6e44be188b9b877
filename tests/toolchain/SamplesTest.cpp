// Checking against samples without running anything: finding the samples, comparing outputs the
// way graders do, the verdicts and the pane's lines.
#include "toolchain/Samples.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace toolchain;

namespace toolchain {
inline void PrintTo(const Difference &d, std::ostream *os)
{
    *os << (d.same ? "same" : "differ at ") << d.line << ":" << d.column;
}
} // namespace toolchain

TEST(Samples, TheFolderIsNamedAfterTheMainFile)
{
    EXPECT_EQ(SamplesFolder(platform::FilePath::fromNative("/home/a/課題/Main.java")).native(),
              "/home/a/課題/Main.samples");
}

TEST(Samples, PairsInputsWithOutputsInTheOrderOfTheirNumbers)
{
    const platform::FilePath folder = platform::FilePath::fromNative("/s");
    const std::vector<Sample> samples = FindSamples(folder,
                                                    {"10.in",
                                                     "10.out",
                                                     "2.out",
                                                     "2.in",
                                                     "1.in",
                                                     "1.out",
                                                     "big.in",
                                                     "big.out",
                                                     "3.in",  // no output: no sample
                                                     "4.out", // no input: no sample
                                                     "notes.txt",
                                                     ".in",
                                                     ".out",
                                                     "02.in",
                                                     "02.out"});
    std::vector<std::string> names;
    for (const Sample &s : samples)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "02", "2", "10", "big"}));
    EXPECT_EQ(samples[0].input.native(), "/s/1.in");
    EXPECT_EQ(samples[0].expected.native(), "/s/1.out");
    EXPECT_TRUE(FindSamples(folder, {}).empty());
}

TEST(CompareOutputs, IgnoresWhatGradersIgnoreAndFindsTheFirstDifference)
{
    struct Case
    {
        std::string expected;
        std::string actual;
        Difference difference;
    };
    const Case cases[] = {
        {"3\n", "3\n", {}},
        {"3\n", "3", {}},                 // the final line break
        {"3", "3\n\n\n", {}},             // empty lines at the end
        {"1 2\r\n3\r\n", "1 2\n3\n", {}}, // CR LF against LF
        {"1 2\n", "1 2   \t\n", {}},      // blanks at the end of a line
        {"", "", {}},
        {"", "\n", {}},
        {"1 2\n", "1  2\n", {false, 1, 3}}, // blanks inside a line count
        {"a\nb\nc\n", "a\nx\nc\n", {false, 2, 1}},
        {"abc\n", "abd\n", {false, 1, 3}},
        {"ab\n", "abc\n", {false, 1, 3}},                // the line goes on
        {"abc\n", "ab\n", {false, 1, 3}},                // the line ends early
        {"a\nb\n", "a\n", {false, 2, 1}},                // a line missing
        {"a\n", "a\nb\n", {false, 2, 1}},                // a line too many
        {"\na\n", "a\n", {false, 1, 1}},                 // an empty first line counts
        {"こんにちは\n", "こんばんは\n", {false, 1, 3}}, // columns count characters
        {"答え: 円\n", "答え: 丹\n", {false, 1, 5}},     // same lead byte in UTF-8
        {"x\xff"
         "y\n",
         "x\xff"
         "z\n",
         {false, 1, 3}}, // a stray byte is one column
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareOutputs(c.expected, c.actual), c.difference)
            << "expected \"" << c.expected << "\" actual \"" << c.actual << "\"";
}

TEST(CompareOutputs, EmptyLinesInTheMiddleCountOnlyWhereSomethingFollows)
{
    const std::string blanks(100000, '\n');
    EXPECT_EQ(CompareOutputs("a" + blanks + "b\n", "a" + blanks + "b"), Difference{});
    EXPECT_EQ(CompareOutputs("a" + blanks, "a\n"), Difference{});
    EXPECT_EQ(CompareOutputs("a" + blanks + "b", "a\n"), (Difference{false, 2, 1}));
    EXPECT_EQ(CompareOutputs("a\n \r\n\t\n", "a\r\n\r\n"), Difference{});
}

TEST(ExcerptAround, TakesTheComparedLinesAroundALine)
{
    std::string output;
    for (int i = 1; i <= 1000; ++i)
        output += std::to_string(i) + "  \r\n";
    output += "\n\n";
    const OutputExcerpt middle = ExcerptAround(output, 500, 2);
    EXPECT_EQ(middle, (OutputExcerpt{498, {"498", "499", "500", "501", "502"}, true}));
    EXPECT_EQ(ExcerptAround(output, 2, 3), (OutputExcerpt{1, {"1", "2", "3", "4", "5"}, true}));
    // The final empty lines are not shown, nor said to follow.
    EXPECT_EQ(ExcerptAround(output, 999, 5),
              (OutputExcerpt{994, {"994", "995", "996", "997", "998", "999", "1000"}, false}));
    // A line past the end: the output's last lines before it.
    EXPECT_EQ(ExcerptAround("a\nb\n", 3, 1), (OutputExcerpt{2, {"b"}, false}));
}

TEST(Judge, LimitsThenFailuresThenTheOutput)
{
    SampleRun right;
    right.started = true;
    right.output = "42\n";
    EXPECT_EQ(Judge(right, "42"), Verdict::Passed);
    SampleRun wrong = right;
    wrong.output = "41\n";
    EXPECT_EQ(Judge(wrong, "42"), Verdict::WrongOutput);

    // A program that printed the right answer and then failed has still failed.
    SampleRun thrown = right;
    thrown.exitCode = 1;
    EXPECT_EQ(Judge(thrown, "42"), Verdict::RuntimeError);
    SampleRun killed = right;
    killed.crashed = true;
    EXPECT_EQ(Judge(killed, "42"), Verdict::RuntimeError);

    // A full heap is the memory limit, not a fault of the program's logic; an exception that only
    // names the error and ends nothing does not count.
    SampleRun full = thrown;
    full.errors = "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space\n";
    EXPECT_EQ(Judge(full, "42"), Verdict::MemoryLimit);
    SampleRun caught = right;
    caught.errors = full.errors;
    EXPECT_EQ(Judge(caught, "42"), Verdict::Passed);

    SampleRun late = killed;
    late.timedOut = true;
    EXPECT_EQ(Judge(late, "42"), Verdict::TimeLimit);
    SampleRun talkative = killed;
    talkative.outputLimited = true;
    EXPECT_EQ(Judge(talkative, "42"), Verdict::OutputLimit);

    EXPECT_EQ(Judge(SampleRun{}, ""), Verdict::NotStarted);
}

TEST(SampleLine, SaysTheVerdictWithTheTimeTaken)
{
    const Sample sample{"2", {}, {}};
    const auto line = [&](Verdict verdict,
                          double seconds,
                          Difference difference = {},
                          int exitCode = 0,
                          bool crashed = false,
                          bool errorsShown = false) {
        SampleRun run;
        run.started = true;
        run.crashed = crashed;
        run.exitCode = exitCode;
        run.seconds = seconds;
        return SampleLine(sample, verdict, run, difference, 2, 8u << 20, errorsShown);
    };
    EXPECT_EQ(line(Verdict::Passed, 0.123), "2: 正解 (0.12 秒)");
    EXPECT_EQ(line(Verdict::WrongOutput, 0.5, {false, 3, 7}),
              "2: 出力が違います: 3 行 7 文字目 (0.50 秒)");
    EXPECT_EQ(line(Verdict::TimeLimit, 2.01), "2: 時間切れ (2.00 秒で止めました)");
    // The error stream counts toward the limit, and the line says so.
    EXPECT_EQ(line(Verdict::OutputLimit, 1),
              "2: 出力が多すぎます (標準出力と標準エラー出力を合わせて 8 MB を超えたので止めました)"
              " (1.00 秒)");
    // How the program ended is said: an exception shown below, only an exit status, a signal.
    EXPECT_EQ(line(Verdict::RuntimeError, 0.25, {}, 1, false, true),
              "2: 実行時エラー: 例外 (終了コード 1) (0.25 秒)");
    EXPECT_EQ(line(Verdict::RuntimeError, 0.25, {}, 3), "2: 実行時エラー: 終了コード 3 (0.25 秒)");
    EXPECT_EQ(line(Verdict::RuntimeError, 0.25, {}, 0, true),
              "2: 実行時エラー: 強制終了されました (0.25 秒)");
    SampleRun memory;
    memory.started = true;
    memory.exitCode = 1;
    memory.seconds = 0.75;
    EXPECT_EQ(SampleLine(sample, Verdict::MemoryLimit, memory, {}, 2, 8u << 20, true, 256),
              "2: メモリ不足 (上限 256 MB を超えました) (0.75 秒)");
}

TEST(SampleLine, ANameWithControlCharactersKeepsItsVerdictOnOneLine)
{
    const Sample sample{"a\nb\r\tc", {}, {}};
    SampleRun run;
    run.started = true;
    run.seconds = 0.1;
    EXPECT_EQ(SampleLine(sample, Verdict::Passed, run, {}, 2, 1, false), "a?b??c: 正解 (0.10 秒)");
    const platform::files::Failure refused{platform::files::Failure::Step::NotAFile, 0};
    EXPECT_EQ(SampleFileLine(sample, platform::FilePath::fromNative("/s/a\nb.in"), refused)
                  .find('\n'),
              std::string::npos);
}

TEST(SampleLine, AFileThatCannotBeReadIsNamedWithWhy)
{
    const Sample sample{"1", {}, {}};
    using Step = platform::files::Failure::Step;
    const struct
    {
        platform::files::Failure failure;
        const char *line;
    } cases[] = {
        {{Step::Open, EACCES}, "1: 1.in を読み込めません: アクセスする権限がありません。"},
        {{Step::NotAFile, 0},
         "1: 1.in を読み込めません: ふつうのファイルではありません (名前付きパイプやデバイスは読み"
         "込みません)。"},
        {{Step::TooLarge, 0, 40u << 20, 32u << 20},
         "1: 1.in を読み込めません: ファイルが大きすぎます (40 MB。読み込めるのは 32 MB までで"
         "す)。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::cp932::decodeLocal(
                      SampleFileLine(sample, platform::FilePath::fromNative("/s/1.in"), c.failure)),
                  QString::fromUtf8(c.line));
}

TEST(HeapLimit, IsTypedInMegabytes)
{
    struct Case
    {
        std::string typed; // CP932
        std::optional<int> megabytes;
    };
    const Case cases[] = {
        {"256", 256},
        {" 512 ", 512},
        {"\x82\x50\x82\x52\x82\x51", 132}, // full width, as the input method types it
        {"0016", 16},
        {"16", 16},
        {"65536", 65536},
        {"15", std::nullopt},
        {"65537", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"256MB", std::nullopt},
        {"1.5", std::nullopt},
        {"-256", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseHeapLimit(c.typed), c.megabytes) << c.typed;
}

TEST(TimeLimit, IsTypedInSecondsAndShownAsSeconds)
{
    struct Case
    {
        std::string typed; // CP932
        std::optional<int> milliseconds;
    };
    const Case cases[] = {
        {"2", 2000},
        {" 1.5 ", 1500},
        {"0.25", 250},
        {"10.", 10000},
        {".5", 500},
        {"600", 600000},
        {"\x82\x52\x81\x44\x82\x54", 3500}, // "３．５" typed with the input method
        {"0.05", std::nullopt},             // too short to start a JVM
        {"601", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-1", std::nullopt},
        {"2 秒", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseTimeLimit(c.typed), c.milliseconds) << c.typed;
    EXPECT_EQ(TimeLimitText(2000), "2");
    EXPECT_EQ(TimeLimitText(1500), "1.5");
    EXPECT_EQ(TimeLimitText(250), "0.25");
    EXPECT_EQ(ParseTimeLimit(TimeLimitText(1234)), 1234);
}

TEST(SampleText, Utf8StaysAndCp932BecomesUtf8)
{
    const std::string cp932 = platform::fromQt(QStringLiteral("合計 表示\r\n"));
    const struct
    {
        const char *what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"ASCII", "1 2\r\n", "1 2\r\n"},
        {"UTF-8", "合計 表示\n", "合計 表示\n"},
        {"CP932 (as Quorva saves it)", cp932, "合計 表示\r\n"},
        {"empty", "", ""},
        // Notepad starts UTF-8 with a byte order mark, which the eye does not see.
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "合計\r\n",
         "合計\r\n"},
        {"only a byte order mark", "\xEF\xBB\xBF", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SampleTextAsUtf8(c.bytes), c.utf8) << c.what;
}
