#include "toolchain/Explanations.h"

#include "platform/Cp932.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

// The built-in table lives in the core library's resources, which a static library must
// register itself (outside any namespace, as Q_INIT_RESOURCE requires).
static void registerTableResource()
{
    Q_INIT_RESOURCE(quorva);
}

namespace toolchain {

namespace {

// A pattern of the table as a regular expression: its text literally, each "*" a group that
// takes any text of one line (the last one, at the pattern's end, all the rest of its line),
// "\*" an asterisk, "\n" the break before a message's next line. The expression is compiled
// when it is first matched.
ExplanationTable::Pattern preparePattern(const QString &pattern)
{
    QString expression;
    QString literal;
    QString longest;
    const auto endLiteral = [&] {
        if (literal.size() > longest.size())
            longest = literal;
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size() && pattern[i + 1] == u'*') {
            expression += QStringLiteral("\\*");
            literal += u'*';
            ++i;
        } else if (c == u'\\' && i + 1 < pattern.size() && pattern[i + 1] == u'n') {
            expression += QStringLiteral("\\n");
            literal += u'\n';
            ++i;
        } else if (c == u'*') {
            expression += i + 1 == pattern.size() ? QStringLiteral("(.+)")
                                                  : QStringLiteral("(.+?)");
            endLiteral();
        } else {
            // Only ASCII signs mean something to the expression; other text stands for itself.
            if (c.unicode() < 0x80 && !c.isLetterOrNumber())
                expression += QRegularExpression::escape(QString(c));
            else
                expression += c;
            literal += c;
        }
    }
    endLiteral();
    return {longest, QRegularExpression(expression)};
}

bool validId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_'))
            return false;
    }
    return true;
}

// Where a compiler message's words begin after javac's word for its kind ("error: ", "警告:",
// "Note: " ...); 0 when it starts with none.
qsizetype afterKind(const QString &message)
{
    static const QString kinds[] = {QStringLiteral("error:"),
                                    QStringLiteral("warning:"),
                                    QStringLiteral("Note:"),
                                    QStringLiteral("エラー:"),
                                    QStringLiteral("警告:"),
                                    QStringLiteral("ノート:")};
    for (const QString &kind : kinds) {
        if (message.startsWith(kind)) {
            qsizetype end = kind.size();
            while (end < message.size() && message[end] == u' ')
                ++end;
            return end;
        }
    }
    return 0;
}

} // namespace

void ExplanationTable::add(std::string_view utf8, const QString &source, QStringList *problems)
{
    const auto problem = [&](int line, const QString &what) {
        if (problems)
            *problems << QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(what);
    };
    const QStringList lines = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).split(u'\n');
    std::vector<Entry> added;
    bool reading = false; // the lines belong to added.back()
    int entryLine = 0;
    const auto finish = [&] {
        if (!reading)
            return;
        const Entry &last = added.back();
        if (last.patterns.empty() || last.text.isEmpty()) {
            problem(entryLine, QStringLiteral("[%1] needs match: and text: lines").arg(last.id));
            m_ids.remove(last.id);
            added.pop_back();
        }
        reading = false;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int number = int(n) + 1;
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            finish();
            const QString id = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (!validId(id)) {
                problem(number, QStringLiteral("bad name [%1]").arg(id));
                continue;
            }
            if (m_ids.contains(id))
                continue; // an earlier table's entry of that name stands
            m_ids.insert(id);
            added.push_back({id, {}, {}});
            reading = true;
            entryLine = number;
            continue;
        }
        const qsizetype colon = trimmed.indexOf(u':');
        const QString key = colon < 0 ? QString() : trimmed.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : trimmed.mid(colon + 1).trimmed();
        if (key != u"match" && key != u"text") {
            problem(number, QStringLiteral("expected match: or text: or [name]"));
            continue;
        }
        if (!reading) // the lines of an entry left out, or of none
            continue;
        if (value.isEmpty()) {
            problem(number, QStringLiteral("empty %1:").arg(key));
        } else if (key == u"match") {
            added.back().patterns.push_back(preparePattern(value));
        } else {
            added.back().text << value;
        }
    }
    finish();
    for (Entry &e : added)
        m_entries.push_back(std::move(e));
}

std::optional<ExplanationTable::Explanation> ExplanationTable::explain(const QString &message) const
{
    // A pattern is looked for in the words after the message's kind first, so that a star at its
    // start takes "char" of "error: char cannot be dereferenced", not "error: char"; then in the
    // whole message, so that a pattern may name the kind itself ("warning:").
    const qsizetype words = afterKind(message);
    for (const Entry &entry : m_entries) {
        for (const Pattern &pattern : entry.patterns) {
            if (!message.contains(pattern.literal))
                continue;
            QRegularExpressionMatch match = pattern.expression.match(message, words);
            if (!match.hasMatch() && words > 0)
                match = pattern.expression.match(message);
            if (!match.hasMatch())
                continue;
            QString text = entry.text.join(QString());
            for (int i = match.lastCapturedIndex(); i >= 1; --i)
                text.replace(QStringLiteral("{%1}").arg(i), match.captured(i));
            return Explanation{entry.id, text};
        }
    }
    return std::nullopt;
}

QStringList ExplanationTable::ids() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result << entry.id;
    return result;
}

namespace {

constexpr std::size_t kTeacherTableLimit = std::size_t(64) << 20;

std::unique_ptr<ExplanationTable> readTables(const QStringList &teacherFiles)
{
    auto made = std::make_unique<ExplanationTable>();
    QStringList problems;
    for (const QString &path : teacherFiles) {
        // A FIFO or a device there would hold the reading, and with it Quorva's closing, forever;
        // the reader refuses them and a runaway file, and the teacher is told why.
        std::string bytes;
        if (const auto failure = platform::files::readContent(platform::FilePath::fromQt(path),
                                                              bytes,
                                                              kTeacherTableLimit))
            problems << path + QStringLiteral(": ")
                            + platform::toQt(platform::files::readFailureText(*failure));
        else
            made->add(bytes, path, &problems);
    }
    registerTableResource();
    QFile builtIn(QStringLiteral(":/explanations.txt"));
    if (builtIn.open(QIODevice::ReadOnly))
        made->add(builtIn.readAll().toStdString(), builtIn.fileName(), &problems);
    // A teacher's mistake is told where a teacher looks: on the terminal Quorva started from.
    for (const QString &p : problems)
        std::fprintf(stderr, "quorva: %s\n", p.toLocal8Bit().constData());
    return made;
}

} // namespace

ExplanationLoader::ExplanationLoader(QStringList teacherFiles)
    : m_thread([this, files = std::move(teacherFiles)] {
        std::unique_ptr<ExplanationTable> table = readTables(files);
        {
            const std::lock_guard lock(m_mutex);
            m_table = std::move(table);
        }
        m_done.notify_all();
    })
{}

ExplanationLoader::~ExplanationLoader()
{
    m_thread.join();
}

const ExplanationTable *ExplanationLoader::loaded() const
{
    const std::lock_guard lock(m_mutex);
    return m_table.get();
}

const ExplanationTable &ExplanationLoader::table() const
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_table != nullptr; });
    return *m_table;
}

const ExplanationLoader &ExplanationsLoader()
{
    // The user's own folder first, then the system's: the nearer table wins.
    static const ExplanationLoader loader(
        QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                  QStringLiteral("quorva/explanations.txt")));
    return loader;
}

const ExplanationTable &Explanations()
{
    return ExplanationsLoader().table();
}

} // namespace toolchain
