#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTextDocument;

namespace platform {

// A source editor document's text taken in one copy, to be turned into CP932 on any thread. A
// QTextDocument may only be read on the thread it belongs to, and encoding a large page takes
// far longer than copying its characters; so the copy is made there and the encoding elsewhere.
class TextSnapshot
{
public:
    TextSnapshot() = default;
    // Characters [from, to) of a document made by SourceRichEd::newDocument; the whole text
    // without `from` and `to`. On the document's thread.
    explicit TextSnapshot(const QTextDocument *document);
    TextSnapshot(const QTextDocument *document, int from, int to);

    // The bytes SourceRichEd::text() gives for the text taken, with the original bytes of
    // duplicate codes and undecodable bytes. On any thread.
    std::string encode() const;

    // Whether the two share one copy of a text (for tests of what the mirror copies).
    bool sharesTextWith(const TextSnapshot &other) const
    {
        return m_text.constData() == other.m_text.constData();
    }

private:
    friend class TextMirror;

    struct Alternate
    {
        int position;
        std::uint16_t code;
    };
    // An edit of the text in the document's positions as they were when it was made.
    struct Edit
    {
        int position;
        int removed;
        QString inserted;
    };
    struct Made;
    // The text with the edits made; handed to the mirror too.
    QString madeText() const;

    // The text taken: m_text with m_edits made in order. A mirror's snapshot shares the mirror's
    // text and leaves the edits to whoever encodes it, which hands the text it made back.
    QString m_text;
    std::vector<Edit> m_edits;
    std::shared_ptr<Made> m_made;        // where the made text goes; none outside a mirror
    std::uint64_t m_base = 0;            // which of the mirror's texts m_text is
    std::vector<Alternate> m_alternates; // by position
};

// A document's text kept as it changes, so that a snapshot of a large page costs the window's
// thread as much as the edits since the last one, never a copy of the whole text: the mirror keeps
// a text and the list of edits since it, and a snapshot shares both. Whoever encodes a snapshot
// (the journal's writer, on its own thread) makes the edits in a copy of its own and hands that
// text back; the mirror takes it in place of its own at the next event on its thread, or at the
// next snapshot, whichever comes first. A document with duplicate codes is copied whole each
// time. On the document's thread, but for the handing back.
class TextMirror : public QObject
{
public:
    ~TextMirror() override;

    // The document's mirror, made when first asked for; it goes with the document.
    static TextMirror *of(QTextDocument *document);

    // What TextSnapshot(document) takes.
    TextSnapshot snapshot();

    // The edits waiting to be made in the text kept (for tests of how it is shared).
    std::size_t editsWaiting() const { return m_edits.size(); }

private:
    friend class TextSnapshot;
    explicit TextMirror(QTextDocument *document);
    void changed(int position, int removed, int added);
    // Takes the text an encoded snapshot made, when it still follows from the text kept.
    void adoptMade();
    void invalidate();

    using Edit = TextSnapshot::Edit;
    QTextDocument *m_document;
    QString m_text;
    bool m_valid = false;      // m_text and m_edits give the document's text; else taken again
    std::vector<Edit> m_edits; // made after m_text, in order
    std::size_t m_sealed = 0;  // the first edits, which a snapshot shares and no later key extends
    qsizetype m_length = 0;    // the text's length once the edits are made
    qsizetype m_editsSize = 0; // characters the edits insert
    std::uint64_t m_base = 0;  // changes whenever m_text does
    std::shared_ptr<TextSnapshot::Made> m_made;
};

} // namespace platform

namespace platform::doctext {

// Characters [from, to) of `document` as CP932, duplicate codes with their original bytes.
std::string encodeRange(const QTextDocument *document, int from, int to);
std::string encodeDocument(const QTextDocument *document);

} // namespace platform::doctext
