#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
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

private:
    friend class TextMirror;

    struct Alternate
    {
        int position;
        std::uint16_t code;
    };
    QString m_text;
    std::vector<Alternate> m_alternates; // by position
};

// A document's text kept as it changes, so that the snapshot of a large page costs as much as the
// edits since the last one, not a copy of the whole text: the snapshot shares the text kept. While
// a snapshot still shares it (the journal has not encoded it yet), edits wait in a list and are
// made at the next snapshot, so that a key typed meanwhile does not copy the whole text. A
// document with duplicate codes is copied whole each time. On the document's thread.
class TextMirror : public QObject
{
public:
    // The document's mirror, made when first asked for; it goes with the document.
    static TextMirror *of(QTextDocument *document);

    // What TextSnapshot(document) takes.
    TextSnapshot snapshot();

private:
    explicit TextMirror(QTextDocument *document);
    void changed(int position, int removed, int added);

    struct Edit
    {
        int position;
        int removed;
        QString inserted;
    };
    // Makes the edits waiting; false when they do not lead to the document's text.
    bool applyWaiting();
    void invalidate();

    QTextDocument *m_document;
    QString m_text;
    bool m_valid = false; // m_text is the document's text; else taken again at the next snapshot
    std::vector<Edit> m_waiting; // edits not yet made in m_text, which a snapshot shares
    qsizetype m_length = 0;      // m_text's length once they are made
    qsizetype m_waitingSize = 0; // characters the waiting edits insert
};

} // namespace platform

namespace platform::doctext {

// Characters [from, to) of `document` as CP932, duplicate codes with their original bytes.
std::string encodeRange(const QTextDocument *document, int from, int to);
std::string encodeDocument(const QTextDocument *document);

} // namespace platform::doctext
