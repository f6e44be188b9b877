// Writes the CP932 codec's tables as C++ source, taken from the C library's own converter so the
// system agrees with it on every code (the vendor extensions and the one-way mappings included).
// Run at build time; the program itself then starts without asking iconv about 76,000 codes.

#include "platform/Cp932Layout.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <iconv.h>
#include <vector>

using namespace platform::cp932::layout;

namespace {

// Wraps one iconv conversion descriptor; copying is deleted, so the descriptor is closed at most
// once, by the destructor.
class Iconv
{
public:
    Iconv(const char *to, const char *from)
        : cd_(iconv_open(to, from))
    {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // iconv_open reports failure as (iconv_t)-1, so that value marks a descriptor that must be
    // neither used nor closed.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; false unless every byte was consumed without an error.
    bool convert(const char *in, std::size_t inLength, char *out, std::size_t &outLength)
    {
        // Calling iconv with all null arguments resets the shift state, so each call converts its
        // input as if from the start and one code's result cannot carry into the next.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        std::size_t inLeft = inLength;
        char *outPtr = out;
        std::size_t outLeft = outLength;
        const std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        // outLength comes back as the count of bytes written: 8 given and 6 left over gives 2.
        outLength -= outLeft;
        return r != static_cast<std::size_t>(-1) && inLeft == 0;
    }

private:
    iconv_t cd_;
};

// One UTF-16 unit from a two-byte little-endian output, or 0.
char16_t unitOf(const char *out, std::size_t length)
{
    // Any output other than exactly two bytes, such as a four-byte surrogate pair or nothing at
    // all, gives 0, which the callers treat as no mapping.
    if (length != 2)
        return 0;
    // Little-endian: the bytes 0x42 0x30 give the unit 0x3042.
    return char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

template<typename T, std::size_t N>
void print(const char *type, const char *name, const std::array<T, N> &values)
{
    // Emits a C++ array definition with sixteen hex values to a line, each with a u suffix.
    std::printf("inline constexpr %s %s[%zu] = {", type, name, N);
    for (std::size_t i = 0; i < N; ++i)
        std::printf("%s0x%llxu,",
                    i % 16 == 0 ? "\n" : "",
                    static_cast<unsigned long long>(values[i]));
    std::printf("\n};\n\n");
}

} // namespace

int main()
{
    // single and pair start all zero, so pairs that never decode stay 0; encode starts at kNoCode
    // for units iconv cannot encode; yields marks every unit the decode tables can produce.
    std::array<char16_t, 256> single{};
    // One 256-entry row for each lead byte, chosen by leadIndex and indexed by the trail byte.
    std::array<char16_t, kLeadCount * 256> pair{};
    std::array<std::uint16_t, 0x10000> encode{};
    std::bitset<0x10000> yields;
    encode.fill(kNoCode);

    Iconv decoder("UTF-16LE", "CP932");
    Iconv encoder("CP932", "UTF-16LE");
    if (!decoder.ok() || !encoder.ok()) {
        std::fprintf(stderr, "cp932_tables: iconv has no CP932 converter\n");
        return 1;
    }

    char out[8];
    for (int b = 0; b < 256; ++b) {
        const char in = char(b);
        std::size_t length = sizeof out;
        char16_t c = 0;
        // Byte 0 and lead bytes are not decoded alone; they, and bytes iconv rejects, get
        // kEscapeBase + b in place of a unit.
        if (b != 0 && leadIndex(static_cast<unsigned char>(b)) < 0
            && decoder.convert(&in, 1, out, length))
            c = unitOf(out, length);
        single[std::size_t(b)] = c != 0 ? c : char16_t(kEscapeBase + b);
        if (c != 0)
            yields.set(c);
    }
    for (int lead = 0; lead < 256; ++lead) {
        const int row = leadIndex(static_cast<unsigned char>(lead));
        if (row < 0)
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            if (!isValidTrail(static_cast<unsigned char>(trail)))
                continue;
            const char in[2] = {char(lead), char(trail)};
            std::size_t length = sizeof out;
            if (!decoder.convert(in, 2, out, length))
                continue;
            const char16_t c = unitOf(out, length);
            // Pairs that decode to 0, to a surrogate half or to a unit in the escape range are
            // left at 0, so no real pair produces a unit the escapes use.
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || isEscape(c))
                continue;
            pair[std::size_t(row * 256 + trail)] = c;
            yields.set(c);
        }
    }
    // Every unit kEscapeBase + b is marked as producible, one for each of the 256 byte values.
    for (int b = 0; b < 256; ++b)
        yields.set(kEscapeBase + b);

    // Each unit except 0, surrogates and escapes is encoded alone; one output byte is stored as it
    // is, two as lead << 8 | trail, so 0x82 0xA0 gives 0x82A0; other lengths and failures keep
    // kNoCode.
    for (int c = 1; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || isEscape(char16_t(c)))
            continue;
        const char in[2] = {char(c & 0xFF), char(c >> 8)};
        std::size_t length = sizeof out;
        if (!encoder.convert(in, 2, out, length))
            continue;
        if (length == 1)
            encode[std::size_t(c)] = static_cast<unsigned char>(out[0]);
        else if (length == 2)
            encode[std::size_t(c)] = std::uint16_t((static_cast<unsigned char>(out[0]) << 8)
                                                   | static_cast<unsigned char>(out[1]));
    }
    // Unit 0 maps to byte 0, and each escape unit maps back to the byte it stands for, so escaped
    // bytes round-trip.
    encode[0] = 0;
    for (int b = 0; b < 256; ++b)
        encode[std::size_t(kEscapeBase + b)] = std::uint16_t(b);

    // The bitset is packed into 1024 words, bit c % 64 of word c / 64, since print takes a
    // std::array.
    std::array<std::uint64_t, 0x10000 / 64> yieldWords{};
    for (std::size_t c = 0; c < 0x10000; ++c) {
        if (yields.test(c))
            yieldWords[c / 64] |= std::uint64_t(1) << (c % 64);
    }

    std::printf("// Made at build time by tools/cp932_tables.cpp from the C library's CP932 "
                "converter.\n\n");
    print("char16_t", "kSingle", single);
    print("char16_t", "kPair", pair);
    print("std::uint16_t", "kEncode", encode);
    print("std::uint64_t", "kYields", yieldWords);
    // Exits with 1 if any write to stdout failed, so a truncated table is not taken as complete.
    return std::ferror(stdout) ? 1 : 0;
}
