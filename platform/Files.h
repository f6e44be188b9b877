#pragma once

#include "platform/FilePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole files read and replaced with the system's own calls, so that a failure keeps the
// system's error number (errno) for systemErrorText(). Names reach the system as their bytes.
namespace platform::files {

struct Failure
{
    // Open and Read belong to reading; Create is making the new file, Write everything from
    // its first byte to the rename that puts it in place. NotAFile and TooLarge refuse a name
    // before reading it: a pipe, a device or a socket (a folder is Open with EISDIR), or a file
    // larger than its reader allows.
    enum class Step { Open, Read, Create, Write, NotAFile, TooLarge };
    Step step;
    int error;               // errno; 0 for NotAFile and TooLarge
    std::uint64_t size = 0;  // TooLarge: the file's size in bytes
    std::uint64_t limit = 0; // TooLarge: the most its reader takes
};

// Why reading failed, in Japanese (CP932), as the second line of a message that names the file:
// the system's reason, or that the name is no file or a file larger than the limit, naming both
// sizes.
std::string readFailureText(const Failure &failure);
// A size in bytes as users read it: "64 MB", "1.5 MB", "900 KB", "12 バイト".
std::string sizeText(std::uint64_t bytes);

// The name that finally holds the data when `name` is a chain of symbolic links; a dangling
// link gives its missing target.
FilePath resolveLinks(const FilePath &name);
// The name with every link, "." and ".." resolved; empty when it names nothing.
FilePath canonical(const FilePath &name);

// A regular file (links followed) that this user may run.
bool isExecutableFile(const FilePath &name);
// The names in a folder, without "." and ".."; none when it cannot be read.
std::vector<std::string> folderEntries(const FilePath &folder);

// The whole content of a regular file (links followed) of at most `limit` bytes. The one way
// Quorva reads a file whole: it never waits for a writer (a FIFO or a device is refused without
// being read, even one that would block at opening) and never takes more memory than the limit,
// also when the file grows while it is read.
std::optional<Failure> readContent(const FilePath &name, std::string &bytes, std::size_t limit);
// The same for a file its caller opened (without waiting: O_NONBLOCK), for a reader that opens
// its files relative to a folder it holds. The descriptor stays the caller's.
std::optional<Failure> readOpenFile(int fd, std::string &bytes, std::size_t limit);
// The last `limit` bytes of a regular file (all of a shorter one); empty when it cannot be read.
std::string readTail(const FilePath &name, std::size_t limit);

// Replaces the file's content so that it is either the old content or the new one, never a
// torn mix: the bytes go to a new file in the same folder, are flushed to the disk, and that
// file is renamed over the target. A symbolic link is written through. An existing file keeps
// its permissions; a new one gets the usual ones (0666 less the umask). On failure the old file
// is untouched and nothing is left behind.
// An existing regular file that this user may write in a folder where no new file can be made
// (no write permission on the folder, a read-only folder of a writable mount) is written in
// place instead: its content is then complete once this returns, but a crash or a full disk
// meanwhile may leave it torn or cut short, since there is no second copy to fall back on.
std::optional<Failure> replaceContent(const FilePath &name, std::string_view bytes);

// Creates the folder with every missing parent; 0, or the errno of the step that failed.
int makeFolders(const FilePath &folder);
// A folder only this user may enter (0700): made with every missing parent, or an existing one
// of this user made private. A symbolic link or another user's folder is refused (0, or errno).
int makePrivateFolder(const FilePath &folder);

// Renames a file within its file system, replacing `to`; 0 or errno.
int renameFile(const FilePath &from, const FilePath &to);
// Removes a file; 0 or errno (ENOENT when there was none).
int removeFile(const FilePath &name);
// When the file's content last changed, in nanoseconds of the system clock; none when it cannot
// be read.
std::optional<std::int64_t> modificationTime(const FilePath &name);

// An exclusive lock on a file, taken without waiting, held while the object lives and by nobody
// once the process ends, however it ends (the system drops it with the process). Two Lock
// objects exclude each other also within one process.
class Lock
{
public:
    Lock() = default;
    ~Lock();
    Lock(Lock &&other) noexcept;
    Lock &operator=(Lock &&other) noexcept;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    enum class Create { IfMissing, MustBeNew };
    // Takes the lock on `name` (a file made 0600 when missing; with MustBeNew, one that must not
    // exist yet). 0, EWOULDBLOCK when someone else holds it, or the errno of the step that failed.
    // A file removed while it was being taken counts as held by someone else.
    int take(const FilePath &name, Create create = Create::IfMissing);
    bool held() const { return m_fd >= 0; }
    const FilePath &name() const { return m_name; }
    // Removes the file, then lets the lock go.
    void removeAndRelease();
    void release();

private:
    int m_fd = -1;
    FilePath m_name;
};

} // namespace platform::files
