#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Code page 932 text: the system's own texts are CP932 byte strings; Unicode only at the edges.
namespace platform::cp932 {

// A character whose bytes were a non-preferred duplicate code (0x8790 for "≒", 0xED40 for "纊"):
// its position in the decoded text and the two bytes it came from.
struct AlternateForm
{
    qsizetype position = 0;
    std::uint16_t code = 0;
};

// Decodes losslessly: bytes that are not valid CP932 (and NUL) become escape code points
// (U+F700 + byte), which encode back to the same byte. Line breaks are left as they are.
QString toUnicode(std::string_view bytes, std::vector<AlternateForm> *alternates = nullptr);

// Encodes; escape code points give back their byte; a character CP932 cannot hold becomes "?".
std::string fromUnicode(QStringView text);
// Encodes, giving a character listed in `alternates` (as toUnicode reported it) its original
// bytes again when it is still the character those bytes stand for; `alternates` is sorted.
std::string fromUnicode(QStringView text, const std::vector<AlternateForm> &alternates);

// The text as a CP932 edit control would hold it: every character is one that toUnicode yields;
// one CP932 maps to a canonical character is replaced by it, anything else becomes "?".
QString sanitize(QStringView text);
// True when sanitize() would change the text (fast: a table lookup per character).
bool needsSanitize(QStringView text);

// Bytes a character of sanitized text takes in CP932: 1 or 2.
int byteLength(QChar c);
std::int64_t byteLength(QStringView text);

bool isLeadByte(unsigned char b);
// 1-based position of the last byte of `bytes` that is one of `chars` and not the trail byte
// of a double-byte character; 0 when there is none.
std::size_t lastDelimiter(std::string_view chars, std::string_view bytes);
// 1-based position of the first such byte; 0 when there is none.
std::size_t firstDelimiter(std::string_view chars, std::string_view bytes);

// The locale's encoding (UTF-8) for file names, process arguments and the terminal. Escapes
// stand for their raw byte on both sides, so a name with bytes that are not valid survives.
std::string toLocal(std::string_view bytes);
std::string fromLocal(std::string_view local);
// The locale's encoding and Unicode, losslessly: a byte that is not part of valid UTF-8 becomes
// its escape code point and back.
QString decodeLocal(std::string_view local);
std::string encodeLocal(QStringView text);

// The text as it is shown to the user: each escape code point written as its byte in the form
// "\xE9", as file managers show the bytes of a name that are not characters.
QString showEscapes(QStringView text);

} // namespace platform::cp932

namespace platform {

// The system's texts in Qt and back.
inline QString toQt(std::string_view cp932)
{
    return cp932::toUnicode(cp932);
}
inline std::string fromQt(QStringView text)
{
    return cp932::fromUnicode(text);
}

} // namespace platform

// A UTF-8 source literal as a CP932 text: "変更あり"_sj.
std::string operator""_sj(const char *utf8, std::size_t length);
