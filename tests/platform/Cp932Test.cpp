/*
 * Checks the CP932 conversions. toUnicode decodes bytes and can list an AlternateForm for each
 * character read from a non-preferred code; fromUnicode encodes back using those entries. Invalid
 * bytes travel as escape characters in U+F700-U+F7FF so they survive decode and encode. The tests
 * also cover sanitize and needsSanitize, byte lengths, delimiter search that skips trail bytes,
 * and the local file-name forms, with data read through testenv::corpus.
 */
#include "platform/Cp932.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::cp932;

namespace {

// True when any character lies in the range that invalid bytes decode to.
bool hasEscape(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0xF700 && c.unicode() <= 0xF7FF)
            return true;
    }
    return false;
}

// Builds text from raw UTF-16 units, so lone surrogates and escapes can be written, which a UTF-8
// literal cannot hold.
QString u16(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

} // namespace

// Each valid file must decode without an escape and need no sanitizing. It must also encode back
// to the same bytes when its alternates are passed, and have a byteLength equal to its size.
TEST(Cp932, ValidCorpusFilesRoundTripByteForByte)
{
    for (const char *name :
         {"all-double-byte.txt", "single-byte.txt", "trail-5c.txt", "duplicates.txt"}) {
        SCOPED_TRACE(name);
        const std::string bytes = testenv::corpus(name);
        std::vector<AlternateForm> alternates;
        const QString text = toUnicode(bytes, &alternates);
        EXPECT_FALSE(hasEscape(text)) << "a valid code was taken for an invalid byte";
        EXPECT_FALSE(needsSanitize(text));
        EXPECT_EQ(fromUnicode(text, alternates), bytes);
        EXPECT_EQ(byteLength(text), std::int64_t(bytes.size()));
    }
}

TEST(Cp932, EveryDoubleByteCodeIsOneCharacter)
{
    const std::string bytes = testenv::corpus("all-double-byte.txt");
    const QString text = toUnicode(bytes);
    // Each CRLF decodes to two characters, so they are taken out to count only the decoded codes.
    const qsizetype lineBreaks = text.count(QStringLiteral("\r\n"));
    EXPECT_EQ(text.size() - 2 * lineBreaks, 9604);
    // The user-defined area keeps iconv's mapping into U+E000-U+E757.
    EXPECT_EQ(toUnicode("\xF0\x40"), u16({0xE000}));
    EXPECT_EQ(toUnicode("\xF9\xFC"), u16({0xE757}));
}

TEST(Cp932, DuplicateCodesAreReportedAndEncodeToThePreferredCode)
{
    const std::string all = testenv::corpus("all-double-byte.txt");
    std::vector<AlternateForm> alternates;
    const QString allText = toUnicode(all, &alternates);
    EXPECT_EQ(alternates.size(), 398u);
    std::set<char16_t> duplicated;
    for (const AlternateForm &a : alternates) {
        // An entry at position 0 applies to a one-character string, so each listed code is checked
        // alone: the character must encode to exactly the code it was read from.
        const std::vector<AlternateForm> own{{0, a.code}};
        // High byte first, then low byte.
        const std::string code{char(a.code >> 8), char(a.code & 0xFF)};
        EXPECT_EQ(fromUnicode(allText.mid(a.position, 1), own), code);
        duplicated.insert(allText.at(a.position).unicode());
    }

    // The characters of the duplicates file are exactly those with more than one code.
    const std::string bytes = testenv::corpus("duplicates.txt");
    std::vector<AlternateForm> fileAlternates;
    const QString text = toUnicode(bytes, &fileAlternates);
    std::set<char16_t> listed;
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n')
            listed.insert(c.unicode());
    }
    EXPECT_EQ(listed, duplicated);
    EXPECT_EQ(fromUnicode(text, fileAlternates), bytes);

    struct Case
    {
        const char *code;
        const char *preferred;
    };
    const Case cases[] = {{"\x87\x90", "\x81\xE0"},  // ≒
                          {"\xED\x40", "\xFA\x5C"},  // 纊
                          {"\xEE\xF9", "\x81\xCA"},  // ￢
                          {"\xFA\x4A", "\x87\x54"},  // Ⅰ
                          {"\xEE\xEF", "\xFA\x40"}}; // ⅰ
    // Without its alternate a character encodes to the preferred code, with it to the code it came
    // from, and decoding the preferred code reports no alternate.
    for (const Case &c : cases) {
        std::vector<AlternateForm> one;
        const QString decoded = toUnicode(c.code, &one);
        ASSERT_EQ(one.size(), 1u) << c.code;
        EXPECT_EQ(fromUnicode(decoded), c.preferred);
        EXPECT_EQ(fromUnicode(decoded, one), c.code);
        one.clear();
        toUnicode(c.preferred, &one);
        EXPECT_TRUE(one.empty());
    }
}

// An alternate belongs to a position and the character found there; once that character changes
// the entry no longer applies and the new character gets its own code.
TEST(Cp932, AnAlternateIsDroppedWhenItsCharacterWasReplaced)
{
    std::vector<AlternateForm> alternates;
    QString text = toUnicode("a\x87\x90", &alternates);
    ASSERT_EQ(alternates.size(), 1u);
    EXPECT_EQ(alternates[0].position, 1);
    EXPECT_EQ(fromUnicode(text, alternates), "a\x87\x90");
    text[1] = QChar(0x3042); // あ
    EXPECT_EQ(fromUnicode(text, alternates), "a\x82\xA0");
}

// Escapes carry the damaged file's invalid bytes, so they come back unchanged, count one byte each
// and need no sanitizing.
TEST(Cp932, DamagedBytesSurviveDecodeAndEncode)
{
    const std::string bytes = testenv::corpus("damaged.bin");
    const QString text = toUnicode(bytes);
    EXPECT_EQ(fromUnicode(text), bytes);
    EXPECT_FALSE(needsSanitize(text));
    EXPECT_EQ(byteLength(text), std::int64_t(bytes.size()));
}

TEST(Cp932, InvalidBytesBecomeEscapes)
{
    struct Case
    {
        std::string bytes;
        QString text;
    };
    // An invalid byte b becomes U+F700 + b, e.g. 0x80 becomes U+F780. When a lead's pair can't be
    // decoded, only the lead is escaped and the next byte is decoded again on its own, as the
    // UTF-8 case shows.
    const Case cases[] = {
        {std::string("\x80", 1), u16({0xF780})},
        {std::string("\xA0", 1), u16({0xF7A0})},
        {std::string("\xFD\xFE\xFF", 3), u16({0xF7FD, 0xF7FE, 0xF7FF})},
        {std::string("\0", 1), u16({0xF700})},
        {std::string("\x81\x7F", 2), u16({0xF781, 0x7F})},  // lead with a bad trail
        {std::string("\x82\x5C", 2), u16({0xF782, u'\\'})}, // a pair with no character
        {std::string("a\x88", 2), u16({u'a', 0xF788})},     // lone lead at the end
        {std::string("\xE3\x82\xBD", 3), toUnicode("\xE3\x82") + u16({0xFF7D})}, // UTF-8 ソ
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(toUnicode(c.bytes), c.text);
        // Encoding writes each escape as the byte it carries, so every case returns to its bytes.
        EXPECT_EQ(fromUnicode(c.text), c.bytes);
    }
}

TEST(Cp932, UnencodableCharactersBecomeOneQuestionMarkEach)
{
    // A surrogate pair, a lone surrogate and each character outside the code page become one '?'
    // apiece; the _sj suffix gives a literal's CP932 bytes.
    EXPECT_EQ(fromUnicode(QString::fromUtf8("a😀b")), "a?b"); // a surrogate pair is one character
    EXPECT_EQ(fromUnicode(QString::fromUtf8("한국")), "??");
    EXPECT_EQ(fromUnicode(u16({0xD800, u'x'})), "?x"); // lone surrogate
    EXPECT_EQ(fromUnicode(QString::fromUtf8("日本語")), "日本語"_sj);
    EXPECT_EQ("変更あり"_sj, "\x95\xCF\x8D\x58\x82\xA0\x82\xE8");
    EXPECT_EQ("ｱｲ"_sj, "\xB1\xB2");
}

// sanitize keeps characters the code page holds and escapes, maps a few others to one it holds and
// turns the rest into '?'. needsSanitize is true exactly when sanitize would change the text.
TEST(Cp932, SanitizeKeepsWhatTheCodePageHoldsAndMapsTheRest)
{
    struct Case
    {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QString::fromUtf8("class A { // 日本語 ｶﾅ }\r\n"),
         QString::fromUtf8("class A { // 日本語 ｶﾅ }\r\n")},
        {u16({0xF780, 0xF700}), u16({0xF780, 0xF700})}, // escapes stay
        {u16({0xE000}), u16({0xE000})},                 // user-defined area
        {u16({0x00A5}), QStringLiteral("\\")},          // one-way: yen sign
        {u16({0x203E}), QStringLiteral("~")},           // one-way: overline
        {u16({0x301C}), u16({0xFF5E})},                 // wave dash
        {QString::fromUtf8("x😀y"), QStringLiteral("x?y")},
        {QString::fromUtf8("한"), QStringLiteral("?")},
        {u16({0xDC00}), QStringLiteral("?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(sanitize(c.in), c.out);
        EXPECT_EQ(needsSanitize(c.in), c.in != c.out);
        // Sanitizing again changes nothing more.
        EXPECT_FALSE(needsSanitize(sanitize(c.in)));
    }
}

TEST(Cp932, ByteLengthOfACharacter)
{
    struct Case
    {
        char16_t c;
        int length;
    };
    // Half-width katakana U+FF61-U+FF9F and escapes take one byte; their neighbours just outside
    // that range, the user-defined area and the other characters here take two.
    const Case cases[] = {{u'a', 1},
                          {u'\r', 1},
                          {0xFF61, 1},
                          {0xFF9F, 1},
                          {0xF700, 1},
                          {0xF7FF, 1},
                          {0x3042, 2},
                          {0xFF60, 2},
                          {0xFFA0, 2},
                          {0xE000, 2},
                          {0x2252, 2},
                          {0x00A7, 2}};
    for (const Case &c : cases)
        EXPECT_EQ(byteLength(QChar(c.c)), c.length) << std::hex << int(c.c);
}

// lastDelimiter returns the 1-based position of the last delimiter byte, or 0 for none, and skips
// a 0x5C byte that is the trail of a double-byte character; e.g. "C:\" gives 3.
TEST(Cp932, LastDelimiterNeverTakesATrailByte)
{
    const std::string corpus = testenv::corpus("trail-5c.txt");
    const std::string path = corpus.substr(0, corpus.find("\r\n"));
    ASSERT_EQ(path, "C:\\ソフト\\表示.java"_sj);
    EXPECT_EQ(lastDelimiter("\\", path), 10u);
    EXPECT_EQ(lastDelimiter("\\:", "C:\\ソフト"_sj), 3u);
    EXPECT_EQ(lastDelimiter(".\\", path), 15u);
    EXPECT_EQ(firstDelimiter("\\", "ソ\\表"_sj), 3u);

    const std::size_t second = corpus.find("\r\n") + 2;
    const std::string trails = corpus.substr(second, corpus.find("\r\n", second) - second);
    // No byte of that line counts as a delimiter, yet a '\' added after it is found at its end.
    EXPECT_EQ(lastDelimiter("\\", trails), 0u);
    EXPECT_EQ(lastDelimiter("\\", trails + "\\"), trails.size() + 1);
    EXPECT_EQ(lastDelimiter("/", "a/b"), 2u);
    EXPECT_EQ(lastDelimiter("/", ""), 0u);
}

// fromLocal and toLocal convert between CP932 and the local form. Bytes invalid on one side are
// carried raw, so such names make the round trip, and a character CP932 lacks becomes '?'.
TEST(Cp932, LocalFormsKeepInvalidBytes)
{
    EXPECT_EQ(toLocal("日本語.java"_sj), "日本語.java");
    EXPECT_EQ(fromLocal("日本語.java"), "日本語.java"_sj);

    // A CP932 name with bytes that are not CP932 keeps them raw in the local form.
    const std::string cp932Name("a\x80\xFF.txt", 7);
    EXPECT_EQ(toLocal(cp932Name), cp932Name);
    EXPECT_EQ(fromLocal(toLocal(cp932Name)), cp932Name);

    // A local name that is not UTF-8 survives the trip through CP932 when its stray bytes are
    // not CP932 characters either.
    for (const std::string &local :
         {std::string("x\x80.txt"), std::string("\xFF"), std::string("\xA0\xFD\xFE")}) {
        SCOPED_TRACE(testing::PrintToString(local));
        EXPECT_EQ(toLocal(fromLocal(local)), local);
    }
    EXPECT_EQ(fromLocal("😀.java"), "?.java");
}
