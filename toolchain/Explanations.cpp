#include "toolchain/Explanations.h"

#include "platform/Cp932.h"
#include "platform/Files.h"
#include "toolchain/CompilerMessages.h"

#include <QFile>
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
// takes any text (the last one, at the pattern's end, all the rest of the message), "\*" an
// asterisk.
QRegularExpression compilePattern(const QString &pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size() && pattern[i + 1] == u'*') {
            expression += QRegularExpression::escape(QStringLiteral("*"));
            ++i;
        } else if (c == u'*') {
            expression += i + 1 == pattern.size() ? QStringLiteral("(.+)")
                                                  : QStringLiteral("(.+?)");
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    QRegularExpression compiled(expression);
    compiled.optimize();
    return compiled;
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
            bool known = false;
            for (const Entry &e : m_entries)
                known |= e.id == id;
            for (const Entry &e : added)
                known |= e.id == id;
            if (known)
                continue; // an earlier table's entry of that name stands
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
            added.back().patterns.push_back(compilePattern(value));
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
    for (const Entry &entry : m_entries) {
        for (const QRegularExpression &pattern : entry.patterns) {
            const QRegularExpressionMatch match = pattern.match(message);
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

const ExplanationTable &Explanations()
{
    static const std::unique_ptr<ExplanationTable> table = [] {
        auto made = std::make_unique<ExplanationTable>();
        QStringList problems;
        // The user's own folder first, then the system's: the nearer table wins.
        const QStringList teachers = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                                               QStringLiteral(
                                                                   "quorva/explanations.txt"));
        for (const QString &path : teachers) {
            // A table of a few hundred entries; a FIFO or a runaway file is said and passed by.
            std::string bytes;
            if (const auto failure = platform::files::readContent(platform::FilePath::fromQt(path),
                                                                  bytes,
                                                                  std::size_t(4) << 20))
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
    }();
    return *table;
}

QString CompilerMessageText(const QString &item)
{
    const std::string line = platform::cp932::encodeLocal(item);
    const CompilerPosition position = ParseCompilerMessage(line);
    if (!position.hasPosition())
        return item;
    const std::size_t lineEnd = line.find(':', position.ErrorFile.size() + 1);
    if (lineEnd == std::string::npos)
        return item;
    return platform::cp932::decodeLocal(line.substr(lineEnd + 1)).trimmed();
}

} // namespace toolchain
