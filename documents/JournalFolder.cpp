#include "documents/JournalFolder.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace documents::journal {

namespace {

constexpr std::string_view kJournal = ".journal";
constexpr std::string_view kLock = ".lock";
constexpr std::string_view kPage = ".page";
// A file being replaced, before it is renamed over the old one: "<name>.<x>.tmp".
constexpr std::string_view kHalfWritten = ".tmp";

std::string newId()
{
    char random[17];
    std::snprintf(random,
                  sizeof random,
                  "%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return "quorva-" + std::to_string(::getpid()) + "-" + random;
}

std::string pageFileName(const std::string &id, std::uint64_t key)
{
    return id + "." + std::to_string(key) + std::string(kPage);
}

int closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

} // namespace

// A folder held open. Names are looked up in it alone, one level deep, and a symbolic link is
// never followed: a link where a file is expected is an error (ELOOP), or is replaced itself.
class Directory
{
public:
    explicit Directory(int fd)
        : m_fd(fd)
    {}
    ~Directory() { ::close(m_fd); }
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;

    int fd() const { return m_fd; }

    // Removed since it was opened (it has no name left).
    bool gone() const
    {
        struct stat st
        {};
        return ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
    }

    // The names in it, without "." and ".."; none when it cannot be read.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return names;
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return names;
        }
        while (const dirent *entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
        return names;
    }

    // The whole content of a regular file; 0 or errno.
    int read(const std::string &name, std::string &bytes) const
    {
        // Without waiting: a FIFO put there is refused, not waited on.
        const int fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno;
        // Far more than a page's text (a page opens files of at most 64 MB): a runaway file is
        // refused before it takes the memory.
        const auto failure = platform::files::readOpenFile(fd, bytes, std::size_t(1) << 30);
        ::close(fd);
        if (!failure)
            return 0;
        switch (failure->step) {
        case platform::files::Failure::Step::NotAFile:
            return EINVAL;
        case platform::files::Failure::Step::TooLarge:
            return EFBIG;
        default:
            return failure->error;
        }
    }

    // Replaces the file `name` with `parts` one after the other, either whole or not at all: a
    // new file (0600) is written, flushed to the disk and renamed over it. A link of that name is
    // replaced, not written through. 0 or errno, with the step that failed.
    std::optional<platform::files::Failure> replace(const std::string &name,
                                                    std::vector<std::string_view> parts) const
    {
        using platform::files::Failure;
        std::string temporary;
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = name + "."
                        + QByteArray::number(QRandomGenerator::global()->generate(), 36).toStdString()
                        + std::string(kHalfWritten);
            fd = ::openat(m_fd,
                          temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            return Failure{Failure::Step::Create, errno};
        const auto failed = [&](Failure::Step step, int error) {
            if (fd >= 0)
                ::close(fd);
            ::unlinkat(m_fd, temporary.c_str(), 0);
            return Failure{step, error};
        };
        // The umask may have taken the owner's rights; nobody else gets any.
        if (::fchmod(fd, 0600) != 0)
            return failed(Failure::Step::Create, errno);
        std::erase_if(parts, [](std::string_view part) { return part.empty(); });
        std::size_t first = 0;
        while (first < parts.size()) {
            std::vector<iovec> vectors;
            for (std::size_t i = first; i < parts.size() && vectors.size() < 64; ++i)
                vectors.push_back({const_cast<char *>(parts[i].data()), parts[i].size()});
            const ssize_t n = ::writev(fd, vectors.data(), int(vectors.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failed(Failure::Step::Write, errno);
            auto written = std::size_t(n);
            while (first < parts.size() && written >= parts[first].size())
                written -= parts[first++].size();
            if (first < parts.size())
                parts[first].remove_prefix(written);
        }
        // A full disk or a quota may only show when the data reaches the disk.
        if (::fsync(fd) != 0)
            return failed(Failure::Step::Write, errno);
        const int closed = closeChecked(std::exchange(fd, -1));
        if (closed != 0)
            return failed(Failure::Step::Write, closed);
        if (::renameat(m_fd, temporary.c_str(), m_fd, name.c_str()) != 0)
            return failed(Failure::Step::Write, errno);
        return std::nullopt;
    }

    int remove(const std::string &name) const
    {
        return ::unlinkat(m_fd, name.c_str(), 0) == 0 ? 0 : errno;
    }

    int rename(const std::string &from, const std::string &to) const
    {
        return ::renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0 ? 0 : errno;
    }

    std::optional<std::int64_t> modificationTime(const std::string &name) const
    {
        struct stat st
        {};
        if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }

    // Removes the files of the run `id` whose names end with one of `endings`.
    void removeFilesOf(const std::string &id,
                       std::initializer_list<std::string_view> endings,
                       const std::vector<std::string> &names) const
    {
        const std::string prefix = id + ".";
        for (const std::string &name : names) {
            if (!name.starts_with(prefix))
                continue;
            for (const std::string_view ending : endings) {
                if (name.ends_with(ending)) {
                    remove(name);
                    break;
                }
            }
        }
    }

private:
    const int m_fd;
};

namespace {

std::optional<std::vector<Page>> readJournalIn(const Directory &folder,
                                               const std::string &id,
                                               int &error)
{
    std::string bytes;
    error = folder.read(id + std::string(kJournal), bytes);
    if (error != 0)
        return std::nullopt;
    if (!isIndex(bytes))
        return decode(bytes);
    const std::optional<std::vector<IndexEntry>> index = decodeIndex(bytes);
    if (!index)
        return std::nullopt;
    std::vector<Page> pages;
    for (const IndexEntry &entry : *index) {
        const int pageError = folder.read(pageFileName(id, entry.key), bytes);
        if (pageError != 0) {
            // A page file missing is a journal not whole.
            error = pageError == ENOENT ? 0 : pageError;
            return std::nullopt;
        }
        const std::optional<std::string_view> text = decodePage(bytes);
        if (!text)
            return std::nullopt;
        pages.push_back({entry.place, entry.path, std::string(*text)});
    }
    return pages;
}

// The folder `path` opened, when it is a folder of this user's that only this user may enter;
// 0 or errno.
int openPrivateFolder(const platform::FilePath &path, std::shared_ptr<const Directory> &opened)
{
    const int fd = ::open(path.native().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    auto folder = std::make_shared<const Directory>(fd);
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return EPERM;
    opened = std::move(folder);
    return 0;
}

} // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_name(std::move(other.m_name))
    , m_fd(std::exchange(other.m_fd, -1))
{}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int FolderLock::take(std::shared_ptr<const Directory> folder, std::string name, bool mustBeNew)
{
    release();
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    if (mustBeNew)
        flags |= O_EXCL;
    const int fd = ::openat(folder->fd(), name.c_str(), flags, 0600);
    if (fd < 0)
        return errno;
    const auto failed = [&](int error) {
        ::close(fd);
        return error;
    };
    // flock: its lock belongs to this open file, so two locks in one process exclude each other
    // too, and it goes with the process however the process ends.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return failed(errno == EWOULDBLOCK ? EWOULDBLOCK : errno);
    }
    // Whoever held it before may have removed the file meanwhile: a lock on a file that no
    // longer has this name guards nothing.
    struct stat opened
    {};
    struct stat named
    {};
    if (::fstat(fd, &opened) != 0
        || ::fstatat(folder->fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
        return failed(EWOULDBLOCK);
    m_folder = std::move(folder);
    m_name = std::move(name);
    m_fd = fd;
    return 0;
}

void FolderLock::removeAndRelease()
{
    if (!held())
        return;
    m_folder->remove(m_name);
    release();
}

void FolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folder.reset();
    m_name.clear();
}

LeftJournal::LeftJournal(std::shared_ptr<const Directory> folder,
                         platform::FilePath file,
                         std::string id,
                         FolderLock lock)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_id(std::move(id))
    , m_lock(std::move(lock))
{}

std::optional<std::vector<Page>> LeftJournal::read(int &error) const
{
    return readJournalIn(*m_folder, m_id, error);
}

void LeftJournal::discard()
{
    // The journal first: a page file without it is litter, a journal without its page file
    // would be a damaged one.
    m_folder->remove(m_id + std::string(kJournal));
    m_folder->removeFilesOf(m_id, {kPage, kHalfWritten}, m_folder->entries());
    m_lock.removeAndRelease();
}

platform::FilePath LeftJournal::setAside(std::string_view suffix, int &error)
{
    const std::string name = m_id + std::string(kJournal);
    error = m_folder->rename(name, name + std::string(suffix));
    if (error == 0) {
        const std::string prefix = m_id + ".";
        for (const std::string &entry : m_folder->entries()) {
            if (entry.starts_with(prefix) && entry.ends_with(kPage))
                m_folder->rename(entry, entry + std::string(suffix));
        }
    }
    m_lock.removeAndRelease();
    return error == 0 ? m_file + suffix : m_file;
}

std::optional<std::vector<Page>> readJournal(const platform::FilePath &file, int &error)
{
    const std::string name = file.fileName().native();
    if (!name.ends_with(kJournal)) {
        error = EINVAL;
        return std::nullopt;
    }
    const int fd = ::open(file.folder().native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    const Directory folder(fd);
    return readJournalIn(folder, name.substr(0, name.size() - kJournal.size()), error);
}

JournalFolder::JournalFolder(platform::FilePath folder)
    : m_folder(std::move(folder))
    , m_id(newId())
{}

JournalFolder::~JournalFolder() = default;

platform::FilePath JournalFolder::file() const
{
    return m_folder / (m_id + std::string(kJournal));
}

std::string JournalFolder::pageName(std::uint64_t key) const
{
    return pageFileName(m_id, key);
}

int JournalFolder::prepare()
{
    if (const int error = platform::files::makePrivateFolder(m_folder))
        return error;
    // The folder made above may have been swapped since: what is opened is checked again.
    return openPrivateFolder(m_folder, m_directory);
}

std::vector<LeftJournal> JournalFolder::claimLeftJournals()
{
    if (!m_directory)
        return {};
    const Directory &folder = *m_directory;
    const std::vector<std::string> entries = folder.entries();
    std::set<std::string> journals;
    std::set<std::string> locks;
    for (const std::string &name : entries) {
        if (name.ends_with(kJournal))
            journals.insert(name.substr(0, name.size() - kJournal.size()));
        else if (name.ends_with(kLock))
            locks.insert(name.substr(0, name.size() - kLock.size()));
    }

    std::vector<std::pair<std::int64_t, LeftJournal>> claimed;
    for (const std::string &id : journals) {
        if (id == m_id)
            continue;
        FolderLock lock;
        if (lock.take(m_directory, id + std::string(kLock), false) != 0)
            continue; // its program runs, or the lock cannot be had: not ours to take
        const std::string name = id + std::string(kJournal);
        const std::optional<std::int64_t> time = folder.modificationTime(name);
        if (!time) {
            // Another start restored it between the listing and the lock.
            lock.removeAndRelease();
            continue;
        }
        folder.removeFilesOf(id, {kHalfWritten}, entries);
        claimed.emplace_back(*time, LeftJournal(m_directory, m_folder / name, id, std::move(lock)));
    }
    for (const std::string &id : locks) {
        if (id == m_id || journals.contains(id))
            continue;
        FolderLock lock;
        if (lock.take(m_directory, id + std::string(kLock), false) != 0)
            continue;
        folder.removeFilesOf(id, {kHalfWritten, kPage}, entries);
        lock.removeAndRelease();
    }

    std::stable_sort(claimed.begin(), claimed.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    std::vector<LeftJournal> left;
    for (auto &entry : claimed)
        left.push_back(std::move(entry.second));
    return left;
}

int JournalFolder::check(bool &renewed)
{
    renewed = false;
    if (!m_directory)
        return EBADF;
    if (!m_directory->gone())
        return 0;
    // Removed by this user (only this user may change the home's folder): made again where it
    // was, and checked as at start-up. A folder only moved is written into where it now is.
    std::shared_ptr<const Directory> opened;
    int error = platform::files::makePrivateFolder(m_folder);
    if (error == 0)
        error = openPrivateFolder(m_folder, opened);
    if (error != 0)
        return error;
    m_lock.release();
    m_directory = std::move(opened);
    renewed = true;
    return 0;
}

std::optional<platform::files::Failure> JournalFolder::write(std::string_view bytes)
{
    using platform::files::Failure;
    if (!m_directory)
        return Failure{Failure::Step::Create, EBADF};
    // The lock comes before the journal, so that a journal is never there without its lock.
    if (!m_lock.held()) {
        if (const int error = m_lock.take(m_directory, m_id + std::string(kLock), true))
            return Failure{Failure::Step::Create, error};
    }
    return m_directory->replace(m_id + std::string(kJournal), {bytes});
}

int JournalFolder::writePage(std::uint64_t key, std::string_view text)
{
    if (!m_directory)
        return EBADF;
    if (!m_lock.held()) {
        if (const int error = m_lock.take(m_directory, m_id + std::string(kLock), true))
            return error;
    }
    const PageFile file = encodePage(text);
    const auto failure = m_directory->replace(pageName(key), {file.head, text, file.tail});
    return failure ? failure->error : 0;
}

int JournalFolder::removePage(std::uint64_t key)
{
    if (!m_directory)
        return EBADF;
    const int error = m_directory->remove(pageName(key));
    return error == ENOENT ? 0 : error;
}

int JournalFolder::clear()
{
    if (!m_directory)
        return EBADF;
    const int error = m_directory->remove(m_id + std::string(kJournal));
    if (error != 0 && error != ENOENT)
        return error;
    m_directory->removeFilesOf(m_id, {kPage}, m_directory->entries());
    return 0;
}

void JournalFolder::end()
{
    if (!m_directory)
        return;
    m_directory->remove(m_id + std::string(kJournal));
    m_directory->removeFilesOf(m_id, {kPage, kHalfWritten}, m_directory->entries());
    m_lock.removeAndRelease();
}

} // namespace documents::journal
