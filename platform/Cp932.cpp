/*
 * Converts between CP932 bytes and UTF-16 text without losing bytes. A byte that forms no
 * character decodes to an escape, kEscapeBase plus the byte. A pair whose character would encode
 * to other bytes is recorded as an AlternateForm, so fromUnicode can write the same pair again.
 * The local form is UTF-8 with each escape written as its raw byte, and toLocal and fromLocal
 * chain the two conversions. The remaining helpers work on CP932 byte strings: byte lengths, lead
 * bytes, and delimiter searches that never match inside a pair.
 */
#include "platform/Cp932.h"

#include "platform/Cp932Layout.h"

#include <QByteArray>

namespace platform::cp932 {

namespace {

using layout::isEscape;
using layout::isValidTrail;
using layout::kEscapeBase;
using layout::kNoCode;

#include "Cp932Tables.inc"

// The whole code page as tables, made at build time from the C library's converter so the
// system agrees with it on every code, including the vendor extensions and the one-way mappings.
struct Tables
{
    // A byte on its own (an escape when it is no character).
    char16_t single(unsigned char b) const { return kSingle[b]; }
    // -1 for bytes that start no pair.
    int leadIndex(unsigned char b) const { return layout::leadIndex(b); }
    // 0 when the pair is not a character.
    char16_t pair(int lead, unsigned char trail) const { return kPair[lead * 256 + trail]; }
    // The preferred code, or kNoCode.
    std::uint16_t encode(char16_t c) const { return kEncode[c]; }
    // Characters toUnicode can produce.
    bool yields(char16_t c) const { return (kYields[c / 64] >> (c % 64)) & 1; }

    // Codes below 0x100 are single bytes; others hold the lead byte above the trail, so 0x8140 is
    // lead 0x81, trail 0x40.
    char16_t decodeCode(std::uint16_t code) const
    {
        if (code < 0x100)
            return single(static_cast<unsigned char>(code));
        return pair(leadIndex(static_cast<unsigned char>(code >> 8)),
                    static_cast<unsigned char>(code & 0xFF));
    }
};

const Tables &tables()
{
    // Built once, on the first call, and shared by every conversion.
    static const Tables instance;
    return instance;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void put(char *&out, std::uint16_t code)
{
    if (code < 0x100) {
        *out++ = char(code);
    } else {
        *out++ = char(code >> 8);
        *out++ = char(code & 0xFF);
    }
}

std::string encode(QStringView text, const std::vector<AlternateForm> *alternates)
{
    const Tables &t = tables();
    // No UTF-16 unit yields more than two bytes, so this buffer is always large enough; it is cut
    // to the bytes written at the end.
    std::string result(std::size_t(text.size()) * 2, '\0');
    char *out = result.data();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    std::size_t nextAlternate = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80 && c != 0) {
            *out++ = char(c);
            continue;
        }
        if (alternates) {
            // Alternates must be in ascending position order, as toUnicode appends them, because
            // this index only moves forward.
            while (nextAlternate < alternates->size() && (*alternates)[nextAlternate].position < i)
                ++nextAlternate;
            if (nextAlternate < alternates->size() && (*alternates)[nextAlternate].position == i) {
                const std::uint16_t code = (*alternates)[nextAlternate].code;
                // The recorded pair is used only when it is a real pair that still decodes to the
                // character now at that position, so an edited text falls back to the preferred
                // code.
                if (code >= 0x100 && t.leadIndex(static_cast<unsigned char>(code >> 8)) >= 0
                    && t.decodeCode(code) == c) {
                    put(out, code);
                    continue;
                }
            }
        }
        // A surrogate pair becomes a single "?", with both units consumed.
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(p[i + 1])) {
            ++i;
            *out++ = '?';
            continue;
        }
        const std::uint16_t code = t.encode(c);
        if (code == kNoCode)
            *out++ = '?';
        else
            put(out, code);
    }
    result.resize(std::size_t(out - result.data()));
    return result;
}

// UTF-8 to UTF-16 where every byte that is not part of a well-formed sequence becomes its escape.
QString decodeUtf8Escaped(std::string_view bytes)
{
    QString result;
    result.reserve(qsizetype(bytes.size()));
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            // NUL becomes the escape for byte 0 rather than a NUL character.
            result.append(b == 0 ? QChar(kEscapeBase) : QChar(b));
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, cp = b & 0x07, min = 0x10000;
        }
        // A lead without enough following bytes, a bad continuation byte, an overlong form, a
        // surrogate or a value above U+10FFFF escapes only its first byte; the bytes after it are
        // read again.
        bool ok = length > 0 && i + std::size_t(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            result.append(QChar(char16_t(kEscapeBase + b)));
            ++i;
            continue;
        }
        const char32_t ucs4[1] = {cp};
        result.append(QString::fromUcs4(ucs4, 1));
        i += std::size_t(length);
    }
    return result;
}

} // namespace

QString toUnicode(std::string_view bytes, std::vector<AlternateForm> *alternates)
{
    const Tables &t = tables();
    // Each byte or pair gives one unit, so the text never needs more units than there are bytes;
    // it is truncated at the end.
    QString result(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(result.data());
    char16_t *out = begin;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80 && b != 0) {
            *out++ = b;
            ++i;
            continue;
        }
        const int lead = t.leadIndex(b);
        // A lead byte at the end, or one whose pair is no character, is decoded alone, and the
        // next byte is read afresh.
        if (lead >= 0 && i + 1 < n) {
            const char16_t c = t.pair(lead, p[i + 1]);
            if (c != 0) {
                if (alternates) {
                    const std::uint16_t code = std::uint16_t((b << 8) | p[i + 1]);
                    // Recorded only when the preferred code differs from the bytes read; the
                    // position is the unit index in the result.
                    if (t.encode(c) != code)
                        alternates->push_back({qsizetype(out - begin), code});
                }
                *out++ = c;
                i += 2;
                continue;
            }
        }
        *out++ = t.single(b);
        ++i;
    }
    result.truncate(qsizetype(out - begin));
    return result;
}

std::string fromUnicode(QStringView text)
{
    return encode(text, nullptr);
}

std::string fromUnicode(QStringView text, const std::vector<AlternateForm> &alternates)
{
    return encode(text, &alternates);
}

QString sanitize(QStringView text)
{
    const Tables &t = tables();
    QString result;
    result.reserve(text.size());
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (t.yields(c)) {
            result.append(QChar(c));
            continue;
        }
        // A surrogate pair is consumed as one unit and, like a lone surrogate, becomes "?".
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(p[i + 1]))
            ++i;
        const std::uint16_t code = isHighSurrogate(c) || isLowSurrogate(c) ? kNoCode : t.encode(c);
        // Other characters are replaced by what their preferred code decodes to.
        result.append(code == kNoCode ? QChar(u'?') : QChar(t.decodeCode(code)));
    }
    return result;
}

bool needsSanitize(QStringView text)
{
    const Tables &t = tables();
    for (const QChar c : text) {
        if (!t.yields(c.unicode()))
            return true;
    }
    return false;
}

int byteLength(QChar c)
{
    const char16_t u = c.unicode();
    // Halfwidth katakana U+FF61 to U+FF9F and escapes count as one byte, and every other non-ASCII
    // unit counts as two.
    if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) || isEscape(u))
        return 1;
    return 2;
}

std::int64_t byteLength(QStringView text)
{
    std::int64_t total = 0;
    for (const QChar c : text)
        total += byteLength(c);
    return total;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

namespace {

// Calls `visit(position)` for each single-byte character of `bytes`, stepping over double-byte
// characters whole, until it returns false.
template<typename Visit>
void forEachSingleByte(std::string_view bytes, Visit visit)
{
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte at the end, or one before an invalid trail, is visited as a single byte.
        if (isLeadByte(b) && i + 1 < n && isValidTrail(static_cast<unsigned char>(bytes[i + 1])))
            ++i;
        else if (!visit(i))
            return;
    }
}

} // namespace

std::size_t lastDelimiter(std::string_view chars, std::string_view bytes)
{
    // Returns one past the last delimiter, or 0 when there is none: "a/b/c" with "/" gives 4.
    std::size_t found = 0;
    forEachSingleByte(bytes, [&](std::size_t i) {
        if (chars.find(bytes[i]) != std::string_view::npos)
            found = i + 1;
        return true;
    });
    return found;
}

std::size_t firstDelimiter(std::string_view chars, std::string_view bytes)
{
    // Returns one past the first delimiter, or 0 when there is none: "a/b/c" with "/" gives 2.
    std::size_t found = 0;
    forEachSingleByte(bytes, [&](std::size_t i) {
        if (chars.find(bytes[i]) == std::string_view::npos)
            return true;
        found = i + 1;
        return false;
    });
    return found;
}

std::string encodeLocal(QStringView text)
{
    std::string result;
    result.reserve(std::size_t(text.size()) * 3 / 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto flush = [&](qsizetype end) {
        if (end > start) {
            const QByteArray utf8 = text.mid(start, end - start).toUtf8();
            result.append(utf8.constData(), std::size_t(utf8.size()));
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // Each run of ordinary units goes out as UTF-8, and each escape goes back to the byte it
        // stands for.
        if (isEscape(c)) {
            flush(i);
            result.push_back(char(c - kEscapeBase));
            start = i + 1;
        }
    }
    flush(n);
    return result;
}

QString decodeLocal(std::string_view local)
{
    return decodeUtf8Escaped(local);
}

std::string toLocal(std::string_view bytes)
{
    // Bytes that form no CP932 character become escapes and so reach the local form as the same
    // raw bytes.
    return encodeLocal(toUnicode(bytes));
}

std::string fromLocal(std::string_view local)
{
    return fromUnicode(decodeUtf8Escaped(local));
}

QString showEscapes(QStringView text)
{
    // An escape is shown as \x followed by two upper-case hex digits of its byte.
    static const char digits[] = "0123456789ABCDEF";
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (!isEscape(c.unicode())) {
            shown += c;
            continue;
        }
        const int byte = c.unicode() - kEscapeBase;
        shown += QLatin1StringView("\\x");
        shown += QLatin1Char(digits[byte >> 4]);
        shown += QLatin1Char(digits[byte & 0x0F]);
    }
    return shown;
}

} // namespace platform::cp932

std::string operator""_sj(const char *utf8, std::size_t length)
{
    // Characters of the literal with no CP932 code become "?".
    return platform::cp932::fromUnicode(QString::fromUtf8(utf8, qsizetype(length)));
}
