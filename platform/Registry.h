#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The typed registry store: one REGEDIT4 text file holding both hives.
namespace platform {

enum class Hive { CurrentUser, ClassesRoot };

// Everything the store file holds. Values are typed; names and strings are CP932.
class RegistryData
{
public:
    using Value = std::variant<std::int32_t, std::string>;
    struct Key
    {
        std::map<std::string, Value> values; // "" is the key's default value
    };

    // Parses the REGEDIT4 text (UTF-8). Damaged lines are skipped: what can be read is read.
    static RegistryData parse(const QByteArray &text);
    QByteArray serialize() const;

    // Key paths are absolute under their hive, separated by "\", compared ignoring case.
    Key *find(Hive hive, const std::string &path);
    Key &create(Hive hive, const std::string &path);
    bool remove(Hive hive, const std::string &path); // the key and all its subkeys
    bool exists(Hive hive, const std::string &path) const;

private:
    std::map<std::string, Key> m_keys; // full name "HKEY_...\a\b" in the file's letter case
};

// Loads and writes the store file; the file is $XDG_CONFIG_HOME/quorva/registry.reg unless a
// test sets another.
class RegistryStore
{
public:
    static QString defaultFilePath();

    explicit RegistryStore(QString filePath = defaultFilePath());
    RegistryData load() const;           // a missing or unreadable file gives an empty store
    void save(const RegistryData &data); // atomic; throws Error when it cannot be written

    const QString &filePath() const { return m_filePath; }

private:
    QString m_filePath;
};

// Access to one key at a time, as the component library's registry class offers it.
// Every write goes to the file at once.
class TRegistry
{
public:
    explicit TRegistry(Hive root = Hive::CurrentUser, RegistryStore store = RegistryStore());

    bool OpenKey(const std::string &path, bool canCreate);
    void CloseKey();
    bool KeyExists(const std::string &path);
    bool DeleteKey(const std::string &path);
    bool ValueExists(const std::string &name);

    // A value that is absent or of another type is a read failure (nullopt), except that an
    // absent string reads as empty text.
    std::optional<std::int32_t> ReadInteger(const std::string &name);
    std::optional<std::string> ReadString(const std::string &name);
    // Throw Error when no key is open or the file cannot be written.
    void WriteInteger(const std::string &name, std::int32_t value);
    void WriteString(const std::string &name, const std::string &value);

private:
    Hive m_root;
    RegistryStore m_store;
    std::optional<std::string> m_currentKey;
};

} // namespace platform
