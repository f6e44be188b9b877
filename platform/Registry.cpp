/*
 * Keeps registry-style settings in one REGEDIT4 text file and gives key-by-key access to them.
 * RegistryData::parse looks only at section lines and records byte ranges for each key. A key's
 * value lines are parsed the first time find or create reaches it, and serialize copies keys never
 * reached back as they were. RegistryStore reads the file, replaces it and stamps it. TRegistry
 * reloads whenever the file's stamp changes, replays its unwritten changes on top, and writes
 * everything in one save on CloseKey, DeleteKey or destruction.
 */
#include "platform/Registry.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";

// A CP932 lead byte: the byte after it is the second half of the same character, whatever its
// value.
bool isLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// ASCII letters folded to lower case; the trail byte of a double-byte character is left alone,
// so two different kana never compare equal. `trail` carries the state from byte to byte.
unsigned char foldByte(char c, bool &trail)
{
    const auto byte = static_cast<unsigned char>(c);
    // A trail byte may lie in 'A'..'Z'. Passing it unchanged keeps 0x83 0x41 and 0x83 0x61 apart.
    if (trail) {
        trail = false;
        return byte;
    }
    if (isLead(byte)) {
        trail = true;
        return byte;
    }
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// -1, 0 or 1 as the first `length` bytes of a compare below, equal to, or above those of b.
int compareFolded(std::string_view a, std::string_view b, std::size_t length)
{
    // Each side keeps its own trail state, so equal lead bytes keep both sides in step. Callers
    // bound `length` by both sizes.
    bool trailA = false;
    bool trailB = false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char x = foldByte(a[i], trailA);
        const unsigned char y = foldByte(b[i], trailB);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Same length and no folded byte differs, so "Software" and "SOFTWARE" match.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareFolded(a, b, a.size()) == 0;
}

// True when `name` begins with `prefix`, ignoring case as names are compared.
bool startsWithName(std::string_view name, std::string_view prefix)
{
    return name.size() >= prefix.size() && compareFolded(name, prefix, prefix.size()) == 0;
}

// Any value other than CurrentUser names HKEY_CLASSES_ROOT.
std::string_view hiveName(Hive hive)
{
    return hive == Hive::CurrentUser ? kCurrentUser : kClassesRoot;
}

// "\a\\b\" -> "a\b": leading, trailing and doubled separators carry no meaning.
std::string normalizePath(std::string_view path)
{
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i;
        // A lead byte takes its trail byte with it, so a trail byte equal to '\\' never splits a
        // name. A lead byte in the last position stands alone.
        while (j < path.size() && path[j] != '\\') {
            if (isLead(static_cast<unsigned char>(path[j])) && j + 1 < path.size())
                ++j;
            ++j;
        }
        if (j > i) {
            if (!out.empty())
                out += '\\';
            // Empty runs from leading, trailing or doubled separators are skipped, and kept runs
            // are joined by exactly one '\\'.
            out.append(path.substr(i, std::min(j, path.size()) - i));
        }
        i = j + 1;
    }
    return out;
}

// The map key: the hive's own spelling, then the normalized path. "\Software\\x\" under
// CurrentUser gives "HKEY_CURRENT_USER\Software\x", and an empty path gives the hive name alone.
std::string fullName(Hive hive, const std::string &path)
{
    const std::string rel = normalizePath(path);
    std::string full(hiveName(hive));
    if (!rel.empty())
        full += '\\' + rel;
    return full;
}

QString toText(const std::string &cp932)
{
    return toQt(cp932);
}

// A quoted REGEDIT4 string. Line breaks are escaped too, so no value can break the line
// structure of the file.
void appendQuoted(QByteArray &out, QStringView text)
{
    out += '"';
    qsizetype plain = 0; // start of the run of characters written as they are
    // Writes the pending plain run as UTF-8. For a"b the loop flushes "a" and adds \" and the
    // final flush adds "b".
    const auto flush = [&](qsizetype end) { out += text.mid(plain, end - plain).toUtf8(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char *escape = nullptr;
        switch (text[i].unicode()) {
        case '\\':
            escape = "\\\\";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        default:
            // Any other character stays in the plain run and is written later in one piece.
            continue;
        }
        flush(i);
        out += escape;
        plain = i + 1;
    }
    flush(text.size());
    out += '"';
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<QString> readQuoted(const QString &text, qsizetype &pos)
{
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    QString value;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'"') {
            pos = i + 1;
            return value;
        }
        // A backslash in the last position has no escape to read. It is kept as text, and the
        // missing quote then fails the read.
        if (ch == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next == u'\\' || next == u'"')
                value += next;
            else if (next == u'n')
                value += u'\n';
            else if (next == u'r')
                value += u'\r';
            else {
                // An unknown escape keeps both characters, so \t reads as a backslash followed by
                // t.
                value += ch;
                value += next;
            }
            continue;
        }
        value += ch;
    }
    return std::nullopt; // no closing quote
}

std::optional<std::int32_t> readDword(QStringView digits)
{
    digits = digits.trimmed();
    // At most eight hex digits fit in 32 bits. Longer text is refused, not cut.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    for (const QChar ch : digits) { // toUInt accepts a sign or "0x"; the format does not
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1())) || ch.unicode() > 0x7F)
            return std::nullopt;
    }
    // The 32 bits are kept signed: ffffffff reads as -1, and serialize writes -1 back as ffffffff.
    return static_cast<std::int32_t>(value);
}

// Parses `"name"=value` or `@=value`; nothing when the line cannot be read whole.
std::optional<std::pair<std::string, RegistryData::Value>> readValueLine(const QString &line)
{
    qsizetype pos = 0;
    std::string name;
    // `@` names the default value, stored under the empty name.
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        auto quoted = readQuoted(line, pos);
        if (!quoted)
            return std::nullopt;
        name = fromQt(*quoted);
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    if (pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    ++pos;
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    const QStringView rest = QStringView(line).mid(pos);
    if (rest.startsWith(u'"')) {
        auto value = readQuoted(line, pos);
        // Anything but blanks after the closing quote makes the line unreadable, and it is
        // dropped.
        if (!value || !QStringView(line).mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return std::make_pair(name, RegistryData::Value(*value));
    }
    // The prefix matches in any letter case, and the digits start after its six characters.
    if (rest.startsWith(u"dword:", Qt::CaseInsensitive)) {
        auto value = readDword(rest.mid(6));
        if (!value)
            return std::nullopt;
        return std::make_pair(name, RegistryData::Value(*value));
    }
    return std::nullopt; // binary, expandable and deletion entries are not kept
}

// The key named by a section line, or nothing for a damaged or foreign one.
std::optional<std::pair<Hive, std::string>> readSection(const QString &line)
{
    // The last ']' closes the name, so the name itself may hold ']'. Text after it other than
    // blanks rejects the line.
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0 || !line.mid(close + 1).trimmed().isEmpty())
        return std::nullopt;
    const std::string name = fromQt(QStringView(line).mid(1, close - 1));
    for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
        const std::string_view root = hiveName(hive);
        // The root matches in any letter case and must end the name or be followed by '\\'.
        // "[HKEY_CURRENT_USERX]" is refused, while "[hkey_current_user\a]" gives CurrentUser and
        // "\a".
        if (name.size() >= root.size() && sameName(name.substr(0, root.size()), root)
            && (name.size() == root.size() || name[root.size()] == '\\'))
            return std::make_pair(hive, name.substr(root.size()));
    }
    return std::nullopt;
}

enum class LineKind { Blank, Section, Other };

// What a line is once trimmed as the parser trims it, told from its first bytes: only a line that
// begins with a character beyond ASCII needs its text to tell.
LineKind lineKind(const char *line, qsizetype length)
{
    // ASCII blanks are skipped byte by byte and the first other byte decides, so most lines never
    // become a QString.
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
            continue;
        if (byte == '[')
            return LineKind::Section;
        if (byte < 0x80)
            return LineKind::Other;
        // A non-ASCII first byte may begin whitespace that QString::trimmed removes, so the line
        // is decoded and trimmed the way read() trims it.
        const QString text = QString::fromUtf8(line, length).trimmed();
        return text.isEmpty()          ? LineKind::Blank
               : text.startsWith(u'[') ? LineKind::Section
                                       : LineKind::Other;
    }
    return LineKind::Blank;
}

// Calls `visit(offset, length)` for each line of text[begin, end), its "\n" included.
template<typename Visit>
void forEachLine(const QByteArray &text, qsizetype begin, qsizetype end, Visit visit)
{
    const char *const bytes = text.constData();
    while (begin < end) {
        const void *newline = std::memchr(bytes + begin, '\n', std::size_t(end - begin));
        // A last line without a newline ends at `end`.
        const qsizetype next = newline ? static_cast<const char *>(newline) - bytes + 1 : end;
        visit(begin, next - begin);
        begin = next;
    }
}

} // namespace

RegistryData RegistryData::parse(const QByteArray &text)
{
    RegistryData data;
    // The ranges in unread point into this copy, which serialize also reads.
    data.m_text = text;
    const char *const bytes = text.constData();
    Stored *current = nullptr; // nothing: the header, or a section that could not be read
    qsizetype partBegin = 0;   // the current section's lines, up to the last that is not blank
    qsizetype partEnd = 0;
    // Blank lines after a section's last other line are left out, so blank runs between sections
    // are not copied.
    const auto endPart = [&] {
        if (current && partEnd > partBegin)
            current->unread.emplace_back(partBegin, partEnd - partBegin);
    };
    // A UTF-8 byte order mark is skipped so that a first line beginning with '[' is still seen as
    // a section.
    const qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    forEachLine(text, start, text.size(), [&](qsizetype offset, qsizetype length) {
        switch (lineKind(bytes + offset, length)) {
        case LineKind::Blank:
            break;
        case LineKind::Other:
            // Comments and value lines both extend the range. They are told apart only when the
            // key is read.
            partEnd = offset + length;
            break;
        case LineKind::Section: {
            endPart();
            const auto section = readSection(QString::fromUtf8(bytes + offset, length).trimmed());
            // A section already seen adds another range to the same entry, which keeps its first
            // spelling. An unreadable section sets current to null, so its lines are dropped.
            current = section ? &data.m_keys.try_emplace(fullName(section->first, section->second))
                                     .first->second
                              : nullptr;
            // The range starts after the section line, so a section with no lines adds nothing.
            partBegin = partEnd = offset + length;
            break;
        }
        }
    });
    endPart();
    return data;
}

RegistryData::Key &RegistryData::read(Stored &stored)
{
    // Ranges are read in text order, so the later line wins for a repeated name.
    for (const auto &[begin, length] : stored.unread) {
        forEachLine(m_text, begin, begin + length, [&](qsizetype offset, qsizetype size) {
            const QString line = QString::fromUtf8(m_text.constData() + offset, size).trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                return;
            // A name given twice keeps its first spelling and its last value.
            if (auto value = readValueLine(line))
                stored.key.values.insert_or_assign(std::move(value->first),
                                                   std::move(value->second));
        });
    }
    // Once the ranges are emptied, serialize writes the key's values, and comments under the key
    // are not written again.
    stored.unread.clear();
    return stored.key;
}

QByteArray RegistryData::serialize() const
{
    // Lines before the first section are not kept, and the header is written anew.
    QByteArray out = "REGEDIT4\n\n";
    for (const auto &[name, stored] : m_keys) {
        out += '[' + toText(name).toUtf8() + "]\n";
        // Only a key that find and create never reached still has ranges. Since read empties them,
        // each key writes either its old lines or its values.
        for (const auto &[begin, length] : stored.unread) {
            out.append(m_text.constData() + begin, length);
            if (!out.endsWith('\n'))
                out += '\n'; // a last line the text did not end
        }
        for (const auto &[valueName, value] : stored.key.values) {
            if (valueName.empty())
                out += '@';
            else
                appendQuoted(out, toText(valueName));
            out += '=';
            // A number is written as eight lower-case hex digits of its 32 bits, so 10 gives
            // dword:0000000a.
            if (const auto *number = std::get_if<std::int32_t>(&value))
                out += "dword:"
                       + QByteArray::number(static_cast<std::uint32_t>(*number), 16)
                             .rightJustified(8, '0');
            else
                appendQuoted(out, std::get<QString>(value));
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

RegistryData::Key *RegistryData::find(Hive hive, const std::string &path)
{
    const auto it = m_keys.find(fullName(hive, path));
    return it == m_keys.end() ? nullptr : &read(it->second);
}

RegistryData::Key &RegistryData::create(Hive hive, const std::string &path)
{
    // try_emplace keeps an existing entry and its spelling. A new entry starts with no values.
    return read(m_keys.try_emplace(fullName(hive, path)).first->second);
}

bool RegistryData::remove(Hive hive, const std::string &path)
{
    if (normalizePath(path).empty())
        return false; // a hive itself cannot be deleted
    const std::string wanted = fullName(hive, path);
    bool removed = m_keys.erase(wanted) > 0;
    // The subkeys follow each other in the order of names.
    const std::string below = wanted + '\\';
    // Names are ordered by folded bytes, so every name beginning with "...\a\" lies in one run
    // from lower_bound. Removing "a" takes "a\b" and "a\b\c" and stops before "ab", because '\\'
    // sorts below 'b'.
    for (auto it = m_keys.lower_bound(below);
         it != m_keys.end() && startsWithName(it->first, below);) {
        it = m_keys.erase(it);
        removed = true;
    }
    return removed;
}

bool RegistryData::exists(Hive hive, const std::string &path) const
{
    // The path names the hive itself, which always exists.
    if (normalizePath(path).empty())
        return true;
    const std::string wanted = fullName(hive, path);
    if (m_keys.contains(wanted))
        return true;
    // A key that only has subkeys exists too.
    const std::string below = wanted + '\\';
    const auto it = m_keys.lower_bound(below);
    // As in remove, the first name at or after "path\" tells whether any subkey exists.
    return it != m_keys.end() && startsWithName(it->first, below);
}

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const
{
    const int order = compareFolded(a, b, std::min(a.size(), b.size()));
    // When the names are equal up to the shorter length, the shorter sorts first. So "abc"
    // precedes "abcd", and "ABC" equals "abc".
    return order != 0 ? order < 0 : a.size() < b.size();
}

QString RegistryStore::defaultFilePath()
{
    return folders::configDir().toQt() + "registry.reg";
}

RegistryStore::RegistryStore(QString filePath)
    : m_filePath(std::move(filePath))
{}

RegistryData RegistryStore::load() const
{
    // Settings are a few kilobytes; a FIFO or a runaway file is no settings file.
    std::string bytes;
    // Any nonzero result from readContent gives an empty store rather than an error.
    if (files::readContent(FilePath::fromQt(m_filePath), bytes, std::size_t(16) << 20))
        return {};
    return RegistryData::parse(QByteArray::fromStdString(bytes));
}

void RegistryStore::save(const RegistryData &data)
{
    // Each failure throws an Error holding the file's path and the system's text for `error`.
    const auto fail = [this](int error) {
        throw Error(fromQt(QStringLiteral("設定ファイル %1 に書き込めません。\n").arg(m_filePath))
                    + systemErrorText(error));
    };
    const FilePath file = FilePath::fromQt(m_filePath);
    if (const int error = files::makeFolders(file.folder()))
        fail(error);
    const QByteArray bytes = data.serialize();
    const std::string_view content(bytes.constData(), std::size_t(bytes.size()));
    // A store that already holds these bytes is left as it is: replacing it would only make the
    // close wait for the disk.
    std::string current;
    // Only a successful read that matches byte for byte skips the write. A failed read falls
    // through to the replace.
    if (!files::readContent(file, current, std::size_t(16) << 20) && current == content)
        return;
    if (const auto failure = files::replaceContent(file, content))
        fail(failure->error);
}

std::optional<RegistryStore::Stamp> RegistryStore::stamp() const
{
    struct stat st
    {};
    // A file that cannot be stat'ed gives no stamp. Because stamps compare as optionals, a file
    // appearing or disappearing also counts as a change.
    if (::stat(QFile::encodeName(m_filePath).constData(), &st) != 0)
        return std::nullopt;
    return Stamp{std::uint64_t(st.st_dev),
                 std::uint64_t(st.st_ino),
                 std::uint64_t(st.st_size),
                 std::int64_t(st.st_mtim.tv_sec),
                 std::int64_t(st.st_mtim.tv_nsec)};
}

TRegistry::TRegistry(Hive root, RegistryStore store)
    : m_root(root)
    , m_store(std::move(store))
{}

TRegistry::~TRegistry()
{
    // Errors from this last write are swallowed, since the destructor must not throw, and the
    // pending changes are then lost.
    try {
        flush();
    } catch (const Error &) {
    }
}

RegistryData &TRegistry::data()
{
    const std::optional<RegistryStore::Stamp> now = m_store.stamp();
    // Reloads on first use and whenever the stamp differs, so hand edits are seen. Pending changes
    // are then replayed so the reload does not hide them.
    if (!m_loaded || now != m_stamp) {
        m_data = m_store.load();
        m_stamp = now;
        m_loaded = true;
        for (const Change &change : m_unwritten)
            apply(change);
    }
    return m_data;
}

void TRegistry::apply(const Change &change)
{
    // create also remakes a key the file no longer holds. A Change without a value only creates
    // the key.
    auto &values = m_data.create(m_root, change.key).values;
    if (change.value)
        values.insert_or_assign(change.value->first, change.value->second);
}

void TRegistry::flush()
{
    // With nothing pending the file is left alone, even if it has changed on disk.
    if (m_unwritten.empty())
        return;
    RegistryData &current = data();
    // Cleared before the save. If the save throws, m_loaded stays false, so the next data()
    // reloads the file with nothing to replay.
    m_unwritten.clear();
    // Until the file is written the data holds more than the file; a failure drops the changes.
    m_loaded = false;
    m_store.save(current);
    // Takes the stamp of the file just written, so the next data() does not reload it.
    m_stamp = m_store.stamp();
    m_loaded = true;
}

bool TRegistry::OpenKey(const std::string &path, bool canCreate)
{
    // Creation is recorded as a Change so the key survives a reload before CloseKey writes it.
    if (!data().exists(m_root, path)) {
        if (!canCreate)
            return false;
        Change created{normalizePath(path), std::nullopt};
        apply(created);
        m_unwritten.push_back(std::move(created));
    }
    // The normalized path is kept, so later reads and writes name the key the way exists() does.
    m_currentKey = normalizePath(path);
    return true;
}

void TRegistry::CloseKey()
{
    // The key is closed even if the flush then throws.
    m_currentKey.reset();
    flush();
}

bool TRegistry::KeyExists(const std::string &path)
{
    return data().exists(m_root, path);
}

bool TRegistry::DeleteKey(const std::string &path)
{
    RegistryData &current = data();
    if (!current.remove(m_root, path))
        return false;
    // If the save throws, m_loaded stays false. The next data() then reloads the file, dropping
    // the deletion, while m_unwritten is kept and replayed.
    m_loaded = false;
    try {
        m_store.save(current);
    } catch (const Error &) {
        return false;
    }
    m_unwritten.clear(); // they went into the file with the deletion
    m_stamp = m_store.stamp();
    m_loaded = true;
    return true;
}

namespace {

const RegistryData::Value *findValue(RegistryData::Key *key, const std::string &name)
{
    // A key missing from the data, for example one removed by a hand edit, reads as having no
    // value.
    if (!key)
        return nullptr;
    const auto it = key->values.find(name);
    return it == key->values.end() ? nullptr : &it->second;
}

} // namespace

bool TRegistry::ValueExists(const std::string &name)
{
    if (!m_currentKey)
        return false;
    // Each read goes through data(), so it checks the file's stamp first.
    return findValue(data().find(m_root, *m_currentKey), name) != nullptr;
}

std::optional<std::int32_t> TRegistry::ReadInteger(const std::string &name)
{
    if (!m_currentKey)
        return std::nullopt;
    const RegistryData::Value *value = findValue(data().find(m_root, *m_currentKey), name);
    // A string under the name is not converted, so it reads as a failure.
    if (const auto *number = value ? std::get_if<std::int32_t>(value) : nullptr)
        return *number;
    return std::nullopt;
}

std::optional<std::string> TRegistry::ReadString(const std::string &name)
{
    if (!m_currentKey)
        return std::nullopt;
    const RegistryData::Value *value = findValue(data().find(m_root, *m_currentKey), name);
    // An absent value reads as empty text rather than a failure, but a number under the name does
    // fail.
    if (!value)
        return std::string();
    if (const auto *text = std::get_if<QString>(value))
        return fromQt(*text);
    return std::nullopt;
}

std::optional<FilePath> TRegistry::ReadPath(const std::string &name)
{
    if (!m_currentKey)
        return std::nullopt;
    const RegistryData::Value *value = findValue(data().find(m_root, *m_currentKey), name);
    // An absent value gives an empty FilePath, just as ReadString gives empty text.
    if (!value)
        return FilePath();
    if (const auto *text = std::get_if<QString>(value))
        return FilePath::fromQt(*text);
    return std::nullopt;
}

void TRegistry::write(RegistryData::Value value, const std::string &name)
{
    // The key is checked after data() has looked at the file. A key that existed on disk and was
    // removed there since OpenKey makes the write throw, while a key OpenKey created is replayed
    // and passes.
    if (!m_currentKey || !data().exists(m_root, *m_currentKey))
        throw Error(fromQt(QStringLiteral("設定値 %1 を書き込めません (キーが開かれていません)。")
                               .arg(toQt(name))));
    // Applied now and also recorded, so a reload before CloseKey replays it.
    Change written{*m_currentKey, std::make_pair(name, std::move(value))};
    apply(written);
    m_unwritten.push_back(std::move(written));
}

void TRegistry::WriteInteger(const std::string &name, std::int32_t value)
{
    write(value, name);
}

void TRegistry::WriteString(const std::string &name, const std::string &value)
{
    // The CP932 text becomes a QString, the form in which the file keeps strings.
    write(toQt(value), name);
}

void TRegistry::WritePath(const std::string &name, const FilePath &value)
{
    write(value.toQt(), name);
}

} // namespace platform
