#include "platform/TextSnapshot.h"

#include "platform/DocumentText.h"

namespace platform {

using namespace doctext;

TextSnapshot::TextSnapshot(const QTextDocument *document)
    : TextSnapshot(document, 0, document->characterCount() - 1)
{}

TextSnapshot::TextSnapshot(const QTextDocument *document, int from, int to)
{
    if (to <= from)
        return;
    if (from == 0 && to == document->characterCount() - 1) {
        m_text = document->toRawText();
    } else {
        QTextCursor cursor(const_cast<QTextDocument *>(document));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        m_text = cursor.selectedText();
    }
    if (!ByteIndex::of(document)->hasAlternates)
        return;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(kAlternateCode))
                continue;
            const auto code = std::uint16_t(format.intProperty(kAlternateCode));
            const auto stands = char16_t(format.intProperty(kAlternateChar));
            const int begin = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            for (int p = begin; p < end; ++p) {
                if (m_text[p - from].unicode() == stands)
                    m_alternates.push_back({p - from, code});
            }
        }
    }
}

std::string TextSnapshot::encode() const
{
    if (m_alternates.empty())
        return encodeWithBreaks(m_text);
    std::string out;
    int done = 0;
    for (const Alternate &a : m_alternates) {
        out += encodeWithBreaks(m_text.mid(done, a.position - done));
        out.push_back(char(a.code >> 8));
        out.push_back(char(a.code & 0xFF));
        done = a.position + 1;
    }
    out += encodeWithBreaks(m_text.mid(done));
    return out;
}

} // namespace platform
