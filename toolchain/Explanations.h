#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

// Plain Japanese explanations of compiler and run-time messages, with the usual fix, from a table
// that is data: Quorva's own (resources/explanations.txt) and any a teacher adds.
namespace toolchain {

class ExplanationTable
{
public:
    struct Explanation
    {
        QString id;
        QString text; // the entry's text with the parts the message matched put in
    };

    // Adds the entries of a table's text (UTF-8, the format described at the head of Quorva's
    // own table). An entry whose name the table already has is left out, so a table added first
    // replaces those after it. What cannot be read is reported in `problems`, one line each,
    // naming `source` and the line.
    void add(std::string_view utf8, const QString &source, QStringList *problems = nullptr);

    // The first entry, in the order added, with a pattern found in `message` (its lines joined
    // by "\n"): in its words after javac's word for its kind ("error: ", "警告:" ...), or else
    // in the whole of it.
    std::optional<Explanation> explain(const QString &message) const;

    std::size_t size() const { return m_entries.size(); }
    QStringList ids() const;

    // A pattern, prepared when it is added: the longest run of its own text, which every message
    // it matches holds, so that most patterns are passed over without their expression, and the
    // expression, compiled the first time a message holds that text.
    struct Pattern
    {
        QString literal;
        QRegularExpression expression;
    };

private:
    struct Entry
    {
        QString id;
        std::vector<Pattern> patterns;
        QStringList text;
    };
    std::vector<Entry> m_entries;
    QSet<QString> m_ids;
};

// Reads the tables once, on a thread of its own started when the loader is made, so that a large
// table of a teacher never holds the window: the teachers' tables in `teacherFiles` (a nearer
// one first), then the one built into the program. A teacher's file is read only when it is a
// regular file (links followed) of at most 64 MB; what is left out or malformed is reported on
// the standard error.
class ExplanationLoader
{
public:
    explicit ExplanationLoader(QStringList teacherFiles);
    ~ExplanationLoader(); // waits for the reading to end
    ExplanationLoader(const ExplanationLoader &) = delete;
    ExplanationLoader &operator=(const ExplanationLoader &) = delete;

    // The table once it is read; nullptr before.
    const ExplanationTable *loaded() const;
    // The table, waiting for the reading to end.
    const ExplanationTable &table() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_done;
    std::unique_ptr<ExplanationTable> m_table; // set once, under m_mutex
    std::thread m_thread;
};

// Quorva's loader: the teachers' tables are quorva/explanations.txt in the user's configuration
// folder, then in the system's (such as /etc/xdg). Made, and so started, at its first use.
const ExplanationLoader &ExplanationsLoader();
// Quorva's table, waiting for it to be read.
const ExplanationTable &Explanations();

} // namespace toolchain
