#pragma once

#include "documents/JournalFormat.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The journals in the Quorva home: one per running program, "<id>.journal", beside the lock
// "<id>.lock" that the program holds while it runs. A journal whose lock nobody holds was left
// by a run that ended without closing (killed, crashed, the power gone); a running program's
// journal is never taken by another one.
namespace documents::journal {

// A journal another run left behind, claimed by this run: its lock is held until the journal
// is discarded or set aside, so that no other program takes it meanwhile.
class LeftJournal
{
public:
    LeftJournal(platform::FilePath file, platform::files::Lock lock);

    const platform::FilePath &file() const { return m_file; }

    // Its pages; none when it cannot be read (`error` the errno) or is not a whole journal
    // (`error` 0).
    std::optional<std::vector<Page>> read(int &error) const;
    // Removes it with its lock (its pages restored, or not wanted).
    void discard();
    // Renames it to its name + `suffix`, where no start takes it for a journal, and gives up
    // its lock. The name it now has; with `error` set (errno) when it could not be renamed.
    platform::FilePath setAside(std::string_view suffix, int &error);

private:
    platform::FilePath m_file;
    platform::files::Lock m_lock;
};

class JournalFolder
{
public:
    // `folder` ends with "/". This run's journal gets a name no other run has (its process
    // number and a random number).
    explicit JournalFolder(platform::FilePath folder);

    const platform::FilePath &folder() const { return m_folder; }
    // This run's journal (there only while it has unsaved pages).
    platform::FilePath file() const;

    // Makes the folder, private to this user; 0 or errno.
    int prepare();
    // The journals of runs that ended without closing, oldest first, each claimed. Locks and
    // half-written files such runs left without a journal are removed.
    std::vector<LeftJournal> claimLeftJournals();

    // Replaces this run's journal with `bytes`, taking this run's lock first.
    std::optional<platform::files::Failure> write(std::string_view bytes);
    // Removes this run's journal (nothing unsaved); 0 or errno.
    int clear();
    // This run ends cleanly: its journal and its lock are removed.
    void end();

private:
    platform::FilePath m_folder;
    const std::string m_id;
    platform::files::Lock m_lock;
};

} // namespace documents::journal
