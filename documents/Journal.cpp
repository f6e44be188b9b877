#include "documents/Journal.h"

#include "documents/JournalFolder.h"
#include "documents/JournalFormat.h"
#include "documents/Pages.h"
#include "editor/ChangeTracking.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"
#include "platform/TextSnapshot.h"

#include <QTextDocument>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace documents {

namespace journal {

// A page's text as copied on the GUI thread. From then on only the writer's thread touches it:
// it encodes the copy once, however many journals the unchanged text goes into.
struct PageText
{
    explicit PageText(QTextDocument *document)
        : copy(platform::TextMirror::of(document)->snapshot())
    {}

    const std::string &bytes()
    {
        if (!encoded) {
            encodedBytes = copy.encode();
            copy = {};
            encoded = true;
        }
        return encodedBytes;
    }

    platform::TextSnapshot copy;
    std::string encodedBytes;
    bool encoded = false;
};

// One unsaved page handed to the writer: its page file is `key`'s as long as the page lives.
struct Entry
{
    std::int32_t place = 0;
    platform::FilePath path;
    std::uint64_t key = 0;
    std::shared_ptr<PageText> text;

    bool operator==(const Entry &) const = default;
};

// The thread that writes the journal: it takes the latest pages handed to it (a newer set
// replaces one it has not begun) and brings the journal up to them. Only the page files whose
// text changed since they were last written are written again; then the index, when the pages,
// their places or their names changed; then the page files of pages no longer unsaved go. At
// every step the journal on the disk is whole: each page file is the page's text at some journal
// write, and the index names only page files that are there.
class Writer
{
public:
    // `done` is told the errno of each write (0 when it succeeded), on the writer's thread.
    Writer(JournalFolder &folder, std::function<void(int error)> done)
        : m_folder(folder)
        , m_done(std::move(done))
        , m_thread([this] { run(); })
    {}

    // A write under way is finished; one not begun is dropped.
    ~Writer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void post(std::vector<Entry> pages)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pending = std::move(pages);
            ++m_posted;
        }
        m_wake.notify_all();
    }

    // Waits until everything handed over is written; the errno of the last write, or 0.
    int waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_written == m_posted; });
        return m_lastError;
    }

    // Drops what has not been begun and waits for a write under way.
    void cancel()
    {
        std::unique_lock lock(m_mutex);
        m_pending.reset();
        m_posted = m_taken;
        m_wake.wait(lock, [&] { return m_written == m_posted; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_pending; });
            if (m_stopping)
                return;
            std::vector<Entry> pages = std::move(*m_pending);
            m_pending.reset();
            m_taken = m_posted;
            lock.unlock();
            const int error = write(pages);
            pages.clear();
            m_done(error);
            lock.lock();
            m_written = m_taken;
            m_lastError = error;
            m_wake.notify_all();
        }
    }

    int write(const std::vector<Entry> &pages)
    {
        bool renewed = false;
        if (const int error = m_folder.check(renewed))
            return error;
        if (renewed) {
            m_onDisk.clear();
            m_index.reset();
        }
        if (pages.empty()) {
            if (const int error = m_folder.clear())
                return error;
            m_onDisk.clear();
            m_index = std::string();
            return 0;
        }
        for (const Entry &page : pages) {
            const auto written = m_onDisk.find(page.key);
            if (written != m_onDisk.end() && written->second == page.text)
                continue;
            const std::string &bytes = page.text->bytes();
            if (const int error = m_folder.writePage(page.key, bytes))
                return error;
            m_onDisk[page.key] = page.text;
        }
        std::vector<IndexEntry> index;
        index.reserve(pages.size());
        for (const Entry &page : pages)
            index.push_back({page.place, page.path, page.key});
        std::string bytes = encodeIndex(index);
        if (bytes != m_index) {
            if (const auto failure = m_folder.write(bytes))
                return failure->error;
            m_index = std::move(bytes);
        }
        // Pages saved or closed: once the index no longer names them.
        for (auto it = m_onDisk.begin(); it != m_onDisk.end();) {
            const bool listed = std::any_of(pages.begin(), pages.end(), [&](const Entry &page) {
                return page.key == it->first;
            });
            if (listed || m_folder.removePage(it->first) != 0) {
                ++it;
                continue;
            }
            it = m_onDisk.erase(it);
        }
        return 0;
    }

    JournalFolder &m_folder;
    std::function<void(int)> m_done;
    // On the writer's thread: each page file on the disk with the text it holds, and the index
    // on the disk (none when unknown).
    std::map<std::uint64_t, std::shared_ptr<PageText>> m_onDisk;
    std::optional<std::string> m_index;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::vector<Entry>> m_pending;
    std::uint64_t m_posted = 0;  // sets handed over
    std::uint64_t m_taken = 0;   // the set being written or last written
    std::uint64_t m_written = 0; // the set last written
    int m_lastError = 0;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once everything it uses is there
};

namespace {

// The texts that name a file carry the name as it is, whatever characters it holds.
QString pageName(const Page &page)
{
    QString name = page.path.isEmpty() ? QStringLiteral("（名前なし）") : page.path.toQt();
    if (page.place == 0)
        name += QStringLiteral(" [ メイン ]");
    return name;
}

// The question after a run that ended without closing, listing the pages it left unsaved.
QString restoreQuestion(const std::vector<Page> &pages)
{
    QString text = QStringLiteral(
        "前回の Quorva は正しく終了しなかったため、保存されていない変更が残っています。     \n\n");
    for (const Page &page : pages)
        text += QStringLiteral("・") + pageName(page) + '\n';
    return text
           + QStringLiteral("\nこれらのページを復元しますか？\n［いいえ］を選ぶと、残っている変更は"
                            "破棄されます。");
}

// A journal that cannot be read: why, and where it is kept.
QString unreadableReport(const platform::FilePath &file,
                         int readError,
                         const platform::FilePath &kept,
                         int renameError)
{
    QString text = QStringLiteral("保存されていない変更の記録 \"") + file.toQt()
                   + QStringLiteral("\" を読み込めません。     \n")
                   + (readError ? platform::toQt(platform::systemErrorText(readError))
                                : QStringLiteral("記録が壊れています。"));
    if (renameError == 0)
        return text + QStringLiteral("\nこの記録は \"") + kept.toQt()
               + QStringLiteral("\" として残しました。");
    return text + QStringLiteral("\nこの記録は名前を変えられないため、そのまま残っています。")
           + platform::toQt(platform::systemErrorText(renameError));
}

// What tells a file apart whatever name leads to it: the file itself when it is there.
std::string fileIdentity(const platform::FilePath &path)
{
    struct stat st
    {};
    if (::stat(path.native().c_str(), &st) == 0)
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return "name:" + path.native();
}

// Pages that could not all be restored: where their journal is kept.
QString notRestoredReport(const platform::FilePath &kept)
{
    return QStringLiteral(
               "復元できなかったページがあります。     \n保存されていない変更の記録は \"")
           + kept.toQt() + QStringLiteral("\" に残してあります。");
}

} // namespace

} // namespace journal

using journal::Entry;
using journal::LeftJournal;

Journal::Journal(Pages &pages)
    : m_pages(pages)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &Journal::journalNow);
    // Every edit happens in the editor; a page saved (or edited back to its saved text) changes
    // its modified flag there.
    platform::SourceRichEd &editor = m_pages.editor();
    connect(&editor, &platform::SourceRichEd::changed, this, &Journal::schedule);
    connect(&editor, &QPlainTextEdit::modificationChanged, this, &Journal::schedule);
}

Journal::~Journal()
{
    m_writer.reset();
}

platform::FilePath Journal::file() const
{
    return m_folder ? m_folder->file() : platform::FilePath();
}

void Journal::schedule()
{
    if (m_started && !m_timer.isActive())
        m_timer.start();
}

void Journal::watch(QTextDocument *document)
{
    // A page's copied text is good until its document changes; a page closed moves the later
    // ones up a place.
    connect(document,
            &QTextDocument::contentsChanged,
            this,
            &Journal::documentChanged,
            Qt::UniqueConnection);
    connect(document, &QObject::destroyed, this, &Journal::schedule, Qt::UniqueConnection);
}

void Journal::documentChanged()
{
    const QObject *document = sender();
    for (Cached &cached : m_texts) {
        if (cached.document == document)
            cached.text.reset();
    }
    schedule();
}

Entry Journal::entryOf(int place, const platform::FilePath &path, QTextDocument *document)
{
    auto cached = std::find_if(m_texts.begin(), m_texts.end(), [&](const Cached &c) {
        return c.document == document;
    });
    if (cached == m_texts.end())
        cached = m_texts.insert(m_texts.end(), {document, ++m_lastKey, nullptr});
    // Taken only when the page changed since it was last taken.
    if (!cached->text)
        cached->text = std::make_shared<journal::PageText>(document);
    return {place, path, cached->key, cached->text};
}

void Journal::journalNow()
{
    m_timer.stop();
    if (!m_started)
        return;
    std::vector<Entry> pages;
    const int current = m_pages.current();
    for (int i = 0; i < m_pages.count(); ++i) {
        const Page &page = m_pages.page(i);
        QTextDocument *document = page.document.get();
        watch(document);
        if (document->isModified())
            pages.push_back(entryOf(i, i == current ? m_pages.currentPath() : page.path, document));
    }
    std::erase_if(m_texts, [](const Cached &cached) {
        return !cached.document || !cached.document->isModified();
    });
    if (pages == m_posted)
        return;
    m_posted = pages;
    m_writer->post(std::move(pages));
}

bool Journal::flush()
{
    if (!m_started)
        return false;
    m_posted.reset(); // written again even when nothing changed since the last attempt
    journalNow();
    return m_writer->waitIdle() == 0;
}

void Journal::written(int error)
{
    if (error == 0)
        return;
    m_pages.host().setStatus(QStringLiteral("保存されていない変更を記録できません。")
                             + platform::toQt(platform::systemErrorText(error)));
    // Tried again a little later: a full disk may have room again.
    m_posted.reset();
    schedule();
}

void Journal::StartJournal(const platform::FilePath &home)
{
    m_folder = std::make_unique<journal::JournalFolder>(home / "journal/");
    if (const int error = m_folder->prepare()) {
        const QString cannot = QStringLiteral("保存されていない変更を記録するフォルダ \"")
                               + m_folder->folder().toQt() + QStringLiteral("\" を使えません。");
        const QString why = platform::toQt(platform::systemErrorText(error));
        m_pages.host().setStatus(cannot + why);
        // Said once, where it is seen: from now on nothing typed survives a crash.
        platform::messageBox(m_pages.host().dialogOwner(),
                             cannot + QStringLiteral("     \n") + why
                                 + QStringLiteral("\nQuorva が正しく終了しなかったときに、"
                                                  "保存していない変更を復元できません。"),
                             "Quorva",
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
        m_folder.reset();
        return;
    }
    m_writer = std::make_unique<journal::Writer>(*m_folder, [this](int error) {
        QMetaObject::invokeMethod(
            this, [this, error] { written(error); }, Qt::QueuedConnection);
    });
    m_started = true;
    std::vector<LeftJournal> left = m_folder->claimLeftJournals();
    offer(left);
    schedule();
}

void Journal::offer(std::vector<LeftJournal> &left)
{
    struct Found
    {
        LeftJournal *journal;
        std::vector<journal::Page> pages;
        bool whole = true; // every page of it is offered
    };
    std::vector<Found> found;
    std::vector<journal::Page> listed;
    QWidget *owner = m_pages.host().dialogOwner();
    for (LeftJournal &journal : left) {
        int readError = 0;
        std::optional<std::vector<journal::Page>> pages = journal.read(readError);
        if (!pages) {
            int renameError = 0;
            const platform::FilePath kept = journal.setAside(".damaged", renameError);
            platform::messageBox(owner,
                                 journal::unreadableReport(journal.file(),
                                                           readError,
                                                           kept,
                                                           renameError),
                                 "Quorva",
                                 platform::MsgButtons::OK,
                                 platform::MsgIcon::Warning);
        } else if (pages->empty()) {
            journal.discard();
        } else {
            found.push_back({&journal, std::move(*pages)});
        }
    }
    if (found.empty())
        return;
    // A file is offered once, with its newest text (journals come oldest first): two pages never
    // hold one file. A journal with a page left out is kept aside, not discarded.
    std::set<std::string> named;
    for (auto f = found.rbegin(); f != found.rend(); ++f) {
        for (auto page = f->pages.end(); page != f->pages.begin();) {
            --page;
            if (!page->path.isEmpty() && !named.insert(journal::fileIdentity(page->path)).second) {
                page = f->pages.erase(page);
                f->whole = false;
            }
        }
    }
    for (const Found &f : found)
        listed.insert(listed.end(), f.pages.begin(), f.pages.end());

    const platform::MsgResult answer = platform::messageBox(owner,
                                                            journal::restoreQuestion(listed),
                                                            "Quorva",
                                                            platform::MsgButtons::YesNo,
                                                            platform::MsgIcon::Warning);
    listed.clear();
    if (answer != platform::MsgResult::Yes) {
        for (Found &f : found)
            f.journal->discard();
        return;
    }
    bool all = true;
    for (Found &f : found) {
        for (const journal::Page &page : f.pages) {
            // The same file under another name, restored already: its text is not replaced.
            const int same = m_pages.pageOfFile(page.path);
            if (same >= 0 && m_pages.page(same).document->isModified()) {
                f.whole = false;
                continue;
            }
            if (all)
                all = reopen(page);
        }
    }
    // The left journals go only once this run's journal holds their pages.
    const bool kept = flush();
    for (Found &f : found) {
        if (all && kept && f.whole) {
            f.journal->discard();
            continue;
        }
        int renameError = 0;
        const platform::FilePath aside = f.journal->setAside(".kept", renameError);
        platform::messageBox(owner,
                             journal::notRestoredReport(aside),
                             "Quorva",
                             platform::MsgButtons::OK,
                             platform::MsgIcon::Warning);
    }
}

bool Journal::reopen(const journal::Page &saved)
{
    platform::SourceRichEd &editor = m_pages.editor();
    DocumentsHost &host = m_pages.host();
    m_pages.StorePage();
    const editor::ChangeTracking::Quiet quiet(m_pages.tracking());

    // The page of the same file that start-up opened (the command line's) takes the text.
    const int same = m_pages.pageOfFile(saved.path);
    if (same >= 0) {
        m_pages.SelectTab(same);
        m_pages.RestorePage();
        editor.setText(saved.bytes);
    } else if (saved.place == 0 && !m_pages.PageHasText(0)
               && !m_pages.page(0).document->isModified()) {
        // The main page, still empty after start-up, becomes the main page it was.
        m_pages.SelectTab(0);
        m_pages.showPageDocument(0);
        if (saved.path.isEmpty()) {
            m_pages.ResetMainPage();
        } else {
            m_pages.ShowFileCaption(saved.path);
            m_pages.setCurrentPath(saved.path);
            m_pages.setTabCaption(0, saved.path);
        }
        editor.setText(saved.bytes);
    } else {
        if (!m_pages.AddPage(saved.path, false))
            return false;
        editor.setText(saved.bytes);
    }
    editor.setModified(true);
    host.setModifiedMark(true);
    host.showCaretPosition();
    m_pages.StorePage();
    return true;
}

void Journal::EndJournal()
{
    m_started = false;
    m_timer.stop();
    if (!m_folder)
        return;
    if (m_writer)
        m_writer->cancel();
    m_folder->end();
    m_posted.reset();
    m_texts.clear();
}

} // namespace documents
