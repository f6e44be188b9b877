#include "platform/TextSnapshot.h"

#include "platform/DocumentText.h"

#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <utility>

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

// The text a snapshot's edits made, handed from the thread that encoded it to the mirror's.
struct TextSnapshot::Made
{
    std::mutex lock;
    TextMirror *mirror = nullptr; // none once the mirror is gone
    std::uint64_t base = 0;       // the mirror's text it was made from
    std::size_t edits = 0;        // how many of the edits after that text it made
    QString text;                 // none once the mirror took it
};

QString TextSnapshot::madeText() const
{
    if (m_edits.empty())
        return m_text;
    qsizetype length = m_text.size();
    for (const Edit &edit : m_edits)
        length += edit.inserted.size() - edit.removed;
    QString text;
    text.reserve(std::max(length, m_text.size()));
    text.append(m_text);
    for (const Edit &edit : m_edits)
        text.replace(edit.position, edit.removed, edit.inserted);
    if (m_made) {
        const std::lock_guard<std::mutex> hold(m_made->lock);
        Made &made = *m_made;
        if (made.mirror
            && (m_base > made.base || (m_base == made.base && m_edits.size() > made.edits))) {
            made.base = m_base;
            made.edits = m_edits.size();
            made.text = text;
            // The mirror cannot go while the lock is held, and a call posted to it goes with it.
            TextMirror *mirror = made.mirror;
            QMetaObject::invokeMethod(
                mirror, [mirror] { mirror->adoptMade(); }, Qt::QueuedConnection);
        }
    }
    return text;
}

std::string TextSnapshot::encode() const
{
    if (m_alternates.empty())
        return encodeWithBreaks(madeText());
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
// Larger insertions (a paste of a whole file, a page loaded) take the text again instead, as do
// more edits than this without a snapshot encoded in between.
constexpr int kLargestFollowed = 1 << 16;
constexpr std::size_t kMostEdits = 4096;
} // namespace

TextMirror::TextMirror(QTextDocument *document)
    : QObject(document)
    , m_document(document)
    , m_made(std::make_shared<TextSnapshot::Made>())
{
    setObjectName(QLatin1String(kMirrorName));
    m_made->mirror = this;
    connect(document, &QTextDocument::contentsChange, this, &TextMirror::changed);
}

TextMirror::~TextMirror()
{
    const std::lock_guard<std::mutex> hold(m_made->lock);
    m_made->mirror = nullptr;
    m_made->text = {};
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
    adoptMade();
    if (m_valid && m_length != m_document->characterCount() - 1)
        invalidate();
    if (!m_valid) {
        m_text = m_document->toRawText();
        m_length = m_text.size();
        m_valid = true;
    }
    m_sealed = m_edits.size();
    TextSnapshot taken;
    taken.m_text = m_text;
    taken.m_edits = m_edits;
    taken.m_made = m_made;
    taken.m_base = m_base;
    return taken;
}

void TextMirror::adoptMade()
{
    QString text;
    std::size_t edits = 0;
    {
        const std::lock_guard<std::mutex> hold(m_made->lock);
        if (m_made->base == m_base)
            edits = m_made->edits;
        text = std::move(m_made->text);
        m_made->text = {};
    }
    if (!m_valid || text.isNull() || edits == 0 || edits > m_sealed)
        return;
    QString old = std::exchange(m_text, std::move(text));
    // Giving a large page's memory back takes a millisecond or more: not on this thread.
    if (old.size() > kLargestFollowed)
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = QString(); });
    m_edits.erase(m_edits.begin(), m_edits.begin() + qsizetype(edits));
    m_sealed -= edits;
    m_editsSize = 0;
    for (const Edit &edit : m_edits)
        m_editsSize += edit.inserted.size();
    ++m_base;
}

void TextMirror::invalidate()
{
    m_valid = false;
    m_text = {};
    m_edits.clear();
    m_sealed = 0;
    m_editsSize = 0;
    ++m_base; // a text made from the one dropped is no longer wanted
    const std::lock_guard<std::mutex> hold(m_made->lock);
    m_made->text = {};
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
    m_editsSize += inserted.size();
    // Keys typed or erased one after another at the end of the last edit extend it, unless a
    // snapshot already has it.
    if (m_edits.size() > m_sealed) {
        Edit &last = m_edits.back();
        const int end = last.position + int(last.inserted.size());
        if (removed == 0 && position == end) {
            last.inserted += inserted;
            return;
        }
        if (inserted.isEmpty() && removed <= last.inserted.size() && position + removed == end) {
            last.inserted.chop(removed);
            m_editsSize -= removed;
            return;
        }
    }
    m_edits.push_back({position, removed, std::move(inserted)});
    if (m_editsSize > kLargestFollowed || m_edits.size() > kMostEdits)
        invalidate();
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
