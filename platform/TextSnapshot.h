#pragma once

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
    struct Alternate
    {
        int position;
        std::uint16_t code;
    };
    QString m_text;
    std::vector<Alternate> m_alternates; // by position
};

} // namespace platform
