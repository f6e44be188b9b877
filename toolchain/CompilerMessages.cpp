#include "toolchain/CompilerMessages.h"

#include "platform/Cp932.h"
#include "toolchain/OutputLines.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace toolchain {

namespace {

// An integer as the component library reads one: leading blanks, an optional sign, digits and
// nothing after; -1 for anything else.
int toIntDef(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return -1;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

} // namespace

int NthCharPos(std::string_view text, char c, int n)
{
    int found = 0;
    int total = 0;
    std::string_view rest = text;
    for (int i = 0; i < n; ++i) {
        const std::size_t p = rest.find(c);
        if (p == std::string_view::npos)
            continue;
        total += int(p) + 1;
        rest.remove_prefix(p + 1);
        ++found;
    }
    return found < n ? 0 : total;
}

CompilerPosition ParseCompilerMessage(std::string_view text)
{
    int s = NthCharPos(text, ':', 1);
    int e = NthCharPos(text, ':', 2);
    const std::string_view before = e < 2 ? text.substr(0, 1) : text.substr(std::size_t(e) - 2, 1);
    if (toIntDef(before) == -1) {
        s = NthCharPos(text, ':', 2);
        e = NthCharPos(text, ':', 3);
    }
    if (s == 0 || e == 0)
        return {};
    return {std::string(text.substr(0, std::size_t(s) - 1)),
            toIntDef(text.substr(std::size_t(s), std::size_t(e - s - 1)))};
}

bool IsCompilerWarning(std::string_view line)
{
    const CompilerPosition position = ParseCompilerMessage(line);
    if (!position.hasPosition())
        return false;
    // The message text starts after the colon that ends the line number.
    const std::size_t fileEnd = position.ErrorFile.size();
    const std::size_t lineEnd = line.find(':', fileEnd + 1);
    if (lineEnd == std::string_view::npos)
        return false;
    std::string_view message = line.substr(lineEnd + 1);
    while (!message.empty() && message.front() == ' ')
        message.remove_prefix(1);
    // javac's own word for a warning in each language it speaks: English, German, and the
    // Japanese and Simplified Chinese resources, which share the two characters.
    static const std::string markers[] = {"warning:", "Warnung:", "警告:"};
    for (const std::string &marker : markers) {
        if (message.starts_with(marker))
            return true;
    }
    return false;
}

std::vector<std::string> SplitOutputLines(std::string_view output)
{
    std::vector<std::string> lines;
    std::string_view line;
    for (std::size_t at = 0; NextLine(output, at, line, LineBreaks::AnyOfCrLf);)
        lines.emplace_back(line);
    return lines;
}

std::vector<CompilerError> CompilerErrors(const std::vector<std::string> &lines)
{
    std::vector<CompilerError> errors;
    for (const Message &message : ReadCompilerMessages(lines)) {
        if (message.kind == Message::Kind::Error)
            errors.push_back({message.file.native(), message.line, message.summary});
    }
    return errors;
}

int FirstErrorIndex(const std::vector<std::string> &lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ParseCompilerMessage(lines[i]).hasPosition() && !IsCompilerWarning(lines[i]))
            return int(i);
    }
    return -1;
}

bool IsCompilerMessageHead(const QString &line)
{
    return line.startsWith(QStringLiteral("Note:")) || line.startsWith(QStringLiteral("ノート:"))
           || ParseCompilerMessage(platform::cp932::encodeLocal(line)).hasPosition();
}

QString CompilerMessageText(const QStringList &lines, int head)
{
    if (head < 0 || head >= lines.size())
        return {};
    QString text = CompilerMessageText(lines[head]);
    bool details = false; // past the line of the caret under the source
    for (int i = head + 1; i < lines.size() && !IsCompilerMessageHead(lines[i]); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (!details) {
            details = trimmed == u"^";
            continue;
        }
        // javac's totals ("1 error") start at the margin; its details are indented.
        if (trimmed.isEmpty() || !lines[i].front().isSpace())
            break;
        text += u'\n' + trimmed.simplified();
    }
    return text;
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

namespace {

// The words of a positioned line after the colon that ends its line number, blanks before them
// left out.
std::string wordsAfterPosition(std::string_view line, const CompilerPosition &position)
{
    const std::size_t lineEnd = line.find(':', position.ErrorFile.size() + 1);
    line.remove_prefix(lineEnd == std::string_view::npos ? line.size() : lineEnd + 1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    return std::string(line);
}

// The column javac's caret points at in the lines after a message's first one: the caret line
// comes before any detail, and javac counts every character of the source as one column.
int caretColumn(const QStringList &shown, int head)
{
    for (int i = head + 1; i < shown.size() && !IsCompilerMessageHead(shown[i]); ++i) {
        if (shown[i].trimmed() == u"^")
            return int(shown[i].indexOf(u'^')) + 1;
    }
    return 0;
}

} // namespace

std::vector<Message> ReadCompilerMessages(const std::vector<std::string> &lines)
{
    QStringList shown;
    shown.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        shown << platform::cp932::decodeLocal(line);
    std::vector<Message> messages;
    messages.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const CompilerPosition position = ParseCompilerMessage(line);
        Message message;
        message.text = line;
        message.file = platform::FilePath::fromNative(position.ErrorFile);
        message.line = position.ErrorLine;
        message.head = IsCompilerMessageHead(shown[qsizetype(i)]);
        message.kind = Message::Kind::Detail;
        if (message.head) {
            message.explainText = platform::cp932::encodeLocal(CompilerMessageText(shown, int(i)));
            if (!position.hasPosition()) {
                message.kind = Message::Kind::Note;
            } else {
                message.kind = IsCompilerWarning(line) ? Message::Kind::Warning
                                                       : Message::Kind::Error;
                message.summary = wordsAfterPosition(line, position);
                message.column = caretColumn(shown, int(i));
            }
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

std::string StackFrame::packageName() const
{
    const std::size_t dot = className.rfind('.');
    return dot == std::string::npos ? std::string() : className.substr(0, dot);
}

namespace {

bool isIdentifierByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) || c == '_' || c == '$';
}

// A qualified Java name: identifiers joined by dots.
bool isQualifiedName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    char previous = '.';
    for (char c : name) {
        if (c == '.') {
            if (previous == '.')
                return false;
        } else if (!isIdentifierByte(c)
                   || (previous == '.' && std::isdigit(static_cast<unsigned char>(c)))) {
            return false;
        }
        previous = c;
    }
    return true;
}

// The name a throwable's line starts with, when it is one: a qualified name whose last part
// names an exception or an error, followed by the end of the line or ": ".
std::string throwableAt(std::string_view text)
{
    const std::size_t end = std::min(text.find(':'), text.size());
    const std::string_view name = text.substr(0, end);
    if (end < text.size() && text.substr(end, 2) != ": " && end + 1 != text.size())
        return {};
    if (!isQualifiedName(name))
        return {};
    const std::string_view simple = name.substr(
        name.rfind('.') == std::string_view::npos ? 0 : name.rfind('.') + 1);
    if (!simple.ends_with("Exception") && !simple.ends_with("Error") && simple != "Throwable")
        return {};
    // java.lang's own are always printed with their package: a bare "Error:" is someone's word.
    if (name == "Error" || name == "Exception" || name == "Throwable")
        return {};
    return std::string(name);
}

} // namespace

std::optional<StackFrame> ParseStackFrame(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i == 0 || line.substr(i, 3) != "at ")
        return std::nullopt;
    line.remove_prefix(i + 3);
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos || !line.ends_with(')'))
        return std::nullopt;
    std::string_view method = line.substr(0, open);
    // Module and class loader names come before the last "/".
    if (const std::size_t slash = method.rfind('/'); slash != std::string_view::npos)
        method.remove_prefix(slash + 1);
    const std::size_t dot = method.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // Constructors and static initialisers are frames as any method's.
    const std::string_view methodName = method.substr(dot + 1);
    if (!isQualifiedName(method.substr(0, dot))
        || !(methodName == "<init>" || methodName == "<clinit>" || isQualifiedName(methodName)))
        return std::nullopt;
    const std::string_view source = line.substr(open + 1, line.size() - open - 2);
    const std::size_t colon = source.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    int number = 0;
    const std::string_view digits = source.substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size() || number <= 0)
        return std::nullopt;
    return StackFrame{std::string(method.substr(0, dot)),
                      std::string(source.substr(0, colon)),
                      number};
}

std::string ExceptionClassOf(std::string_view line)
{
    static constexpr std::string_view thread = "Exception in thread \"";
    if (line.starts_with(thread)) {
        // The thread's name may hold anything, quotes too: the throwable is the first name after
        // a "\" " that reads as one.
        for (std::size_t close = line.find("\" ", thread.size()); close != std::string_view::npos;
             close = line.find("\" ", close + 1)) {
            if (std::string name = throwableAt(line.substr(close + 2)); !name.empty())
                return name;
        }
        return {};
    }
    std::size_t i = 0;
    while (i < line.size() && line[i] == '\t')
        ++i;
    line.remove_prefix(i);
    for (std::string_view prefix :
         {std::string_view("Caused by: "), std::string_view("Suppressed: ")}) {
        if (line.starts_with(prefix))
            return throwableAt(line.substr(prefix.size()));
    }
    return i == 0 ? throwableAt(line) : std::string();
}

} // namespace toolchain
