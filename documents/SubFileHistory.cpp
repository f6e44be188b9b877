#include "documents/SubFileHistory.h"

#include "documents/FileIO.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QAction>
#include <QMenu>
#include <QObject>

#include <algorithm>

TSubFileHistory::TSubFileHistory(int maxCount,
                                 std::string_view fileName,
                                 QMenu *parentItem,
                                 OpenFunction openProc)
    : ParentItem(parentItem)
    , MaxCount(maxCount)
    , FileName(documents::fileio::absolutePath(fileName))
    , OpenProc(std::move(openProc))
    , Receiver(std::make_unique<QObject>())
{
    try {
        Entries = parse(documents::fileio::readWholeFile(FileName));
    } catch (const platform::Error &) {
        Entries.clear();
    }
    RebuildMenu();
}

TSubFileHistory::~TSubFileHistory()
{
    AddFile({});
    try {
        documents::fileio::writeWholeFile(FileName, format(Entries));
    } catch (const platform::Error &) {
        platform::messageBox(nullptr,
                             "履歴を保存できません"_sj,
                             "エラー"_sj,
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Error);
    }
    if (ParentItem) {
        for (QAction *item : ParentItem->actions()) {
            ParentItem->removeAction(item);
            item->deleteLater();
        }
    }
}

std::vector<std::string> TSubFileHistory::parse(std::string_view bytes)
{
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

std::string TSubFileHistory::format(const std::vector<std::string> &entries)
{
    std::string bytes;
    for (const std::string &entry : entries) {
        bytes += entry;
        bytes += "\r\n";
    }
    return bytes;
}

bool TSubFileHistory::samePath(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()))
        return true;
    return platform::toQt(a).compare(platform::toQt(b), Qt::CaseInsensitive) == 0;
}

std::vector<std::string>::iterator TSubFileHistory::find(const std::string &path)
{
    return std::find_if(Entries.begin(), Entries.end(), [&](const std::string &entry) {
        return samePath(entry, path);
    });
}

void TSubFileHistory::AddFile(const std::string &path)
{
    if (!path.empty()) {
        if (auto found = find(path); found != Entries.end())
            Entries.erase(found);
        Entries.insert(Entries.begin(), path);
    }
    RebuildMenu();
}

void TSubFileHistory::RemoveFile(const std::string &path)
{
    if (auto found = find(path); found != Entries.end())
        Entries.erase(found);
    RebuildMenu();
}

void TSubFileHistory::ClearAll()
{
    if (!ParentItem || ParentItem->actions().isEmpty())
        return;
    // The items may be the sender of the signal being handled: they go when control returns
    // to the event loop.
    for (QAction *item : ParentItem->actions()) {
        ParentItem->removeAction(item);
        item->deleteLater();
    }
    Entries.clear();
}

void TSubFileHistory::RebuildMenu()
{
    if (ParentItem) {
        for (QAction *item : ParentItem->actions()) {
            ParentItem->removeAction(item);
            item->deleteLater();
        }
    }
    if (Entries.size() > static_cast<std::size_t>(std::max(MaxCount, 0)))
        Entries.resize(static_cast<std::size_t>(std::max(MaxCount, 0)));
    if (!ParentItem)
        return;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        // The path is not escaped: an "&" in it becomes the item's accelerator mark.
        auto *item = new QAction(QStringLiteral("&%1 ").arg(i + 1) + platform::toQt(Entries[i]),
                                 ParentItem);
        QObject::connect(item, &QAction::triggered, Receiver.get(), [this, item] {
            EntryClick(item);
        });
        ParentItem->addAction(item);
    }
}

void TSubFileHistory::EntryClick(QAction *sender)
{
    if (!ParentItem)
        return;
    const qsizetype index = ParentItem->actions().indexOf(sender);
    if (index < 0 || static_cast<std::size_t>(index) >= Entries.size())
        return;
    // The open rebuilds this menu; it runs once the menu has finished with the click.
    QMetaObject::invokeMethod(
        Receiver.get(),
        [this, path = Entries[static_cast<std::size_t>(index)]] {
            if (OpenProc)
                OpenProc(path);
        },
        Qt::QueuedConnection);
}
