#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QObject;

// The recent-files list: mirrored into a reopen submenu, read from its file when created and
// written back when destroyed.
class TSubFileHistory
{
public:
    using OpenFunction = std::function<void(std::string path)>;

    // Loads `fileName` (a missing or unreadable file gives an empty list, silently) and fills
    // `parentItem`, which must hold no items of its own.
    TSubFileHistory(int maxCount,
                    std::string_view fileName,
                    QMenu *parentItem,
                    OpenFunction openProc);
    // Cuts the list to MaxCount and writes the file; a failed write is reported in a message box.
    ~TSubFileHistory();

    TSubFileHistory(const TSubFileHistory &) = delete;
    TSubFileHistory &operator=(const TSubFileHistory &) = delete;

    // Puts `path` at the top, replacing an entry that differs only in letter case. An empty path
    // only rebuilds the menu.
    void AddFile(const std::string &path);
    void RemoveFile(const std::string &path);
    // Empties the list and the menu; the file is rewritten only at destruction.
    void ClearAll();

    const std::vector<std::string> &entries() const { return Entries; }
    const std::string &fileName() const { return FileName; }

    // The file format: lines end at CR LF, CR or LF; a NUL ends the text; a last line without a
    // break counts; blank lines are entries. Written: every line followed by CR LF.
    static std::vector<std::string> parse(std::string_view bytes);
    static std::string format(const std::vector<std::string> &entries);
    // Whole-path equality ignoring letter case (ASCII and the wider Unicode case folding).
    static bool samePath(std::string_view a, std::string_view b);

private:
    void RebuildMenu();
    void EntryClick(QAction *sender);
    std::vector<std::string>::iterator find(const std::string &path);

    std::vector<std::string> Entries;
    QPointer<QMenu> ParentItem;
    int MaxCount;
    std::string FileName;
    OpenFunction OpenProc;
    // Receiver of the menu's signals and of the queued open calls; dies with the list, so a call
    // still queued then never reaches a destroyed list.
    std::unique_ptr<QObject> Receiver;
};
