#include "documents/JournalFolder.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace documents::journal {

namespace {

constexpr std::string_view kJournal = ".journal";
constexpr std::string_view kLock = ".lock";
// replaceContent's new file before it is renamed over the journal: "<id>.journal.<x>.tmp".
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

// Removes the half-written journals of the run `id`, whose lock the caller holds.
void removeHalfWritten(const platform::FilePath &folder,
                       const std::vector<std::string> &entries,
                       const std::string &id)
{
    const std::string prefix = id + std::string(kJournal) + ".";
    for (const std::string &name : entries) {
        if (name.starts_with(prefix) && name.ends_with(kHalfWritten))
            platform::files::removeFile(folder / name);
    }
}

} // namespace

LeftJournal::LeftJournal(platform::FilePath file, platform::files::Lock lock)
    : m_file(std::move(file))
    , m_lock(std::move(lock))
{}

std::optional<std::vector<Page>> LeftJournal::read(int &error) const
{
    std::string bytes;
    // As much as 32 pages of the largest file a page opens.
    if (const auto failure = platform::files::readContent(m_file, bytes, std::size_t(2) << 30)) {
        error = failure->step == platform::files::Failure::Step::TooLarge ? EFBIG : failure->error;
        return std::nullopt;
    }
    error = 0;
    return decode(bytes);
}

void LeftJournal::discard()
{
    platform::files::removeFile(m_file);
    m_lock.removeAndRelease();
}

platform::FilePath LeftJournal::setAside(std::string_view suffix, int &error)
{
    const platform::FilePath aside = m_file + suffix;
    error = platform::files::renameFile(m_file, aside);
    m_lock.removeAndRelease();
    return error == 0 ? aside : m_file;
}

JournalFolder::JournalFolder(platform::FilePath folder)
    : m_folder(std::move(folder))
    , m_id(newId())
{}

platform::FilePath JournalFolder::file() const
{
    return m_folder / (m_id + std::string(kJournal));
}

int JournalFolder::prepare()
{
    return platform::files::makePrivateFolder(m_folder);
}

std::vector<LeftJournal> JournalFolder::claimLeftJournals()
{
    const std::vector<std::string> entries = platform::files::folderEntries(m_folder);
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
        platform::files::Lock lock;
        if (lock.take(m_folder / (id + std::string(kLock))) != 0)
            continue; // its program runs, or the lock cannot be had: not ours to take
        const platform::FilePath file = m_folder / (id + std::string(kJournal));
        const std::optional<std::int64_t> time = platform::files::modificationTime(file);
        if (!time) {
            // Another start restored it between the listing and the lock.
            lock.removeAndRelease();
            continue;
        }
        removeHalfWritten(m_folder, entries, id);
        claimed.emplace_back(*time, LeftJournal(file, std::move(lock)));
    }
    for (const std::string &id : locks) {
        if (id == m_id || journals.contains(id))
            continue;
        platform::files::Lock lock;
        if (lock.take(m_folder / (id + std::string(kLock))) != 0)
            continue;
        removeHalfWritten(m_folder, entries, id);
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

std::optional<platform::files::Failure> JournalFolder::write(std::string_view bytes)
{
    using platform::files::Failure;
    using platform::files::Lock;
    // The lock comes before the journal, so that a journal is never there without its lock.
    if (!m_lock.held()) {
        if (const int error = m_lock.take(m_folder / (m_id + std::string(kLock)),
                                          Lock::Create::MustBeNew))
            return Failure{Failure::Step::Create, error};
    }
    return platform::files::replaceContent(file(), bytes);
}

int JournalFolder::clear()
{
    const int error = platform::files::removeFile(file());
    return error == ENOENT ? 0 : error;
}

void JournalFolder::end()
{
    platform::files::removeFile(file());
    m_lock.removeAndRelease();
}

} // namespace documents::journal
