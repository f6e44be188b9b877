#pragma once

#include "platform/FilePath.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTextDocument;

namespace documents {

class Pages;

namespace journal {
class JournalFolder;
class LeftJournal;
class Writer;
struct Page;
struct PageText;
struct Entry;
} // namespace journal

// The unsaved pages, kept in a journal in the Quorva home for as long as they are unsaved, so
// that a run that ends without closing (killed, crashed, the session or the power gone) loses
// nothing typed: the next start offers to restore them.
//
// Typing never waits for it. A change is journaled about a second later: the changed page's
// text is taken on the GUI thread (a QTextDocument may not be read on another) from a mirror
// that follows its edits, so that this costs little even for a large page, and a thread of the
// journal's own encodes it and replaces that page's file in the journal. Pages whose text did
// not change are neither taken nor written again: typing into a small page beside a large
// unsaved one writes the small one alone.
class Journal : public QObject
{
    Q_OBJECT

public:
    explicit Journal(Pages &pages);
    // This run did not close: its journal stays for the next start to offer.
    ~Journal() override;
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Start-up: the pages that runs which ended without closing left unsaved are offered for
    // restoring; then this run's unsaved pages are journaled from now on. A journal that cannot
    // be read is reported and set aside; nothing here stops the start.
    void StartJournal(const platform::FilePath &home);
    // Close: every page has been saved or its changes were not wanted. No journal remains.
    void EndJournal();

    // Journals the unsaved pages now and waits until that is on the disk; false if it failed.
    bool flush();
    // This run's journal file (present only while pages are unsaved); empty before start-up.
    platform::FilePath file() const;

    // How long after a change the changed pages are journaled.
    static constexpr int kDelayMs = 1000;

private:
    void schedule();
    void documentChanged();
    void journalNow();
    void watch(QTextDocument *document);
    journal::Entry entryOf(int place, const platform::FilePath &path, QTextDocument *document);
    void written(int error);
    void offer(std::vector<journal::LeftJournal> &left);
    bool reopen(const journal::Page &saved);

    // An unsaved page's key (its page file's) and its text as last taken, none once it changed.
    struct Cached
    {
        QPointer<QTextDocument> document;
        std::uint64_t key = 0;
        std::shared_ptr<journal::PageText> text;
    };

    Pages &m_pages;
    std::unique_ptr<journal::JournalFolder> m_folder;
    std::unique_ptr<journal::Writer> m_writer;
    QTimer m_timer;
    bool m_started = false;
    std::vector<Cached> m_texts;
    std::uint64_t m_lastKey = 0;
    // What was last handed to the writer; none when the next set must be written whatever it is.
    std::optional<std::vector<journal::Entry>> m_posted;
};

} // namespace documents
