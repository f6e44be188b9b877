#include "documents/SubFileHistory.h"

#include "documents/FileIO.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include <QAction>
#include <QMenu>
#include <QObject>

#include <algorithm>
#include <optional>

namespace documents {

TSubFileHistory::TSubFileHistory(int maxCount,
                                 const platform::FilePath &fileName,
                                 QMenu *parentItem,
                                 OpenFunction openProc)
    : ParentItem(parentItem)
    , MaxCount(maxCount)
    , FileName(fileName.absolute())
    , OpenProc(std::move(openProc))
    , Receiver(std::make_unique<QObject>())
{
    try {
        // A list of a few names: anything larger is no history of Quorva's.
        Entries = parse(documents::fileio::readWholeFile(FileName, 1 << 20));
    } catch (const platform::Error &) {
        Entries.clear();
    }
    RebuildMenu();
}

TSubFileHistory::~TSubFileHistory()
{
    AddFile({});
    try {
        // A history file that already holds the list is left as it is: replacing it would only
        // make the close wait for the disk.
        const std::string list = format(Entries);
        std::optional<std::string> stored;
        try {
            stored = documents::fileio::readWholeFile(FileName, 1 << 20);
        } catch (const platform::Error &) {
            stored.reset();
        }
        if (stored != list)
            documents::fileio::writeWholeFile(FileName, list);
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

namespace {

constexpr std::string_view kAddressPrefix = "file://";

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || std::string_view("-._~/").find(char(c)) != std::string_view::npos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string toAddress(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string address(kAddressPrefix);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (isUnreserved(b)) {
            address += c;
        } else {
            address += '%';
            address += digits[b >> 4];
            address += digits[b & 0x0F];
        }
    }
    return address;
}

// The bytes an address names; nothing when it names a NUL, which no file's name holds and which
// would end the list when the file is read again.
std::optional<std::string> fromAddress(std::string_view address)
{
    std::string bytes;
    for (std::size_t i = kAddressPrefix.size(); i < address.size(); ++i) {
        const int high = i + 2 < address.size() ? hexValue(address[i + 1]) : -1;
        const int low = i + 2 < address.size() ? hexValue(address[i + 2]) : -1;
        if (address[i] == '%' && high >= 0 && low >= 0) {
            if (high == 0 && low == 0)
                return std::nullopt;
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += address[i];
        }
    }
    return bytes;
}

// A path goes into the file as CP932 text when that text holds it exactly and can be read back
// as the same single line.
bool writableAsText(const platform::FilePath &path)
{
    return path.isText() && path.native().find_first_of("\r\n") == std::string::npos
           && !path.native().starts_with(kAddressPrefix);
}

} // namespace

std::vector<platform::FilePath> TSubFileHistory::parse(std::string_view bytes)
{
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    std::vector<platform::FilePath> entries;
    const auto add = [&entries](std::string_view line) {
        if (!line.starts_with(kAddressPrefix)) {
            entries.push_back(platform::FilePath::fromText(line));
        } else if (const std::optional<std::string> bytes = fromAddress(line)) {
            entries.push_back(platform::FilePath::fromNative(*bytes));
        }
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            add(bytes.substr(start));
            break;
        }
        add(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return entries;
}

std::string TSubFileHistory::format(const std::vector<platform::FilePath> &entries)
{
    std::string bytes;
    for (const platform::FilePath &entry : entries) {
        bytes += writableAsText(entry) ? entry.toText() : toAddress(entry.native());
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<platform::FilePath>::iterator TSubFileHistory::find(const platform::FilePath &path)
{
    return std::find_if(Entries.begin(), Entries.end(), [&](const platform::FilePath &entry) {
        return platform::sameFileIgnoringCase(entry, path);
    });
}

void TSubFileHistory::AddFile(const platform::FilePath &path)
{
    if (!path.isEmpty()) {
        if (auto found = find(path); found != Entries.end())
            Entries.erase(found);
        Entries.insert(Entries.begin(), path);
    }
    RebuildMenu();
}

void TSubFileHistory::RemoveFile(const platform::FilePath &path)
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
        auto *item = new QAction(QStringLiteral("&%1 ").arg(i + 1) + Entries[i].toDisplay(),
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

} // namespace documents
