/*
 * Finds the sample pairs in a folder, compares an expected and an actual output line by line,
 * judges a run, and builds the message pane's lines and the limits typed by the user.
 * ComparedLineReader is where lines are cut, stripped of trailing blanks and tabs, and where final
 * empty lines are recognised. CompareOutputs, ComparedLines and ExcerptAround all walk outputs
 * through it, asking atEnd() before each next(), so they agree on what a line is and where an
 * output ends. Judge rests its wrong-output verdict on CompareOutputs, and SampleLine turns that
 * verdict and the Difference into the pane's text.
 */
#include "toolchain/Samples.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "toolchain/OutputLines.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace toolchain {

namespace {

// An empty name is no number, so it sorts with the other names by its bytes.
bool allDigits(std::string_view text)
{
    return !text.empty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits compare by their number (without leading zeros, a longer one is larger), then by
// their text so that "1" and "01" keep one order.
bool sampleOrder(const std::string &a, const std::string &b)
{
    const bool numberA = allDigits(a);
    const bool numberB = allDigits(b);
    // Exactly one is a number: a comes first only if it is the number.
    if (numberA != numberB)
        return numberA;
    if (numberA) {
        // Leading zeros go; for all zeros find_first_not_of gives npos, clamped to the size, so
        // "000" becomes empty and ranks below "1". E.g. "9" before "10" by length; "01" and "1"
        // are equal here and fall to a < b, so "01" comes first.
        const std::string_view na = std::string_view(a).substr(
            std::min(a.find_first_not_of('0'), a.size()));
        const std::string_view nb = std::string_view(b).substr(
            std::min(b.find_first_not_of('0'), b.size()));
        if (na.size() != nb.size())
            return na.size() < nb.size();
        if (na != nb)
            return na < nb;
    }
    return a < b;
}

// Length of the UTF-8 character that starts `text`; 1 for a byte that starts none.
std::size_t characterLength(std::string_view text)
{
    // Bytes 80..C1 (continuations and overlong leads) and F5..FF start no character and count as
    // 1. E.g. "é" is C3 A9, length 2.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 1;
    // A character cut off by the end of the text, or with a bad continuation byte, counts its lead
    // byte alone.
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// The column of the character that holds `byte` (a difference inside a character is shown at
// the character's start); past the end, the column after the last character.
int columnOf(std::string_view line, std::size_t byte)
{
    int column = 1;
    // E.g. "aéb" (é at bytes 1..2) with byte 2: 'a' ends at 1, so column 2; 'é' ends at 3, past
    // byte 2, so the answer is column 2, the column of 'é'.
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t next = i + characterLength(line.substr(i));
        if (next > byte)
            break;
        i = next;
        ++column;
    }
    return column;
}

// An output's lines as they are compared, one at a time: the line break (LF or CR LF) and the
// blanks and tabs at the line's end taken off. Empty lines at the end are still given; atEnd()
// tells whether only such lines are left.
class ComparedLineReader
{
public:
    explicit ComparedLineReader(std::string_view output)
        : m_output(output)
    {}

    bool next(std::string_view &line) { return take(m_position, line); }

    // Nothing but empty lines is left. Empty lines already looked at are not looked at again,
    // so that a run of them costs its length once.
    bool atEnd()
    {
        // next() may have moved past the empty lines already seen; those behind m_position need no
        // second look.
        m_blankUntil = std::max(m_blankUntil, m_position);
        std::string_view line;
        // m_blankUntil moves only after a line proved empty; a line with text is read again by the
        // next call, and next() then returns it.
        for (std::size_t after = m_blankUntil; take(after, line); m_blankUntil = after) {
            if (!line.empty())
                return false;
        }
        return true;
    }

private:
    // The line at `at`, and `at` moved past it.
    bool take(std::size_t &at, std::string_view &line) const
    {
        if (!NextLine(m_output, at, line, LineBreaks::LfOrCrLf))
            return false;
        // Trailing blanks are cut after the line break is gone, so "x \r\n" compares as "x".
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        return true;
    }

    std::string_view m_output;
    std::size_t m_position = 0;
    std::size_t m_blankUntil = 0; // the lines from m_position up to here are empty
};

std::string seconds(double value)
{
    char text[32];
    // Two decimals, e.g. 1.234 gives "1.23".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

platform::FilePath SamplesFolder(const platform::FilePath &mainFile)
{
    return mainFile.withExtension(".samples");
}

std::vector<Sample> FindSamples(const platform::FilePath &folder,
                                const std::vector<std::string> &fileNames)
{
    // Sorted, duplicate-free sets are what set_intersection needs; a name that is only ".in" or
    // ".out" is skipped by the size check.
    std::set<std::string> inputs;
    std::set<std::string> outputs;
    for (const std::string &name : fileNames) {
        if (name.size() > 3 && name.ends_with(".in"))
            inputs.insert(name.substr(0, name.size() - 3));
        else if (name.size() > 4 && name.ends_with(".out"))
            outputs.insert(name.substr(0, name.size() - 4));
    }
    std::vector<std::string> names;
    std::set_intersection(inputs.begin(),
                          inputs.end(),
                          outputs.begin(),
                          outputs.end(),
                          std::back_inserter(names));
    // The sets order names by bytes; the samples are re-sorted so "2" comes before "10".
    std::sort(names.begin(), names.end(), sampleOrder);
    std::vector<Sample> samples;
    samples.reserve(names.size());
    for (const std::string &name : names)
        samples.push_back({name, folder / (name + ".in"), folder / (name + ".out")});
    return samples;
}

std::vector<std::string> ComparedLines(std::string_view output)
{
    std::vector<std::string> lines;
    ComparedLineReader reader(output);
    std::string_view line;
    // atEnd() before next() drops the final empty lines: "a\n\n\n" gives just {"a"}.
    while (!reader.atEnd() && reader.next(line))
        lines.emplace_back(line);
    return lines;
}

Difference CompareOutputs(std::string_view expected, std::string_view actual)
{
    ComparedLineReader want(expected);
    ComparedLineReader got(actual);
    for (int number = 1;; ++number) {
        // Where one output has ended, the first line only the other has is the difference.
        const bool wantEnded = want.atEnd();
        const bool gotEnded = got.atEnd();
        if (wantEnded || gotEnded) {
            if (wantEnded && gotEnded)
                return {};
            return {false, number, 1};
        }
        std::string_view a;
        std::string_view b;
        want.next(a);
        got.next(b);
        if (a == b)
            continue;
        // The first differing byte of a; when a is a prefix of b it is a.size(). E.g. "ab" against
        // "abc" gives byte 2, column 3.
        const std::size_t byte = std::size_t(
            std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
        return {false, number, columnOf(a, byte)};
    }
}

OutputExcerpt ExcerptAround(std::string_view output, int line, int context)
{
    OutputExcerpt excerpt;
    excerpt.firstLine = std::max(1, line - context);
    const int last = line + context;
    ComparedLineReader reader(output);
    std::string_view text;
    for (int number = 1; !reader.atEnd() && reader.next(text); ++number) {
        // The line after the last one is read only to set `more`; reading stops there, so a long
        // output is not walked to its end.
        if (number > last) {
            excerpt.more = true;
            break;
        }
        if (number >= excerpt.firstLine)
            excerpt.lines.emplace_back(text);
    }
    return excerpt;
}

Verdict Judge(const SampleRun &run, std::string_view expected)
{
    // Order matters: a run never started has no other result, and a limit reached wins over the
    // exit status and the output.
    if (!run.started)
        return Verdict::NotStarted;
    if (run.timedOut)
        return Verdict::TimeLimit;
    if (run.outputLimited)
        return Verdict::OutputLimit;
    if (run.crashed || run.exitCode != 0) {
        // The JVM's own words, whatever the locale, when the heap was too small for the program.
        return run.errors.find("java.lang.OutOfMemoryError") != std::string::npos
                   ? Verdict::MemoryLimit
                   : Verdict::RuntimeError;
    }
    return CompareOutputs(expected, run.output).same ? Verdict::Passed : Verdict::WrongOutput;
}

std::string ShownSampleName(std::string_view name)
{
    std::string shown(name);
    for (char &c : shown) {
        // Bytes from 0x80 up stay as they are, so multibyte characters in a name are kept.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return shown;
}

std::string SampleLine(const Sample &sample,
                       Verdict verdict,
                       const SampleRun &run,
                       const Difference &difference,
                       double limitSeconds,
                       std::size_t outputLimit,
                       bool errorsShown,
                       int heapMegabytes)
{
    const std::string head = ShownSampleName(sample.name) + ": ";
    const std::string time = " (" + seconds(run.seconds) + " 秒)";
    switch (verdict) {
    case Verdict::Passed:
        return head + "正解" + time;
    case Verdict::WrongOutput:
        return head + "出力が違います: " + std::to_string(difference.line) + " 行 "
               + std::to_string(difference.column) + " 文字目" + time;
    case Verdict::TimeLimit:
        return head + "時間切れ (" + seconds(limitSeconds) + " 秒で止めました)";
    case Verdict::OutputLimit:
        // The size text is turned into the locale's bytes, like the rest of the line.
        return head + "出力が多すぎます (標準出力と標準エラー出力を合わせて "
               + platform::cp932::encodeLocal(platform::toQt(platform::files::sizeText(outputLimit)))
               + " を超えたので止めました)" + time;
    case Verdict::RuntimeError:
        if (run.crashed)
            return head + "実行時エラー: 強制終了されました" + time;
        if (errorsShown)
            return head + "実行時エラー: 例外 (終了コード " + std::to_string(run.exitCode) + ")"
                   + time;
        return head + "実行時エラー: 終了コード " + std::to_string(run.exitCode) + time;
    case Verdict::MemoryLimit:
        return head + "メモリ不足 (上限 " + std::to_string(heapMegabytes) + " MB を超えました)"
               + time;
    // NotStarted, and any value the switch does not name, gives the line after it.
    case Verdict::NotStarted:
        break;
    }
    return head + "java を起動できません";
}

std::string SampleFileLine(const Sample &sample,
                           const platform::FilePath &file,
                           const platform::files::Failure &failure)
{
    // The file's name goes through ShownSampleName too, so a line break in it shows as "?".
    return ShownSampleName(sample.name) + ": " + ShownSampleName(file.fileName().native())
           + " を読み込めません: "
           + platform::cp932::encodeLocal(platform::toQt(platform::files::readFailureText(failure)));
}

std::string SampleInputCopyLine(const Sample &sample, int error)
{
    return ShownSampleName(sample.name) + ": 入力をプログラムに渡せません: "
           + platform::cp932::encodeLocal(platform::toQt(platform::systemErrorText(error)));
}

std::optional<int> ParseTimeLimit(std::string_view text)
{
    // Digits typed with the input method are full width: CP932 82 4F..58, and 81 44 for ".".
    std::string ascii;
    // A lone lead byte at the very end gets trail 0 and is copied as it is; every byte that is no
    // digit is kept for the check below to reject.
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const auto trail = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
            ascii += char('0' + (trail - 0x4F));
            text.remove_prefix(2);
        } else if (lead == 0x81 && trail == 0x44) {
            ascii += '.';
            text.remove_prefix(2);
        } else {
            ascii += text.front();
            text.remove_prefix(1);
        }
    }
    // Only ASCII blanks are trimmed; empty or all-blank text gives none.
    const std::size_t begin = ascii.find_first_not_of(' ');
    const std::size_t end = ascii.find_last_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    ascii = ascii.substr(begin, end - begin + 1);
    // Rejects "1.2.3" and "."; "5." and ".5" pass.
    if (ascii.find_first_not_of("0123456789.") != std::string::npos
        || std::count(ascii.begin(), ascii.end(), '.') > 1 || ascii == ".")
        return std::nullopt;
    const std::size_t dot = std::min(ascii.find('.'), ascii.size());
    // At most four digits before the dot keep the product below long's range; "10000" would be
    // over 600 s anyway.
    if (dot > 4)
        return std::nullopt;
    // E.g. "1.25": 1000 + 2*100 + 5*10 = 1250. Digits past the third decimal are dropped: "0.1239"
    // gives 123.
    long milliseconds = dot == 0 ? 0 : std::stol(ascii.substr(0, dot)) * 1000;
    const std::string fraction = dot < ascii.size() ? ascii.substr(dot + 1) : std::string();
    long scale = 100;
    for (std::size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        milliseconds += (fraction[i] - '0') * scale;
    if (milliseconds < 100 || milliseconds > 600000)
        return std::nullopt;
    return int(milliseconds);
}

std::optional<int> ParseHeapLimit(std::string_view text)
{
    // Digits typed with the input method are full width: CP932 82 4F..58.
    std::string digits;
    // Blanks anywhere are dropped, so "2 56" gives 256; any other byte gives none.
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const auto trail = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
            digits += char('0' + (trail - 0x4F));
            text.remove_prefix(2);
        } else if (text.front() == ' ') {
            text.remove_prefix(1);
        } else if (text.front() >= '0' && text.front() <= '9') {
            digits += text.front();
            text.remove_prefix(1);
        } else {
            return std::nullopt;
        }
    }
    // Leading zeros are skipped before the length check, so "0000256" passes, while more than six
    // significant digits are refused before stoi could overflow. All zeros give 0, which the
    // minimum then refuses.
    const std::size_t first = digits.find_first_not_of('0');
    if (digits.empty() || (first != std::string::npos && digits.size() - first > 6))
        return std::nullopt;
    const int megabytes = first == std::string::npos ? 0 : std::stoi(digits.substr(first));
    if (megabytes < kMinHeapMegabytes || megabytes > kMaxHeapMegabytes)
        return std::nullopt;
    return megabytes;
}

std::string TimeLimitText(int milliseconds)
{
    // E.g. 1500: rest 500, "1500".substr(1) is "500", trimmed to "5", giving "1.5"; 1050 gives
    // "050", trimmed to "05", so "1.05". The 1000 keeps the leading zeros.
    std::string text = std::to_string(milliseconds / 1000);
    if (int rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.ends_with('0'))
            fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

std::string SamplesSummary(int passed, int total)
{
    return "サンプル " + std::to_string(total) + " 個のうち " + std::to_string(passed)
           + " 個が正解です。";
}

std::string NoSamplesText(const platform::FilePath &folder)
{
    return "サンプルがありません: " + ShownSampleName(folder.native())
           + " に 1.in と 1.out のような組を置いてください。";
}

std::string SampleTextAsUtf8(std::string_view bytes)
{
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    // Stateless means no state is carried between calls, so hasError() speaks for this buffer
    // alone; the decoded text is used only to learn whether the bytes are valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Valid UTF-8 is returned as its own bytes, without the byte order mark.
    if (!utf8.hasError())
        return std::string(bytes);
    // Other bytes are decoded by platform::toQt, and toStdString writes the result back out as
    // UTF-8.
    return platform::toQt(bytes).toStdString();
}

} // namespace toolchain
