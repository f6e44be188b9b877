#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace platform {

// A file's or folder's name as the file system holds it: its own bytes, whatever characters they
// spell (a name may hold characters CP932 cannot, blanks, quotes, line breaks, a leading "-").
// A name never passes through CP932 on its way from a dialog or an argument to the file it
// names; it becomes CP932 text only to be put into one of the system's messages (toText).
// Folders are written with a final "/".
class FilePath
{
public:
    FilePath() = default;

    static FilePath fromNative(std::string_view bytes);
    // A name as Qt gives it (a dialog's answer): characters in the locale's encoding (UTF-8),
    // escape code points for bytes that are not valid UTF-8. The inverse of toQt().
    static FilePath fromQt(QStringView name);
    // A name written as CP932 text (a hand-written or older History line, a message).
    static FilePath fromText(std::string_view cp932);

    const std::string &native() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.empty(); }
    // For widgets and Qt's file services: every character as it is.
    QString toQt() const;
    // The name as the user reads it (captions, status texts, messages): every character as it
    // is, a byte that is not part of UTF-8 as "\xE9", as file managers show it.
    QString toDisplay() const;
    // For the system's CP932 messages: toDisplay(), where a character CP932 cannot hold shows as
    // "?".
    std::string toText() const;
    // True when toText() holds the name without loss (fromText(toText()) gives it back).
    bool isText() const;
    // True when the name is UTF-8 throughout, as programs that take names as characters (javac)
    // need it.
    bool isUtf8() const;

    // The text after the last "/".
    FilePath fileName() const;
    // Up to and including the last "/"; empty when there is none.
    FilePath folder() const;
    // From the last "." of the file name on (".java"); empty when there is none.
    std::string extension() const;
    FilePath withExtension(std::string_view extension) const;
    // `name` (native bytes) after this folder, with one "/" between them.
    FilePath operator/(std::string_view name) const;
    // The name with `suffix` (native bytes) appended as it is.
    FilePath operator+(std::string_view suffix) const;

    bool isAbsolute() const { return !m_bytes.empty() && m_bytes.front() == '/'; }
    // Made absolute against the current folder; "." and ".." stay as they are. An empty name
    // stays empty.
    FilePath absolute() const;

    bool operator==(const FilePath &) const = default;

private:
    explicit FilePath(std::string bytes)
        : m_bytes(std::move(bytes))
    {}

    std::string m_bytes;
};

// The same file for a user who does not mind letter case: equal names, or names that differ only
// in letter case.
bool sameFileIgnoringCase(const FilePath &a, const FilePath &b);

} // namespace platform
