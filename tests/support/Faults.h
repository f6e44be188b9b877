#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

// Ways to make the file system fail for real: a small or read-only file system, and a user whom
// permissions bind (the tests run as the superuser in CI).
namespace faults {

// A tmpfs of 64 KiB mounted over `dir` while the object lives, when this process may mount
// (the superuser in a container); otherwise `mounted` is false and nothing changes.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(const QString &dir);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool makeReadOnly();
    bool mounted = false;

private:
    QByteArray m_path;
};

// True when this process runs as the superuser, whom file permissions do not stop.
bool isSuperuser();

// Runs `action` in a child process as the unprivileged user nobody (65534) and returns what it
// returned; an exception it throws comes back as "exception: " and its text. The test folders
// are opened for reading and passing through (not writing) first, so that nobody can reach
// them. Only the superuser can change users: callers skip otherwise.
std::string asNobody(const std::function<std::string()> &action);

} // namespace faults
