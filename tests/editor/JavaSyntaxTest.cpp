// Java as the editor colours it: which characters of a line are of which kind, what a line
// leaves open for the next, and whether the schemes' colours read against their backgrounds.
#include "editor/JavaSyntax.h"

#include "platform/Colors.h"

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

using editor::JavaScanner;
using platform::colouring::Kind;
using platform::colouring::Span;

namespace {

// The line with each span's characters replaced by its kind's letter, plain text as it is:
// K keyword, S string, C character, N number, / comment, D Javadoc, A annotation.
std::string picture(const QString &line, const std::vector<Span> &spans)
{
    std::string out = line.toStdString();
    for (const Span &span : spans) {
        const char letter = "KSCN/DA"[int(span.kind)];
        for (int i = span.start; i < span.start + span.length; ++i)
            out.at(std::size_t(i)) = letter;
    }
    return out;
}

double luminance(std::int32_t value)
{
    const QColor c = platform::colors::toQColor(value);
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(std::int32_t a, std::int32_t b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(JavaSyntax, SpansOfALine)
{
    struct Case
    {
        const char *line;
        int state;
        const char *expected;
        int next;
    };
    const Case cases[] = {
        {"public class A {", JavaScanner::Code, "KKKKKK KKKKK A {", JavaScanner::Code},
        {"int classic = null;", 0, "KKK classic = KKKK;", 0},
        {"x = \"a\\\"b{\" + 'c';", 0, "x = SSSSSSS + CCC;", 0},
        {"s = \"open", 0, "s = SSSSS", 0}, // a string never goes on into the next line
        {"f(0x1F, 1.5e-3f, .5, a1);", 0, "f(NNNN, NNNNNNN, NN, a1);", 0},
        {"x = 1; // } note", 0, "x = N; /////////", 0},
        {"a /* b */ c", 0, "a /////// c", 0},
        {"a /* b", 0, "a ////", JavaScanner::BlockComment},
        {"/** doc", 0, "DDDDDDD", JavaScanner::DocComment},
        {"/**/ int", 0, "//// KKK", 0}, // an empty comment, not Javadoc
        {"still */ int", JavaScanner::BlockComment, "//////// KKK", 0},
        {" * more", JavaScanner::DocComment, "DDDDDDD", JavaScanner::DocComment},
        {"@Override void f()", 0, "AAAAAAAAA KKKK f()", 0},
        {"@java.lang.Deprecated x", 0, "AAAAAAAAAAAAAAAAAAAAA x", 0},
        {"@interface T", 0, "KKKKKKKKKK T", 0},
        {"s = \"\"\"", 0, "s = SSS", JavaScanner::TextBlock},
        {"text \"\"\" + 1", JavaScanner::TextBlock, "SSSSSSSS + N", 0},
        {"String s;", 0, "String s;", 0},
        // The newer words are keywords only where they are used as such, names elsewhere.
        {"record Point(int x) {", 0, "KKKKKK Point(KKK x) {", 0},
        {"record = records.get(0);", 0, "record = records.get(N);", 0},
        {"sealed interface S permits A, B {", 0, "KKKKKK KKKKKKKKK S KKKKKKK A, B {", 0},
        {"public non-sealed class C {", 0, "KKKKKK KKKKKKKKKK KKKKK C {", 0},
        {"x = non-sealed;", 0, "x = non-sealed;", 0},
        {"for (var item : items) var list = a;", 0, "KKK (KKK item : items) KKK list = a;", 0},
        {"int var = 1; var++; var.f();", 0, "KKK var = N; var++; var.f();", 0},
        {"case 1 -> { yield x + 1; }", 0, "KKKK N -> { KKKKK x + N; }", 0},
        {"default: yield -1;", 0, "KKKKKKK: KKKKK -N;", 0},
        {"Thread.yield(); yield = 2; yield--;", 0, "Thread.yield(); yield = N; yield--;", 0},
        {"case Circle c when c.r() > 0 -> 1;", 0, "KKKK Circle c KKKK c.r() > N -> N;", 0},
        {"boolean when = sealed;", 0, "KKKKKKK when = sealed;", 0},
        {"if (o instanceof String s && s.isEmpty())",
         0,
         "KK (o KKKKKKKKKK String s && s.isEmpty())",
         0},
    };
    const JavaScanner scanner;
    for (const Case &c : cases) {
        std::vector<Span> spans;
        const QString line = QString::fromLatin1(c.line);
        const int next = scanner.scan(line, c.state, &spans);
        EXPECT_EQ(picture(line, spans), c.expected) << c.line;
        EXPECT_EQ(next, c.next) << c.line;
        // Without a list the scanner gives the same state.
        EXPECT_EQ(scanner.scan(line, c.state, nullptr), c.next) << c.line;
    }
}

TEST(JavaSyntax, SchemeColoursReadAgainstTheirBackgrounds)
{
    const struct
    {
        platform::colouring::Palette palette;
        std::int32_t background;
        const char *name;
    } schemes[] = {
        {editor::WhitePalette(), 0xFFFFFF, "white"},
        {editor::NavyPalette(), platform::colors::clNavy, "navy"},
    };
    for (const auto &scheme : schemes) {
        for (int k = 0; k < platform::colouring::kKinds; ++k) {
            EXPECT_GE(contrast(scheme.palette.kinds[std::size_t(k)], scheme.background), 4.5)
                << scheme.name << " kind " << k;
            // Over the caret line's highlight as well.
            EXPECT_GE(contrast(scheme.palette.kinds[std::size_t(k)], scheme.palette.caretLine), 4.5)
                << scheme.name << " kind " << k << " on the caret line";
        }
        EXPECT_GE(contrast(scheme.palette.lineNumber, scheme.palette.margin), 4.5) << scheme.name;
        EXPECT_GE(contrast(scheme.palette.caretLineNumber, scheme.palette.margin), 4.5)
            << scheme.name;
    }
}
