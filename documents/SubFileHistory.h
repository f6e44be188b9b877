#pragma once

#include <functional>
#include <string>

class QMenu;

// The recent-files list behind the reopen submenu, kept in the History file.
class TSubFileHistory
{
public:
    TSubFileHistory(int maxCount,
                    const std::string &fileName,
                    QMenu *parentItem,
                    std::function<void(const std::string &)> openProc);
    ~TSubFileHistory();

    void AddFile(const std::string &path);
    void RemoveFile(const std::string &path);
    void ClearAll();
};
