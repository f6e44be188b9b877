/*
 * Measures the CP932 codec on about 10 MB of Java source: decoding it to a QString, encoding that
 * back, and the needsSanitize scan of the decoded text, with iconv converting the same bytes each
 * way for comparison. The text is built once, on the first call of javaText, and shared by every
 * benchmark in the process. Each benchmark turns the text it needs into its starting form before
 * its timed loop. Throughput is always counted in CP932 input bytes, so all five figures share one
 * scale.
 */
#include "bench/bench_main.h"

#include "platform/Cp932.h"

#include <iconv.h>

namespace {

// About 10 MB of Java source with Japanese comments, CP932, CR LF.
const std::string &javaText()
{
    // Built on the first call only; later calls return the same string, so its cost never falls
    // inside a timed loop.
    static const std::string text = [] {
        // The block mixes ASCII, full-width Japanese and half-width katakana, so decoding meets
        // one-byte and two-byte characters.
        const std::string block = "/**\r\n"
                                  " * 画面に挨拶を表示するアプレットです。\r\n"
                                  " * ｶﾀｶﾅも使えます。\r\n"
                                  " */\r\n"
                                  "public class Hello extends java.applet.Applet {\r\n"
                                  "    // 表示する文字列（ソース中の全角文字）\r\n"
                                  "    private String message = \"こんにちは、世界！\";\r\n"
                                  "\r\n"
                                  "    public void paint(java.awt.Graphics g) {\r\n"
                                  "        g.drawString(message, 20, 40); // 座標は左上から\r\n"
                                  "    }\r\n"
                                  "}\r\n"_sj;
        std::string all;
        // The loop stops only after passing 10 MiB, by less than one block, so this reserve is
        // never outgrown.
        all.reserve(10 * 1024 * 1024 + block.size());
        // Only whole blocks are added, so the text ends on a complete class and holds at least
        // 10,485,760 bytes.
        while (all.size() < 10 * 1024 * 1024)
            all += block;
        return all;
    }();
    return text;
}

void BM_Decode(benchmark::State &state)
{
    const std::string &text = javaText();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932::toUnicode(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State &state)
{
    const std::string &text = javaText();
    // Encoding starts from text decoded outside the loop, so only fromUnicode is timed.
    const QString unicode = platform::cp932::toUnicode(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932::fromUnicode(unicode));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_NeedsSanitize(benchmark::State &state)
{
    const QString unicode = platform::cp932::toUnicode(javaText());
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp932::needsSanitize(unicode));
    // Counted in CP932 bytes rather than the QString's length, to match the decode figure.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(javaText().size()));
}
BENCHMARK(BM_NeedsSanitize)->Unit(benchmark::kMillisecond);

// The same bytes through iconv alone, for comparison.
std::size_t iconvPass(
    const char *to, const char *from, const char *in, std::size_t length, std::string &out)
{
    // A converter is opened and closed on every call, so that cost is part of each iteration.
    iconv_t cd = iconv_open(to, from);
    char *inPtr = const_cast<char *>(in);
    std::size_t inLeft = length;
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    // One call converts what fits in `out`; the result is the bytes written, taken from how far
    // outLeft fell.
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return out.size() - outLeft;
}

void BM_IconvDecode(benchmark::State &state)
{
    const std::string &text = javaText();
    // Each CP932 character, one byte or two, becomes one two-byte UTF-16 unit here, so twice the
    // input length is room enough.
    std::string out(text.size() * 2, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(iconvPass("UTF-16LE", "CP932", text.data(), text.size(), out));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_IconvDecode)->Unit(benchmark::kMillisecond);

void BM_IconvEncode(benchmark::State &state)
{
    const std::string &text = javaText();
    const QString unicode = platform::cp932::toUnicode(text);
    std::string out(text.size(), '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(iconvPass("CP932",
                                           "UTF-16LE",
                                           reinterpret_cast<const char *>(unicode.utf16()),
                                           std::size_t(unicode.size()) * 2,
                                           out));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_IconvEncode)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN();
