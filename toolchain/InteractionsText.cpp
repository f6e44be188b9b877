/*
 * Turns an input and the helper's answer into lines for the interactions pane's transcript, and
 * tells whether a typed input still needs more lines. AnswerLines walks the answer's events in
 * order. It hands diagnostics to addDiagnostic, exceptions to addExplanation and joined runs of
 * output to addOutput, and it adds its notes about cut output, stopping, lost state and failure
 * last. One count of shown output lines covers a whole answer, so the kShownOutputLines cap holds
 * for System.out and System.err together. ResetLines does the same for the answer to a reset after
 * a compile, and InputPlainlyUnfinished decides by a scan of characters alone.
 */
#include "toolchain/InteractionsText.h"

#include "toolchain/Explanations.h"

#include <QStringList>

namespace toolchain {

namespace {

// The longest line of output shown whole; a line of megabytes would hold the pane.
constexpr qsizetype kShownLineLength = 4000;

void add(std::vector<InteractionLine> &lines, InteractionLine::Kind kind, const QString &text)
{
    lines.push_back({kind, text});
}

// JShell's word for what a declaration waits for ("variable x") in Japanese.
QString waitedFor(const QString &names)
{
    QStringList shown;
    // Each item is taken as a kind word, a blank and a name. An item with no blank gives blank =
    // -1, so word stays empty and mid(0) is the whole item, which then falls through and is shown
    // unchanged. For example, "variable x, method f()" gives two items, and each has its kind word
    // replaced.
    for (const QString &name : names.split(QLatin1String(", "), Qt::SkipEmptyParts)) {
        const qsizetype blank = name.indexOf(u' ');
        const QString word = blank < 0 ? QString() : name.left(blank);
        const QString rest = name.mid(blank + 1);
        if (word == u"variable")
            shown << QStringLiteral("変数 ") + rest;
        else if (word == u"method")
            shown << QStringLiteral("メソッド ") + rest;
        else if (word == u"class" || word == u"interface" || word == u"enum" || word == u"record")
            shown << QStringLiteral("クラス ") + rest;
        else
            shown << name;
    }
    // The items are joined with the Japanese list comma, not with the comma and blank they came in
    // with.
    return shown.join(QStringLiteral("、"));
}

// Maps JShell's name for a kind to its Japanese word; a kind it does not know is shown as given.
QString kindWord(const QString &kind)
{
    if (kind == u"class")
        return QStringLiteral("クラス");
    if (kind == u"interface")
        return QStringLiteral("インタフェース");
    if (kind == u"enum")
        return QStringLiteral("列挙型");
    if (kind == u"record")
        return QStringLiteral("レコード");
    if (kind == u"annotation")
        return QStringLiteral("アノテーション型");
    if (kind == u"method")
        return QStringLiteral("メソッド");
    if (kind == u"variable")
        return QStringLiteral("変数");
    return kind;
}

// Columns a character takes in the pane's fixed-pitch face: two for the wide ones of East Asia.
int columns(QChar c)
{
    // Only single UTF-16 units are tested. For example, U+3042 lies in 0x2E80–0xA4CF and takes 2
    // columns, while a code unit outside every range takes 1.
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF)
                      || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF)
                      || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
                      || (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

void addExplanation(std::vector<InteractionLine> &lines,
                    const InteractionEvent &event,
                    const ExplanationTable *table)
{
    // With no table, or no entry for this event's text, nothing is added.
    if (!table)
        return;
    const auto explained = table->explain(InteractionExplanationText(event));
    if (!explained)
        return;
    // Only the first line carries the label. The label takes six columns (two wide characters, a
    // colon and a blank), so the six blanks before each later line line them up under its text.
    bool first = true;
    for (const QString &line : explained->text.split(u'\n')) {
        add(lines,
            InteractionLine::Kind::Explanation,
            (first ? QStringLiteral("説明: ") : QStringLiteral("      ")) + line);
        first = false;
    }
}

// javac's message, then the line of `source` it points at with a caret under its column.
void addDiagnostic(std::vector<InteractionLine> &lines,
                   const InteractionEvent &event,
                   const QString &source,
                   const QString &where,
                   const ExplanationTable *table)
{
    // The first line of the message carries `where` and the error or warning label; later lines
    // that are blank are dropped.
    const QStringList message = event.text.split(u'\n');
    add(lines,
        InteractionLine::Kind::Error,
        where + (event.error ? QStringLiteral("エラー: ") : QStringLiteral("警告: "))
            + message.front());
    for (qsizetype i = 1; i < message.size(); ++i) {
        if (!message[i].trimmed().isEmpty())
            add(lines, InteractionLine::Kind::Error, message[i]);
    }
    const QStringList sourceLines = source.split(u'\n');
    // Line and column are 1-based; the source line and caret are added only when the line lies
    // within `source` and the column is at least 1.
    if (event.line >= 1 && event.line <= sourceLines.size() && event.column >= 1) {
        QString line = sourceLines[event.line - 1];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A tab stays a tab under itself, so that the caret stands where the tab ends.
        QString caret;
        // Each unit before the column becomes blanks as wide as it shows. For example, in "あい = 1"
        // with column 4 the caret gets 2+2+1 = 5 blanks and stands under '='. A column past the
        // line's end stops at its end.
        for (qsizetype i = 0; i < event.column - 1 && i < line.size(); ++i)
            caret += line[i] == u'\t' ? QString(u'\t') : QString(columns(line[i]), u' ');
        add(lines, InteractionLine::Kind::Error, line);
        add(lines, InteractionLine::Kind::Error, caret + u'^');
    }
    addExplanation(lines, event, table);
}

// A run of output, cut into lines; the count of lines shown so far goes up.
void addOutput(std::vector<InteractionLine> &lines,
               InteractionLine::Kind kind,
               const QString &text,
               int &shown,
               bool &cut)
{
    // A final newline would leave an empty last part, so "a\nb\n" gives two lines, while "a\n\nb"
    // keeps its blank middle line.
    QStringList parts = text.split(u'\n');
    if (text.endsWith(u'\n'))
        parts.removeLast();
    for (QString part : parts) {
        // `shown` is shared across all runs of one answer, so once the cap is reached every later
        // part is dropped, and `cut` makes AnswerLines add its note.
        if (shown >= kShownOutputLines) {
            cut = true;
            return;
        }
        if (part.endsWith(u'\r'))
            part.chop(1);
        // A longer line keeps its first 4000 characters, followed by an ellipsis.
        if (part.size() > kShownLineLength)
            part = part.left(kShownLineLength) + QStringLiteral(" …");
        add(lines, kind, part);
        ++shown;
    }
}

} // namespace

QString InteractionPrompt()
{
    return QStringLiteral("> ");
}

QString InteractionContinuationPrompt()
{
    return QStringLiteral("… ");
}

std::vector<InteractionLine> InputLines(const QString &source)
{
    std::vector<InteractionLine> lines;
    bool first = true;
    // An empty source still gives one line: the bare prompt.
    for (const QString &line : source.split(u'\n')) {
        add(lines,
            InteractionLine::Kind::Input,
            (first ? InteractionPrompt() : InteractionContinuationPrompt()) + line);
        first = false;
    }
    return lines;
}

bool InputPlainlyUnfinished(const QString &source)
{
    // One depth counts (, [ and { together without matching their kinds, so "(]" counts as closed.
    int depth = 0;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        // A line comment runs to its newline, and the loop's own increment then steps past the
        // newline.
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            while (i < n && source[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return true;
            i = end + 1;
        } else if (source.mid(i, 3) == QLatin1String("\"\"\"")) {
            // This branch must come before the one for a single quote; otherwise a text block's
            // opening would read as an empty string followed by an open one.
            qsizetype j = i + 3;
            for (;; ++j) {
                // The closing delimiter needs three characters from j; when fewer remain, the
                // block is still open. A backslash skips the next character, so an escaped quote
                // never closes it.
                if (j + 2 >= n)
                    return true;
                if (source[j] == u'\\') {
                    ++j;
                    continue;
                }
                if (source.mid(j, 3) == QLatin1String("\"\"\""))
                    break;
            }
            // i stands on the last quote of the closing delimiter.
            i = j + 2;
        } else if (c == u'"' || c == u'\'') {
            // To its end or its line's end: an open literal is javac's to report.
            for (++i; i < n && source[i] != c && source[i] != u'\n'; ++i) {
                // A backslash skips what follows it, so '\'' or "\"" does not end the literal
                // early.
                if (source[i] == u'\\')
                    ++i;
            }
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            // More closed than opened: broken, not unfinished.
            if (--depth < 0)
                return false;
        }
    }
    // For example, "if (x) {" leaves depth 1, so Return goes on to the next line; zero depth means
    // the input is sent.
    return depth > 0;
}

std::vector<InteractionLine> AnswerLines(const InteractionAnswer &answer,
                                         const QString &source,
                                         const ExplanationTable *table,
                                         std::size_t outputLimit)
{
    using Kind = InteractionEvent::Kind;
    std::vector<InteractionLine> lines;
    int shown = 0;
    bool cut = false;
    const std::vector<InteractionEvent> &events = answer.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InteractionEvent &event = events[i];
        switch (event.kind) {
        case Kind::Value:
            // With name "$1", text "2" and type "int", the line reads "$1 ==> 2 (int)".
            add(lines,
                InteractionLine::Kind::Value,
                QStringLiteral("%1 ==> %2 (%3)").arg(event.name, event.text, event.type));
            break;
        case Kind::Declared: {
            // An import gets its own sentence. Other declarations name their kind word and say
            // whether the name was defined or defined again; a non-empty text adds what they still
            // wait for.
            QString text = event.type == u"import"
                               ? QStringLiteral("%1 をインポートしました").arg(event.name)
                               : QStringLiteral("%1 %2 を%3しました")
                                     .arg(kindWord(event.type),
                                          event.name,
                                          event.replaced ? QStringLiteral("定義し直")
                                                         : QStringLiteral("定義"));
            if (!event.text.isEmpty())
                text += QStringLiteral("。ただし、%1 が宣言されるまで使えません")
                            .arg(waitedFor(event.text));
            add(lines, InteractionLine::Kind::Value, text);
            break;
        }
        case Kind::Diagnostic:
            addDiagnostic(lines, event, source, QString(), table);
            break;
        case Kind::Exception: {
            // The header comes from the same text the explanation table is searched with; the
            // trace follows, four blanks in, with empty lines skipped.
            add(lines,
                InteractionLine::Kind::Error,
                QStringLiteral("例外: ") + InteractionExplanationText(event));
            for (const QString &at : event.trace.split(u'\n', Qt::SkipEmptyParts))
                add(lines, InteractionLine::Kind::Error, QStringLiteral("    ") + at);
            addExplanation(lines, event, table);
            break;
        }
        case Kind::Unresolved:
            add(lines,
                InteractionLine::Kind::Error,
                QStringLiteral("%1 は、%2 が宣言されるまで使えません")
                    .arg(event.name, waitedFor(event.text)));
            break;
        case Kind::Output:
        case Kind::ErrorOutput: {
            // A run written in pieces is one text: a line may be cut between them.
            QString text = event.text;
            // Runs of the same kind that follow each other are joined before splitting, and i
            // moves to the last one joined, so a line written in two pieces shows once.
            // Alternating Output and ErrorOutput runs stay apart.
            while (i + 1 < events.size() && events[i + 1].kind == event.kind)
                text += events[++i].text;
            addOutput(lines,
                      event.kind == Kind::Output ? InteractionLine::Kind::Output
                                                 : InteractionLine::Kind::ErrorOutput,
                      text,
                      shown,
                      cut);
            break;
        }
        }
    }
    if (cut)
        add(lines,
            InteractionLine::Kind::Note,
            QStringLiteral("出力が長いため、%1 行から後は表示していません。").arg(kShownOutputLines));
    // outputLimit is shown in units of 1 << 20 bytes: 1048576 shows as 1 and 524288 as 0.5. An
    // answer whose output was limited does not also say that it was stopped.
    if (answer.outputLimited)
        add(lines,
            InteractionLine::Kind::Note,
            QStringLiteral("出力が上限の %1 MB を超えたため、止めました。それより後の出力は"
                           "捨てました。")
                .arg(double(outputLimit) / (1 << 20)));
    else if (answer.stopped)
        add(lines,
            InteractionLine::Kind::Note,
            QStringLiteral("停止しました。それまでに宣言したものは残っています。"));
    // The lost state is reported independently of the notes before it.
    if (answer.stateLost)
        add(lines,
            InteractionLine::Kind::Note,
            QStringLiteral("Java の実行環境が終了したため、それまでに宣言したものは消えました。"));
    if (answer.failed())
        add(lines, InteractionLine::Kind::Note, answer.failure);
    return lines;
}

std::vector<InteractionLine> ResetLines(const InteractionAnswer &answer,
                                        const ExplanationTable *table)
{
    std::vector<InteractionLine> lines;
    add(lines,
        InteractionLine::Kind::Note,
        QStringLiteral("コンパイルしたので、対話の状態を新しくしました。それまでに宣言したものは"
                       "消えています。"));
    // Classes are all declarations other than a method, a variable or an import, in the order the
    // events give them.
    QStringList classes;
    for (const InteractionEvent &event : answer.events) {
        if (event.kind == InteractionEvent::Kind::Declared && event.type != u"method"
            && event.type != u"variable" && event.type != u"import")
            classes << event.name;
    }
    if (!classes.isEmpty())
        add(lines,
            InteractionLine::Kind::Note,
            QStringLiteral("使えるクラス: ") + classes.join(QStringLiteral(", ")));
    // Only errors are shown here, not warnings; the place comes as a "file:line: " prefix on the
    // message.
    for (const InteractionEvent &event : answer.events) {
        if (event.kind == InteractionEvent::Kind::Diagnostic && event.error)
            addDiagnostic(lines,
                          event,
                          QString(),
                          event.file + u':' + QString::number(event.line) + QStringLiteral(": "),
                          table);
    }
    if (answer.failed())
        add(lines, InteractionLine::Kind::Note, answer.failure);
    return lines;
}

} // namespace toolchain
