#pragma once

#include "platform/FilePath.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace documents {

// The recent-files list: mirrored into a reopen submenu, read from its file when created and
// written back when destroyed.
class TSubFileHistory
{
public:
    using OpenFunction = std::function<void(platform::FilePath path)>;

    // Loads `fileName` (a missing or unreadable file gives an empty list, silently) and fills
    // `parentItem`, which must hold no items of its own.
    TSubFileHistory(int maxCount,
                    const platform::FilePath &fileName,
                    QMenu *parentItem,
                    OpenFunction openProc);
    // Cuts the list to MaxCount and writes the file; a failed write is reported in a message box.
    ~TSubFileHistory();

    TSubFileHistory(const TSubFileHistory &) = delete;
    TSubFileHistory &operator=(const TSubFileHistory &) = delete;

    // Puts `path` at the top, replacing an entry that differs only in letter case. An empty path
    // only rebuilds the menu.
    void AddFile(const platform::FilePath &path);
    void RemoveFile(const platform::FilePath &path);
    // Empties the list and the menu; the file is rewritten only at destruction.
    void ClearAll();

    const std::vector<platform::FilePath> &entries() const { return Entries; }
    const platform::FilePath &fileName() const { return FileName; }

    // The file format: lines end at CR LF, CR or LF; a NUL ends the text; a last line without a
    // break counts; blank lines are entries. Written: every line followed by CR LF.
    // A line is a path as CP932 text; a path that CP932 cannot hold, or that holds a line break,
    // is written as a "file://" address with its bytes percent-encoded, so every name comes back
    // as it was and no name can make two entries. An address that names a NUL is no entry.
    static std::vector<platform::FilePath> parse(std::string_view bytes);
    static std::string format(const std::vector<platform::FilePath> &entries);

private:
    void RebuildMenu();
    void EntryClick(QAction *sender);
    std::vector<platform::FilePath>::iterator find(const platform::FilePath &path);

    std::vector<platform::FilePath> Entries;
    QPointer<QMenu> ParentItem;
    int MaxCount;
    platform::FilePath FileName;
    OpenFunction OpenProc;
    // Receiver of the menu's signals and of the queued open calls; dies with the list, so a call
    // still queued then never reaches a destroyed list.
    std::unique_ptr<QObject> Receiver;
};

} // namespace documents
