#pragma once

#include "documents/JournalFormat.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The journals in the Quorva home: one per running program, "<id>.journal", beside the lock
// "<id>.lock" that the program holds while it runs and the files of its pages,
// "<id>.<key>.page". A journal whose lock nobody holds was left by a run that ended without
// closing (killed, crashed, the power gone); a running program's journal is never taken by
// another one.
//
// The folder is opened once, at start-up, and every file in it is reached through that open
// folder and never through a symbolic link: whoever may rename a folder above the home cannot
// move a later write elsewhere, nor have it land on a file of theirs choosing. The files are
// this user's alone (0600).
namespace documents::journal {

class Directory;

// An exclusive lock (flock) on a file of the journal folder, held while the object lives and by
// nobody once the process ends, however it ends.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // 0, EWOULDBLOCK when someone else holds it (or removed the file meanwhile), or errno.
    int take(std::shared_ptr<const Directory> folder, std::string name, bool mustBeNew);
    bool held() const { return m_fd >= 0; }
    // Removes the file, then lets the lock go.
    void removeAndRelease();
    void release();

private:
    std::shared_ptr<const Directory> m_folder;
    std::string m_name;
    int m_fd = -1;
};

// A journal another run left behind, claimed by this run: its lock is held until the journal
// is discarded or set aside, so that no other program takes it meanwhile.
class LeftJournal
{
public:
    LeftJournal(std::shared_ptr<const Directory> folder,
                platform::FilePath file,
                std::string id,
                FolderLock lock);

    const platform::FilePath &file() const { return m_file; }

    // Its pages; none when it cannot be read (`error` the errno) or is not a whole journal
    // (`error` 0).
    std::optional<std::vector<Page>> read(int &error) const;
    // Removes it with its page files and its lock (its pages restored, or not wanted).
    void discard();
    // Renames it, and its page files, to their names + `suffix`, where no start takes them for a
    // journal, and gives up its lock. The name it now has; with `error` set (errno) when it
    // could not be renamed.
    platform::FilePath setAside(std::string_view suffix, int &error);

private:
    std::shared_ptr<const Directory> m_folder;
    platform::FilePath m_file;
    std::string m_id;
    FolderLock m_lock;
};

// The pages of the journal `file` (either form), read through its folder; as LeftJournal::read.
std::optional<std::vector<Page>> readJournal(const platform::FilePath &file, int &error);

class JournalFolder
{
public:
    // `folder` ends with "/". This run's journal gets a name no other run has (its process
    // number and a random number).
    explicit JournalFolder(platform::FilePath folder);
    ~JournalFolder();
    JournalFolder(const JournalFolder &) = delete;
    JournalFolder &operator=(const JournalFolder &) = delete;

    const platform::FilePath &folder() const { return m_folder; }
    // This run's journal (there only while it has unsaved pages).
    platform::FilePath file() const;
    // The name of this run's page file of `key` in the folder.
    std::string pageName(std::uint64_t key) const;

    // Makes the folder, private to this user, and opens it: everything after goes to the folder
    // opened here, wherever it is moved. 0 or errno.
    int prepare();
    // The journals of runs that ended without closing, oldest first, each claimed. Locks and
    // half-written files such runs left without a journal are removed.
    std::vector<LeftJournal> claimLeftJournals();

    // Before a write: a folder that was removed (not moved) since it was opened is made and
    // opened again, and `renewed` says so (every page must be written again); 0 or errno.
    int check(bool &renewed);
    // Replaces this run's journal with `bytes`, taking this run's lock first.
    std::optional<platform::files::Failure> write(std::string_view bytes);
    // Replaces this run's page file of `key` with the page's text; 0 or errno.
    int writePage(std::uint64_t key, std::string_view text);
    // Removes this run's page file of `key`; 0 or errno (none there is no error).
    int removePage(std::uint64_t key);
    // Removes this run's journal and its page files (nothing unsaved); 0 or errno.
    int clear();
    // This run ends cleanly: its journal, its page files and its lock are removed.
    void end();

private:
    platform::FilePath m_folder;
    const std::string m_id;
    std::shared_ptr<const Directory> m_directory;
    FolderLock m_lock;
};

} // namespace documents::journal
