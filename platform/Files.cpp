#include "platform/Files.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::files {

namespace {

QByteArray local(const FilePath &name)
{
    return QByteArray::fromStdString(name.native());
}

// A file descriptor that is closed however the function ends.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now, so that a failing close is seen; errno on failure.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Creates a new file beside `target` under a name nobody else uses; its descriptor and name.
int createBeside(const QByteArray &target, QByteArray &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
                    + ".tmp";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

// Overwrites an existing regular file through its own descriptor, for a folder where no new file
// can be made. What is lost is atomicity: until this returns the file holds a mix of the old and
// the new bytes, and a crash or a failing disk leaves it so. A full disk is caught before the
// first byte is overwritten wherever the file system can reserve the space. Create means the
// file could not be opened for writing (it is then untouched).
std::optional<Failure> writeInPlace(const QByteArray &target, std::string_view bytes)
{
    // The name was resolved already: a link put there since is not followed, nor a FIFO waited on.
    Descriptor fd(
        ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return Failure{Failure::Step::Create, errno};
    struct stat st
    {};
    if (::fstat(fd.get(), &st) != 0)
        return Failure{Failure::Step::Create, errno};
    if (!S_ISREG(st.st_mode))
        return Failure{Failure::Step::Create, EINVAL};
    const off_t length = off_t(bytes.size());
    if (length > st.st_size && ::fallocate(fd.get(), 0, 0, length) != 0) {
        const int error = errno;
        if (error != EOPNOTSUPP && error != ENOSYS) {
            // A reservation that failed half way may have grown the file; the failure told is the
            // reservation's.
            static_cast<void>(::ftruncate(fd.get(), st.st_size) == 0);
            return Failure{Failure::Step::Write, error};
        }
    }
    if (::lseek(fd.get(), 0, SEEK_SET) != 0)
        return Failure{Failure::Step::Write, errno};
    if (const int error = writeAll(fd.get(), bytes))
        return Failure{Failure::Step::Write, error};
    if (::ftruncate(fd.get(), length) != 0)
        return Failure{Failure::Step::Write, errno};
    if (::fsync(fd.get()) != 0)
        return Failure{Failure::Step::Write, errno};
    if (const int error = fd.close())
        return Failure{Failure::Step::Write, error};
    return std::nullopt;
}

} // namespace

FilePath resolveLinks(const FilePath &name)
{
    FilePath current = name.absolute();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {};
        if (::lstat(current.native().c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(std::size_t(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = ::readlink(current.native().c_str(), target.data(), target.size());
        if (n < 0)
            return current;
        target.resize(std::size_t(n));
        // A relative target is taken from the link's own folder.
        current = target.starts_with('/') ? FilePath::fromNative(target)
                                          : current.folder() / target;
    }
    return current;
}

FilePath canonical(const FilePath &name)
{
    char *resolved = ::realpath(local(name).constData(), nullptr);
    if (!resolved)
        return {};
    FilePath result = FilePath::fromNative(resolved);
    std::free(resolved);
    return result;
}

bool isExecutableFile(const FilePath &name)
{
    struct stat st
    {};
    return ::stat(local(name).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && ::access(local(name).constData(), X_OK) == 0;
}

std::vector<std::string> folderEntries(const FilePath &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(local(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<Failure> readOpenFile(int fd, std::string &bytes, std::size_t limit)
{
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return Failure{Failure::Step::Open, errno};
    if (S_ISDIR(st.st_mode))
        return Failure{Failure::Step::Open, EISDIR};
    if (!S_ISREG(st.st_mode))
        return Failure{Failure::Step::NotAFile, 0};
    const auto tooLarge = [limit](std::uint64_t size) {
        return Failure{Failure::Step::TooLarge, 0, size, limit};
    };
    if (std::uint64_t(st.st_size) > limit)
        return tooLarge(std::uint64_t(st.st_size));
    bytes.clear();
    // A file of the system's own (/proc) tells a size of 0 and has content all the same.
    bytes.reserve(std::size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        // One byte past the limit tells a file that grew beyond it while it was read.
        const std::size_t room = limit - std::min(limit, bytes.size());
        const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure{Failure::Step::Read, errno};
        }
        if (n == 0)
            return std::nullopt;
        if (bytes.size() + std::size_t(n) > limit) {
            bytes.clear();
            return tooLarge(std::max<std::uint64_t>(std::uint64_t(st.st_size), limit + 1));
        }
        bytes.append(buffer, std::size_t(n));
    }
}

std::optional<Failure> readContent(const FilePath &name, std::string &bytes, std::size_t limit)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes; a terminal
    // would become the controlling one.
    Descriptor fd(::open(local(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return Failure{Failure::Step::Open, errno};
    return readOpenFile(fd.get(), bytes, limit);
}

std::string sizeText(std::uint64_t bytes)
{
    const auto scaled = [](std::uint64_t value, std::uint64_t unit, const char *name) {
        // One decimal where it says something: "1.5 MB", but "64 MB".
        const std::uint64_t tenths = (value * 10 + unit / 2) / unit;
        if (tenths % 10 != 0 && tenths < 100)
            return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + name;
        return std::to_string((tenths + 5) / 10) + " " + name;
    };
    if (bytes >= (std::uint64_t(1) << 30))
        return scaled(bytes, std::uint64_t(1) << 30, "GB");
    if (bytes >= (1u << 20))
        return scaled(bytes, 1u << 20, "MB");
    if (bytes >= (1u << 10))
        return scaled(bytes, 1u << 10, "KB");
    return std::to_string(bytes) + " バイト"_sj;
}

std::string readFailureText(const Failure &failure)
{
    switch (failure.step) {
    case Failure::Step::NotAFile:
        return "ふつうのファイルではありません (名前付きパイプやデバイスは読み込みません)。"_sj;
    case Failure::Step::TooLarge:
        return "ファイルが大きすぎます ("_sj + sizeText(failure.size) + "。読み込めるのは "_sj
               + sizeText(failure.limit) + " までです)。"_sj;
    default:
        return systemErrorText(failure.error);
    }
}

std::string readTail(const FilePath &name, std::size_t limit)
{
    Descriptor fd(::open(local(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st
    {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const auto size = std::size_t(st.st_size);
    if (size > limit && ::lseek(fd.get(), off_t(size - limit), SEEK_SET) < 0)
        return {};
    std::string bytes(std::min(size, limit), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<Failure> replaceContent(const FilePath &name, std::string_view bytes)
{
    const QByteArray target = local(resolveLinks(name));
    struct stat existing
    {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Failure{Failure::Step::Create, EISDIR};

    QByteArray temporary;
    Descriptor fd(createBeside(target, temporary));
    if (fd.get() < 0) {
        const int error = errno;
        if (exists && S_ISREG(existing.st_mode) && (error == EACCES || error == EROFS)) {
            if (const auto written = writeInPlace(target, bytes))
                return written->step == Failure::Step::Create
                           ? Failure{Failure::Step::Create, error}
                           : *written;
            return std::nullopt;
        }
        return Failure{Failure::Step::Create, error};
    }
    const auto failed = [&](Failure::Step step, int error) {
        ::unlink(temporary.constData());
        return Failure{step, error};
    };
    if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0)
        return failed(Failure::Step::Create, errno);
    if (const int error = writeAll(fd.get(), bytes))
        return failed(Failure::Step::Write, error);
    // A full disk or a quota may only show when the data reaches the disk.
    if (::fsync(fd.get()) != 0)
        return failed(Failure::Step::Write, errno);
    if (const int error = fd.close())
        return failed(Failure::Step::Write, error);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return failed(Failure::Step::Write, errno);
    return std::nullopt;
}

int makeFolders(const FilePath &folder)
{
    QByteArray path = local(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return ENOENT;
    struct stat st
    {};
    if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), 0777) == 0)
            continue;
        const int error = errno;
        if (error != EEXIST)
            return error;
        if (::stat(part.constData(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
    }
    return 0;
}

int makePrivateFolder(const FilePath &folder)
{
    QByteArray path = local(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return ENOENT;
    if (const int slash = int(path.lastIndexOf('/')); slash > 0) {
        if (const int error = makeFolders(FilePath::fromNative(path.left(slash).toStdString())))
            return error;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st
    {};
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != ::geteuid())
        return EPERM;
    // The umask may have taken the owner's rights from a new folder; an older one may be open
    // to others. Either way it is this user's own folder to fix.
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return errno;
    return 0;
}

int renameFile(const FilePath &from, const FilePath &to)
{
    return ::rename(local(from).constData(), local(to).constData()) == 0 ? 0 : errno;
}

int removeFile(const FilePath &name)
{
    return ::unlink(local(name).constData()) == 0 ? 0 : errno;
}

std::optional<std::int64_t> modificationTime(const FilePath &name)
{
    struct stat st
    {};
    if (::stat(local(name).constData(), &st) != 0)
        return std::nullopt;
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

Lock::~Lock()
{
    release();
}

Lock::Lock(Lock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_name(std::move(other.m_name))
{}

Lock &Lock::operator=(Lock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

int Lock::take(const FilePath &name, Create create)
{
    release();
    const QByteArray path = local(name);
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    if (create == Create::MustBeNew)
        flags |= O_EXCL;
    Descriptor fd(::open(path.constData(), flags, 0600));
    if (fd.get() < 0)
        return errno;
    // flock, not fcntl: its lock belongs to this open file, so two Locks in one process exclude
    // each other too, and it goes with the process however the process ends.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
    }
    // Whoever held it before may have removed the file meanwhile: a lock on a file that no
    // longer has this name guards nothing.
    struct stat opened
    {};
    struct stat named
    {};
    if (::fstat(fd.get(), &opened) != 0 || ::lstat(path.constData(), &named) != 0
        || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
        return EWOULDBLOCK;
    m_fd = fd.release();
    m_name = name;
    return 0;
}

void Lock::removeAndRelease()
{
    if (!held())
        return;
    ::unlink(local(m_name).constData());
    release();
}

void Lock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_name = {};
}

} // namespace platform::files
