#include "documents/JournalFormat.h"

#include "documents/PageList.h"

#include <array>

namespace documents::journal {

namespace {

// The first line names the format and its version; a later version is another format.
constexpr std::string_view kMagic = "Quorva journal 1\n";
constexpr std::string_view kIndexMagic = "Quorva journal 2\n";
constexpr std::string_view kPageMagic = "Quorva journal page 1\n";

// CRC-32 (IEEE 802.3, as zlib computes it) over the whole journal before it, so that a journal
// changed anywhere is refused. `previous` is the CRC of the bytes before these.
std::uint32_t crc32(std::string_view bytes, std::uint32_t previous = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = previous ^ 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putNumber(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Reads the journal from the front; every read checks that the bytes are there.
class Reader
{
public:
    explicit Reader(std::string_view bytes)
        : m_rest(bytes)
    {}

    bool number(std::uint64_t &value, int bytes)
    {
        if (m_rest.size() < std::size_t(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t(std::uint8_t(m_rest[std::size_t(i)])) << (8 * i);
        m_rest.remove_prefix(std::size_t(bytes));
        return true;
    }
    bool text(std::string_view &value, std::uint64_t length)
    {
        if (m_rest.size() < length)
            return false;
        value = m_rest.substr(0, std::size_t(length));
        m_rest.remove_prefix(std::size_t(length));
        return true;
    }
    bool atEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

} // namespace

// Layout, numbers little-endian: the magic line; the page count (4 bytes); per page its place
// (4), its name's length (4) and bytes, its text's length (8) and bytes; the CRC-32 of all that
// (4).
std::string encode(const std::vector<PageView> &pages)
{
    std::size_t size = kMagic.size() + 8;
    for (const PageView &page : pages)
        size += 16 + page.path.native().size() + page.bytes.size();
    std::string out;
    out.reserve(size);
    out += kMagic;
    putNumber(out, pages.size(), 4);
    for (const PageView &page : pages) {
        putNumber(out, std::uint32_t(page.place), 4);
        putNumber(out, page.path.native().size(), 4);
        out += page.path.native();
        putNumber(out, page.bytes.size(), 8);
        out += page.bytes;
    }
    putNumber(out, crc32(out), 4);
    return out;
}

std::optional<std::vector<Page>> decode(std::string_view journal)
{
    if (journal.size() < kMagic.size() + 8 || !journal.starts_with(kMagic))
        return std::nullopt;
    const std::string_view body = journal.substr(0, journal.size() - 4);
    Reader check(journal.substr(body.size()));
    std::uint64_t crc = 0;
    if (!check.number(crc, 4) || crc != crc32(body))
        return std::nullopt;

    Reader in(body.substr(kMagic.size()));
    std::uint64_t count = 0;
    if (!in.number(count, 4) || count > std::uint64_t(PageList::MaxPages))
        return std::nullopt;
    std::vector<Page> pages;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t place = 0;
        std::uint64_t length = 0;
        std::string_view path;
        std::string_view bytes;
        if (!in.number(place, 4) || !in.number(length, 4) || !in.text(path, length)
            || !in.number(length, 8) || !in.text(bytes, length))
            return std::nullopt;
        // Places are distinct pages of one tab strip, in its order.
        if (place >= std::uint64_t(PageList::MaxPages)
            || (!pages.empty() && std::int32_t(place) <= pages.back().place))
            return std::nullopt;
        pages.push_back(
            {std::int32_t(place), platform::FilePath::fromNative(path), std::string(bytes)});
    }
    if (!in.atEnd())
        return std::nullopt;
    return pages;
}

namespace {

// The body of a whole file of `magic` (without its magic and CRC), or none.
std::optional<std::string_view> checkedBody(std::string_view file, std::string_view magic)
{
    if (file.size() < magic.size() + 4 || !file.starts_with(magic))
        return std::nullopt;
    const std::string_view body = file.substr(0, file.size() - 4);
    Reader check(file.substr(body.size()));
    std::uint64_t crc = 0;
    if (!check.number(crc, 4) || crc != crc32(body))
        return std::nullopt;
    return body.substr(magic.size());
}

} // namespace

bool isIndex(std::string_view journal)
{
    return journal.starts_with(kIndexMagic);
}

// Layout, numbers little-endian: the magic line; the page count (4 bytes); per page its place
// (4), its name's length (4) and bytes, its page file's key (8); the CRC-32 of all that (4).
std::string encodeIndex(const std::vector<IndexEntry> &pages)
{
    std::string out(kIndexMagic);
    putNumber(out, pages.size(), 4);
    for (const IndexEntry &page : pages) {
        putNumber(out, std::uint32_t(page.place), 4);
        putNumber(out, page.path.native().size(), 4);
        out += page.path.native();
        putNumber(out, page.key, 8);
    }
    putNumber(out, crc32(out), 4);
    return out;
}

std::optional<std::vector<IndexEntry>> decodeIndex(std::string_view index)
{
    const std::optional<std::string_view> body = checkedBody(index, kIndexMagic);
    if (!body)
        return std::nullopt;
    Reader in(*body);
    std::uint64_t count = 0;
    if (!in.number(count, 4) || count > std::uint64_t(PageList::MaxPages))
        return std::nullopt;
    std::vector<IndexEntry> pages;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t place = 0;
        std::uint64_t length = 0;
        std::string_view path;
        std::uint64_t key = 0;
        if (!in.number(place, 4) || !in.number(length, 4) || !in.text(path, length)
            || !in.number(key, 8))
            return std::nullopt;
        if (place >= std::uint64_t(PageList::MaxPages)
            || (!pages.empty() && std::int32_t(place) <= pages.back().place))
            return std::nullopt;
        // Two places never share a page file.
        for (const IndexEntry &other : pages) {
            if (other.key == key)
                return std::nullopt;
        }
        pages.push_back({std::int32_t(place), platform::FilePath::fromNative(path), key});
    }
    if (!in.atEnd())
        return std::nullopt;
    return pages;
}

// Layout: the magic line; the text's length (8) and bytes; the CRC-32 of all that (4).
PageFile encodePage(std::string_view text)
{
    PageFile file;
    file.head = kPageMagic;
    putNumber(file.head, text.size(), 8);
    putNumber(file.tail, crc32(text, crc32(file.head)), 4);
    return file;
}

std::optional<std::string_view> decodePage(std::string_view file)
{
    const std::optional<std::string_view> body = checkedBody(file, kPageMagic);
    if (!body)
        return std::nullopt;
    Reader in(*body);
    std::uint64_t length = 0;
    std::string_view text;
    if (!in.number(length, 8) || !in.text(text, length) || !in.atEnd())
        return std::nullopt;
    return text;
}

} // namespace documents::journal
