#pragma once

#include "platform/FilePath.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The typed registry store: one REGEDIT4 text file holding both hives.
namespace platform {

enum class Hive { CurrentUser, ClassesRoot };

// Names compared as the registry compares them: ASCII letters ignoring case, the bytes of a
// double-byte character as they are.
struct RegistryNameLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Everything the store file holds. Values are typed; names are CP932, strings are kept as the
// file has them (Unicode), so a folder's name comes back whole whatever characters it holds.
class RegistryData
{
public:
    using Value = std::variant<std::int32_t, QString>;
    struct Key
    {
        std::map<std::string, Value, RegistryNameLess> values; // "" is the key's default value
    };

    // Parses the REGEDIT4 text (UTF-8). Damaged lines are skipped: what can be read is read.
    // Only the section lines are read here; a key's values are read when the key is first found
    // or created, so a store of any size opens in the time it takes to pass over its bytes.
    static RegistryData parse(const QByteArray &text);
    // A key whose values were never read is written with its lines as the text had them.
    QByteArray serialize() const;

    // Key paths are absolute under their hive, separated by "\", compared ignoring case.
    Key *find(Hive hive, const std::string &path);
    Key &create(Hive hive, const std::string &path);
    bool remove(Hive hive, const std::string &path); // the key and all its subkeys
    bool exists(Hive hive, const std::string &path) const;

private:
    struct Stored
    {
        Key key;
        // The parts of m_text under the key's sections whose values are not read yet, in the
        // order of the text: offset and length, whole lines.
        std::vector<std::pair<qsizetype, qsizetype>> unread;
    };
    Key &read(Stored &stored);

    QByteArray m_text; // the parsed text, shared, never changed
    // Full name "HKEY_...\a\b" in the letter case it was first written in.
    std::map<std::string, Stored, RegistryNameLess> m_keys;
};

// Loads and writes the store file; the file is $XDG_CONFIG_HOME/quorva/registry.reg unless a
// test sets another.
class RegistryStore
{
public:
    static QString defaultFilePath();

    // What identifies one version of the file: it changes whenever the file is replaced or
    // written. Empty when there is no file.
    struct Stamp
    {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp &) const = default;
    };

    explicit RegistryStore(QString filePath = defaultFilePath());
    RegistryData load() const;           // a missing or unreadable file gives an empty store
    void save(const RegistryData &data); // atomic; throws Error naming the file and the reason
    std::optional<Stamp> stamp() const;

    const QString &filePath() const { return m_filePath; }

private:
    QString m_filePath;
};

// Access to one key of the store at a time: OpenKey by its path, read and write its values,
// CloseKey. Reads see the file as it is on disk, hand edits included. What is written (values,
// and keys that OpenKey creates) is kept until CloseKey, which writes the file once.
class TRegistry
{
public:
    explicit TRegistry(Hive root = Hive::CurrentUser, RegistryStore store = RegistryStore());
    // Writes what CloseKey did not; a failure is not reported from here.
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    bool OpenKey(const std::string &path, bool canCreate);
    // Writes the file when anything was written since it was last written; throws Error naming
    // the file and the system's reason when it cannot, and then nothing of it is written.
    void CloseKey();
    bool KeyExists(const std::string &path);
    // Takes the key and its subkeys out of the file at once; false when there was no such key
    // or the file could not be written.
    bool DeleteKey(const std::string &path);
    bool ValueExists(const std::string &name);

    // A value that is absent or of another type is a read failure (nullopt), except that an
    // absent string reads as empty text.
    std::optional<std::int32_t> ReadInteger(const std::string &name);
    std::optional<std::string> ReadString(const std::string &name); // CP932
    // A string value naming a file or folder, read as the name it is.
    std::optional<FilePath> ReadPath(const std::string &name);
    // Throw Error when no key is open.
    void WriteInteger(const std::string &name, std::int32_t value);
    void WriteString(const std::string &name, const std::string &value); // CP932
    void WritePath(const std::string &name, const FilePath &value);

private:
    // A key created, or a value written, that the file does not hold yet.
    struct Change
    {
        std::string key;
        std::optional<std::pair<std::string, RegistryData::Value>> value;
    };

    // Brings the data up to the file on disk, with the unwritten changes on top.
    RegistryData &data();
    void apply(const Change &change);
    void write(RegistryData::Value value, const std::string &name);
    void flush();

    Hive m_root;
    RegistryStore m_store;
    std::optional<std::string> m_currentKey;
    RegistryData m_data;
    bool m_loaded = false;
    std::optional<RegistryStore::Stamp> m_stamp;
    std::vector<Change> m_unwritten;
};

} // namespace platform
