// Checking against samples without running anything: finding the samples, comparing outputs the
// way graders do, the verdicts and the pane's lines.
#include "toolchain/Samples.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(SampleLine(sample, Verdict::Passed, 0.123, {}, 2), "2: 正解 (0.12 秒)");
    EXPECT_EQ(SampleLine(sample, Verdict::WrongOutput, 0.5, {false, 3, 7}, 2),
              "2: 出力が違います: 3 行 7 文字目 (0.50 秒)");
    EXPECT_EQ(SampleLine(sample, Verdict::TimeLimit, 2.01, {}, 2),
              "2: 時間切れ (2.00 秒で止めました)");
    EXPECT_EQ(SampleLine(sample, Verdict::RuntimeError, 0.25, {}, 2), "2: 実行時エラー (0.25 秒)");
    EXPECT_EQ(SampleLine(sample, Verdict::OutputLimit, 1, {}, 2),
              "2: 出力が多すぎます (途中で止めました) (1.00 秒)");
    EXPECT_EQ(SampleLine(sample, Verdict::MemoryLimit, 0.75, {}, 2, 256),
              "2: メモリ不足 (上限 256 MB を超えました) (0.75 秒)");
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(SampleTextAsUtf8(c.bytes), c.utf8) << c.what;
}
