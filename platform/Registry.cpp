#include "platform/Registry.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";

bool isLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// ASCII letters folded to lower case; the trail byte of a double-byte character is left alone,
// so two different kana never compare equal.
std::string fold(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isLead(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && fold(a) == fold(b);
}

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
        while (j < path.size() && path[j] != '\\') {
            if (isLead(static_cast<unsigned char>(path[j])) && j + 1 < path.size())
                ++j;
            ++j;
        }
        if (j > i) {
            if (!out.empty())
                out += '\\';
            out.append(path.substr(i, std::min(j, path.size()) - i));
        }
        i = j + 1;
    }
    return out;
}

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
void appendQuoted(QByteArray &out, const std::string &cp932)
{
    out += '"';
    for (const QChar ch : toText(cp932)) {
        switch (ch.unicode()) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += QString(ch).toUtf8();
        }
    }
    out += '"';
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> readQuoted(const QString &text, qsizetype &pos)
{
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    QString value;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'"') {
            pos = i + 1;
            return fromQt(value);
        }
        if (ch == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next == u'\\' || next == u'"')
                value += next;
            else if (next == u'n')
                value += u'\n';
            else if (next == u'r')
                value += u'\r';
            else {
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
    return static_cast<std::int32_t>(value);
}

// Parses `"name"=value` or `@=value`; nothing when the line cannot be read whole.
std::optional<std::pair<std::string, RegistryData::Value>> readValueLine(const QString &line)
{
    qsizetype pos = 0;
    std::string name;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        auto quoted = readQuoted(line, pos);
        if (!quoted)
            return std::nullopt;
        name = *quoted;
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
        if (!value || !QStringView(line).mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return std::make_pair(name, RegistryData::Value(*value));
    }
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
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0 || !line.mid(close + 1).trimmed().isEmpty())
        return std::nullopt;
    const std::string name = fromQt(QStringView(line).mid(1, close - 1));
    for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
        const std::string_view root = hiveName(hive);
        if (name.size() >= root.size() && sameName(name.substr(0, root.size()), root)
            && (name.size() == root.size() || name[root.size()] == '\\'))
            return std::make_pair(hive, name.substr(root.size()));
    }
    return std::nullopt;
}

} // namespace

RegistryData RegistryData::parse(const QByteArray &text)
{
    RegistryData data;
    Key *current = nullptr;
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const auto section = readSection(line);
            current = section ? &data.create(section->first, section->second) : nullptr;
            continue;
        }
        if (!current)
            continue; // the header line, or values of a section that could not be read
        if (auto value = readValueLine(line)) {
            auto &values = current->values;
            auto it = std::find_if(values.begin(), values.end(), [&](const auto &entry) {
                return sameName(entry.first, value->first);
            });
            if (it != values.end())
                it->second = value->second;
            else
                values.emplace(value->first, value->second);
        }
    }
    return data;
}

QByteArray RegistryData::serialize() const
{
    QByteArray out = "REGEDIT4\n\n";
    for (const auto &[name, key] : m_keys) {
        out += '[' + toText(name).toUtf8() + "]\n";
        for (const auto &[valueName, value] : key.values) {
            if (valueName.empty())
                out += '@';
            else
                appendQuoted(out, valueName);
            out += '=';
            if (const auto *number = std::get_if<std::int32_t>(&value))
                out += "dword:"
                       + QByteArray::number(static_cast<std::uint32_t>(*number), 16)
                             .rightJustified(8, '0');
            else
                appendQuoted(out, std::get<std::string>(value));
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

RegistryData::Key *RegistryData::find(Hive hive, const std::string &path)
{
    const std::string wanted = fold(fullName(hive, path));
    for (auto &[name, key] : m_keys) {
        if (fold(name) == wanted)
            return &key;
    }
    return nullptr;
}

RegistryData::Key &RegistryData::create(Hive hive, const std::string &path)
{
    if (Key *key = find(hive, path))
        return *key;
    return m_keys[fullName(hive, path)];
}

bool RegistryData::remove(Hive hive, const std::string &path)
{
    if (normalizePath(path).empty())
        return false; // a hive itself cannot be deleted
    const std::string wanted = fold(fullName(hive, path));
    const std::string below = wanted + '\\';
    bool removed = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        const std::string name = fold(it->first);
        if (name == wanted || name.starts_with(below)) {
            it = m_keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool RegistryData::exists(Hive hive, const std::string &path) const
{
    const std::string wanted = fold(fullName(hive, path));
    const std::string below = wanted + '\\';
    if (normalizePath(path).empty())
        return true;
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const auto &entry) {
        const std::string name = fold(entry.first);
        return name == wanted || name.starts_with(below);
    });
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
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return RegistryData::parse(file.readAll());
}

void RegistryStore::save(const RegistryData &data)
{
    const auto fail = [this](const QString &reason) {
        throw Error(fromQt(QStringLiteral("設定ファイル %1 に書き込めません。\n%2")
                               .arg(QDir::toNativeSeparators(m_filePath), reason)));
    };
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("フォルダ %1 を作成できません。").arg(folder));
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    const QByteArray bytes = data.serialize();
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}

TRegistry::TRegistry(Hive root, RegistryStore store)
    : m_root(root)
    , m_store(std::move(store))
{}

bool TRegistry::OpenKey(const std::string &path, bool canCreate)
{
    RegistryData data = m_store.load();
    if (!data.exists(m_root, path)) {
        if (!canCreate)
            return false;
        data.create(m_root, path);
        try {
            m_store.save(data);
        } catch (const Error &) {
            return false;
        }
    }
    m_currentKey = normalizePath(path);
    return true;
}

void TRegistry::CloseKey()
{
    m_currentKey.reset();
}

bool TRegistry::KeyExists(const std::string &path)
{
    return m_store.load().exists(m_root, path);
}

bool TRegistry::DeleteKey(const std::string &path)
{
    RegistryData data = m_store.load();
    if (!data.remove(m_root, path))
        return false;
    try {
        m_store.save(data);
    } catch (const Error &) {
        return false;
    }
    return true;
}

namespace {

const RegistryData::Value *findValue(RegistryData::Key *key, const std::string &name)
{
    if (!key)
        return nullptr;
    for (const auto &[valueName, value] : key->values) {
        if (sameName(valueName, name))
            return &value;
    }
    return nullptr;
}

} // namespace

bool TRegistry::ValueExists(const std::string &name)
{
    if (!m_currentKey)
        return false;
    RegistryData data = m_store.load();
    return findValue(data.find(m_root, *m_currentKey), name) != nullptr;
}

std::optional<std::int32_t> TRegistry::ReadInteger(const std::string &name)
{
    if (!m_currentKey)
        return std::nullopt;
    RegistryData data = m_store.load();
    const RegistryData::Value *value = findValue(data.find(m_root, *m_currentKey), name);
    if (const auto *number = value ? std::get_if<std::int32_t>(value) : nullptr)
        return *number;
    return std::nullopt;
}

std::optional<std::string> TRegistry::ReadString(const std::string &name)
{
    if (!m_currentKey)
        return std::nullopt;
    RegistryData data = m_store.load();
    const RegistryData::Value *value = findValue(data.find(m_root, *m_currentKey), name);
    if (!value)
        return std::string();
    if (const auto *text = std::get_if<std::string>(value))
        return *text;
    return std::nullopt;
}

namespace {

void writeValue(Hive root,
                RegistryStore &store,
                const std::optional<std::string> &currentKey,
                const std::string &name,
                RegistryData::Value value)
{
    RegistryData data = store.load();
    if (!currentKey || !data.exists(root, *currentKey))
        throw Error(fromQt(QStringLiteral("設定値 %1 を書き込めません (キーが開かれていません)。")
                               .arg(toQt(name))));
    auto &values = data.create(root, *currentKey).values;
    auto it = std::find_if(values.begin(), values.end(), [&](const auto &entry) {
        return sameName(entry.first, name);
    });
    if (it != values.end())
        it->second = std::move(value);
    else
        values.emplace(name, std::move(value));
    store.save(data);
}

} // namespace

void TRegistry::WriteInteger(const std::string &name, std::int32_t value)
{
    writeValue(m_root, m_store, m_currentKey, name, value);
}

void TRegistry::WriteString(const std::string &name, const std::string &value)
{
    writeValue(m_root, m_store, m_currentKey, name, value);
}

} // namespace platform
