#include "platform/DocumentText.h"

#include "platform/Cp932.h"

namespace platform::doctext {

// The first `length` characters of `block`, copying no more of a long line than that.
QString blockPrefix(const QTextBlock &block, int length)
{
    if (length <= 0)
        return {};
    if (block.length() <= 4096) // copying an ordinary line is cheaper than selecting in it
        return block.text().left(length);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(length, block.length() - 1),
                       QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Text with U+2029 block separators as CP932 with CR LF, in one conversion.
std::string encodeWithBreaks(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string encoded = cp932::fromUnicode(text);
    std::size_t next = encoded.find('\n');
    if (next == std::string::npos)
        return encoded;
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 16);
    std::size_t done = 0;
    for (; next != std::string::npos; next = encoded.find('\n', done)) {
        out.append(encoded, done, next - done);
        out.append("\r\n");
        done = next + 1;
    }
    out.append(encoded, done, std::string::npos);
    return out;
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    if (begin < text.size())
        lines.push_back(text.substr(begin));
    return lines;
}

} // namespace platform::doctext
