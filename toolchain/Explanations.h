#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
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

    // The first entry, in the order added, with a pattern found in `message`.
    std::optional<Explanation> explain(const QString &message) const;

    std::size_t size() const { return m_entries.size(); }
    QStringList ids() const;

private:
    struct Entry
    {
        QString id;
        std::vector<QRegularExpression> patterns;
        QStringList text;
    };
    std::vector<Entry> m_entries;
};

// Quorva's table: the teachers' tables (quorva/explanations.txt in the user's configuration
// folder, then in the system's, such as /etc/xdg), then the one built into the program. Read
// once.
const ExplanationTable &Explanations();

// The part of a compiler message that the table is matched against: the text after its
// "file:line: " (so that a folder's name cannot match); a line without a position as it is.
QString CompilerMessageText(const QString &line);

} // namespace toolchain
