/*
 * Moves a name between three forms: the file system's bytes, kept unchanged, Qt's string, and
 * CP932 text for messages. The CP932 text is taken from the display form, so isText and isUtf8
 * test whether converting back gives the same bytes. Splitting names into folder, file name and
 * extension is done by the paths helpers, and absolute() uses the current folder.
 */
#include "platform/FilePath.h"

#include "platform/Cp932.h"
#include "platform/PathText.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

FilePath FilePath::fromNative(std::string_view bytes)
{
    return FilePath(std::string(bytes));
}

FilePath FilePath::fromQt(QStringView name)
{
    return FilePath(cp932::encodeLocal(name));
}

FilePath FilePath::fromText(std::string_view cp932)
{
    return FilePath(cp932::toLocal(cp932));
}

QString FilePath::toQt() const
{
    return cp932::decodeLocal(m_bytes);
}

QString FilePath::toDisplay() const
{
    return cp932::showEscapes(toQt());
}

std::string FilePath::toText() const
{
    return cp932::fromUnicode(toDisplay());
}

bool FilePath::isText() const
{
    // A character that became "?" or a byte shown as an escape makes the bytes differ, so the
    // result is false.
    return cp932::toLocal(toText()) == m_bytes;
}

bool FilePath::isUtf8() const
{
    // Only a name with no byte that needed a "\x.." escape gives back its own bytes.
    return cp932::encodeLocal(toDisplay()) == m_bytes;
}

FilePath FilePath::fileName() const
{
    return FilePath(paths::extractFileName(m_bytes));
}

FilePath FilePath::folder() const
{
    return FilePath(paths::extractFilePath(m_bytes));
}

std::string FilePath::extension() const
{
    return paths::extractFileExt(m_bytes);
}

FilePath FilePath::withExtension(std::string_view extension) const
{
    return FilePath(paths::changeFileExt(m_bytes, extension));
}

FilePath FilePath::operator/(std::string_view name) const
{
    std::string bytes = m_bytes;
    // "src" / "a.java" and "src/" / "a.java" both give "src/a.java"; an empty folder gives the
    // name alone.
    if (!bytes.empty() && bytes.back() != '/')
        bytes.push_back('/');
    bytes.append(name);
    return FilePath(std::move(bytes));
}

FilePath FilePath::operator+(std::string_view suffix) const
{
    return FilePath(m_bytes + std::string(suffix));
}

FilePath FilePath::absolute() const
{
    if (m_bytes.empty() || isAbsolute())
        return *this;
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer is doubled from 4096
    // bytes until the path fits.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return *this; // no current folder to resolve against
        buffer.resize(buffer.size() * 2);
    }
    return FilePath(buffer.data()) / m_bytes;
}

bool sameFileIgnoringCase(const FilePath &a, const FilePath &b)
{
    // Equal bytes decide at once; otherwise the decoded names are compared without regard to case.
    return a == b || a.toQt().compare(b.toQt(), Qt::CaseInsensitive) == 0;
}

} // namespace platform
