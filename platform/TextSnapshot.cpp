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

namespace {
constexpr const char *kMirrorName = "quorva-text-mirror";
// Larger insertions (a paste of a whole file, a page loaded) take the text again instead.
constexpr int kLargestFollowed = 1 << 16;
} // namespace

TextMirror::TextMirror(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    setObjectName(QLatin1String(kMirrorName));
    connect(document, &QTextDocument::contentsChange, this, &TextMirror::changed);
}

TextMirror *TextMirror::of(QTextDocument *document)
{
    auto *mirror = document->findChild<QObject *>(QLatin1String(kMirrorName),
                                                  Qt::FindDirectChildrenOnly);
    if (mirror)
        return static_cast<TextMirror *>(mirror);
    return new TextMirror(document);
}

TextSnapshot TextMirror::snapshot()
{
    if (ByteIndex::of(m_document)->hasAlternates) {
        invalidate();
        return TextSnapshot(m_document);
    }
    if (m_valid && !applyWaiting())
        invalidate();
    if (!m_valid) {
        m_text = m_document->toRawText();
        m_length = m_text.size();
        m_valid = true;
    }
    TextSnapshot taken;
    taken.m_text = m_text;
    return taken;
}

void TextMirror::invalidate()
{
    m_valid = false;
    m_text = {};
    m_waiting.clear();
    m_waitingSize = 0;
}

bool TextMirror::applyWaiting()
{
    for (const Edit &edit : m_waiting)
        m_text.replace(edit.position, edit.removed, edit.inserted);
    m_waiting.clear();
    m_waitingSize = 0;
    return m_text.size() == m_document->characterCount() - 1;
}

void TextMirror::changed(int position, int removed, int added)
{
    if (!m_valid)
        return;
    // The counts an edit reports may cover the document's final block separator, which the text
    // does not hold: such a change, like a large one, is not followed.
    const int length = m_document->characterCount() - 1;
    if (position < 0 || removed < 0 || added < 0 || added > kLargestFollowed
        || position + removed > m_length || position + added > length) {
        invalidate();
        return;
    }
    QString inserted;
    if (added > 0) {
        QTextCursor cursor(m_document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
    }
    m_length += inserted.size() - removed;
    if (m_length != length) {
        invalidate();
        return;
    }
    m_waitingSize += inserted.size();
    m_waiting.push_back({position, removed, std::move(inserted)});
    // Made at once when nobody shares the text (no copy), or when so much waits that taking
    // the text again would cost no more.
    if (m_text.isDetached() || m_waitingSize > kLargestFollowed) {
        if (!applyWaiting())
            invalidate();
    }
}

} // namespace platform

namespace platform::doctext {

std::string encodeRange(const QTextDocument *document, int from, int to)
{
    return TextSnapshot(document, from, to).encode();
}

std::string encodeDocument(const QTextDocument *document)
{
    return encodeRange(document, 0, document->characterCount() - 1);
}

} // namespace platform::doctext
