/*
 * Turns a run's error stream into message-pane messages. RunErrorMessages first asks
 * ReadLauncherError whether java's launcher refused the main class. If it did, OutlineSource scans
 * the main source's CP932 lines for its top-level classes and its main method. MainClassMessage
 * then words the problem in Japanese, leading to the line at fault, and the launcher's lines
 * follow as details. Otherwise StackTraceMessages keeps each throwable line and the frames of the
 * user's own files, which UserFiles looks up once per file and remembers.
 */
#include "toolchain/RunMessages.h"

#include "platform/Cp932.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/MainSource.h"
#include "toolchain/OutputLines.h"

#include <cctype>
#include <map>

namespace toolchain {

namespace {

std::vector<std::string_view> splitLines(std::string_view text)
{
    // Both LF and CRLF end a line, as the stream may come with either.
    return OutputLines(text, LineBreaks::LfOrCrLf);
}

// The file a frame's source is in, when the user has it: in the folder of the class's package
// under `folder`, or in `folder` itself.
class UserFiles
{
public:
    // Keeps a reference to `fileExists`, not a copy, so the function must outlive this object;
    // StackTraceMessages' parameter does.
    UserFiles(const platform::FilePath &folder,
              const std::function<bool(const platform::FilePath &)> &fileExists)
        : m_folder(folder)
        , m_exists(fileExists)
    {}

    platform::FilePath find(const StackFrame &frame)
    {
        // A frame naming a path rather than a bare file name is never taken as the user's.
        if (frame.fileName.find('/') != std::string::npos)
            return {};
        std::string packageFolder = frame.packageName();
        // Package "app.util" becomes folder "app/util"; with file Main.java the key is
        // "app/util/Main.java", and for the default package "/Main.java".
        for (char &c : packageFolder) {
            if (c == '.')
                c = '/';
        }
        const std::string key = packageFolder + '/' + frame.fileName;
        const auto known = m_found.find(key);
        // Misses are cached too (an empty path), so a file that is not there is checked only once.
        if (known != m_found.end())
            return known->second;
        platform::FilePath file;
        // The package's folder is tried before `folder` itself.
        if (!packageFolder.empty() && m_exists(m_folder / packageFolder / frame.fileName))
            file = m_folder / packageFolder / frame.fileName;
        else if (m_exists(m_folder / frame.fileName))
            file = m_folder / frame.fileName;
        m_found.emplace(key, file);
        return file;
    }

private:
    platform::FilePath m_folder;
    const std::function<bool(const platform::FilePath &)> &m_exists;
    std::map<std::string, platform::FilePath> m_found; // a long trace names few files, often
};

// The text between `prefix` at the line's start and the first `suffix` after it; empty when the
// line is not so.
std::string between(std::string_view line, std::string_view prefix, std::string_view suffix)
{
    // The prefix must be at the very start of the line.
    if (!line.starts_with(prefix))
        return {};
    line.remove_prefix(prefix.size());
    // An empty suffix takes the rest of the line. Example: with suffix ",", "Error: Main method
    // not found in class app.Main, please…" gives "app.Main".
    const std::size_t end = suffix.empty() ? line.size() : line.find(suffix);
    // A missing suffix or an empty name yields empty, which the caller treats as no match.
    if (end == std::string_view::npos || end == 0)
        return {};
    return std::string(line.substr(0, end));
}

std::string local(const std::string &cp932)
{
    // Turns CP932 text into the locale's bytes.
    return platform::cp932::toLocal(cp932);
}

} // namespace

std::vector<Message> StackTraceMessages(
    std::string_view errors,
    const platform::FilePath &folder,
    const std::function<bool(const platform::FilePath &)> &fileExists)
{
    std::vector<Message> messages;
    UserFiles files(folder, fileExists);
    // Frames read before any throwable line have no head and are dropped.
    std::size_t head = std::string::npos; // the throwable whose frames are being read
    for (const std::string_view line : splitLines(errors)) {
        // Each throwable line starts a new head; the frames after it belong to it until the next
        // one.
        if (!ExceptionClassOf(line).empty()) {
            head = messages.size();
            Message message;
            message.text = std::string(line);
            message.head = true;
            messages.push_back(std::move(message));
            continue;
        }
        const std::optional<StackFrame> frame = ParseStackFrame(line);
        if (!frame || head == std::string::npos)
            continue;
        const platform::FilePath file = files.find(*frame);
        // Frames of files outside the user's folder are dropped.
        if (file.isEmpty())
            continue;
        // Only the first kept frame below a throwable gives it its position.
        if (!messages[head].hasPosition()) {
            messages[head].file = file;
            messages[head].line = frame->line;
        }
        messages.push_back({std::string(line), file, frame->line, false, {}});
    }
    return messages;
}

LauncherError ReadLauncherError(std::string_view errors)
{
    struct Form
    {
        LauncherProblem problem;
        std::string_view prefix;
        std::string_view suffix;
    };
    // java's launcher in English and in Japanese; the class name sits between the two texts.
    static const Form forms[] = {
        {LauncherProblem::ClassNotFound, "Error: Could not find or load main class ", ""},
        {LauncherProblem::NoMainMethod, "Error: Main method not found in class ", ","},
        {LauncherProblem::MainNotStatic, "Error: Main method is not static in class ", ","},
        {LauncherProblem::MainNotVoid,
         "Error: Main method must return a value of type void in class ",
         ","},
        {LauncherProblem::ClassNotFound,
         "エラー: メイン・クラス",
         "を検出およびロードできませんでした"},
        {LauncherProblem::NoMainMethod, "エラー: メイン・メソッドがクラス", "で見つかりません"},
        {LauncherProblem::MainNotStatic,
         "エラー: メイン・メソッドがクラス",
         "のstaticではありません"},
        {LauncherProblem::MainNotVoid,
         "エラー: メイン・メソッドはクラス",
         "のvoid型の値を返す必要があります"},
    };
    // The byte offset of the current line's start in `errors`, one byte counted for each line
    // break.
    std::size_t offset = 0;
    for (const std::string_view line : splitLines(errors)) {
        // The forms are tried in order on each line, and the first line to match any of them wins.
        // The two Japanese forms with the same prefix are told apart by their suffixes, since a
        // missing suffix gives no name.
        for (const Form &form : forms) {
            std::string name = between(line, form.prefix, form.suffix);
            if (!name.empty())
                return {form.problem, std::move(name), offset};
        }
        offset += line.size() + 1;
    }
    return {};
}

SourceOutline OutlineSource(const std::vector<std::string> &lines)
{
    SourceOutline outline;
    enum class In { Code, BlockComment, TextBlock };
    In in = In::Code;
    int depth = 0;
    std::string previous; // the last word read, for "class Name"
    int previousLine = 0;
    bool expectName = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string &s = lines[n];
        const int lineNumber = int(n) + 1;
        std::size_t i = 0;
        while (i < s.size()) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (in == In::BlockComment) {
                const std::size_t end = s.find("*/", i);
                i = end == std::string::npos ? s.size() : end + 2;
                if (end != std::string::npos)
                    in = In::Code;
                continue;
            }
            if (in == In::TextBlock) {
                const std::size_t end = s.find("\"\"\"", i);
                i = end == std::string::npos ? s.size() : end + 3;
                if (end != std::string::npos)
                    in = In::Code;
                continue;
            }
            // A line comment ends the line's reading; the state stays Code.
            if (s.compare(i, 2, "//") == 0)
                break;
            if (s.compare(i, 2, "/*") == 0) {
                in = In::BlockComment;
                i += 2;
                continue;
            }
            if (s.compare(i, 3, "\"\"\"") == 0) {
                in = In::TextBlock;
                i += 3;
                continue;
            }
            if (b == '"' || b == '\'') {
                // A literal ends at its closing quote on the same line; a backslash escapes.
                ++i;
                // A backslash or a CP932 lead byte skips two bytes, so a trail byte that looks
                // like a quote or backslash does not end the literal. An unclosed literal runs to
                // the line's end.
                while (i < s.size() && s[i] != char(b)) {
                    const auto c = static_cast<unsigned char>(s[i]);
                    i += (c == '\\' || platform::cp932::isLeadByte(c)) ? 2 : 1;
                }
                ++i;
                expectName = false;
                continue;
            }
            // Bytes of 0x80 and above count as identifier bytes, so Japanese names are read as
            // words.
            if (b >= 0x80 || std::isalpha(b) || b == '_' || b == '$') {
                const std::size_t start = i;
                while (i < s.size()) {
                    const auto c = static_cast<unsigned char>(s[i]);
                    if (platform::cp932::isLeadByte(c))
                        i += 2;
                    else if (c >= 0x80 || std::isalnum(c) || c == '_' || c == '$')
                        ++i;
                    else
                        break;
                }
                // A lead byte at the line's end would step past it.
                i = std::min(i, s.size());
                const std::string word = s.substr(start, i - start);
                // The word right after class, interface, enum or record is taken as the declared
                // name.
                if (expectName) {
                    outline.classes.push_back({word, lineNumber});
                    expectName = false;
                } else if (depth == 0 && word == "package" && outline.packageLine == 0) {
                    outline.packageLine = lineNumber;
                } else if (depth == 0
                           && (word == "class" || word == "interface" || word == "enum"
                               || word == "record")) {
                    expectName = true;
                }
                previous = word;
                previousLine = lineNumber;
                continue;
            }
            // A "(" that directly follows the word main records main's line. Blanks between them
            // are allowed, since they do not clear `previous`.
            if (b == '(' && previous == "main" && depth > 0 && outline.mainLine == 0)
                outline.mainLine = previousLine;
            if (b == '{')
                ++depth;
            else if (b == '}')
                depth = std::max(0, depth - 1);
            // Any other character ends a "class Name" or "main(" sequence; blanks and tabs keep
            // it.
            if (b != ' ' && b != '\t') {
                previous.clear();
                expectName = false;
            }
            ++i;
        }
    }
    return outline;
}

Message MainClassMessage(const LauncherError &error,
                         const SourceOutline &source,
                         const platform::FilePath &mainFile,
                         std::string_view launcherText)
{
    // The launcher names a class in a package by its qualified name, the source by its own.
    const std::string name = platform::cp932::fromLocal(error.className);
    // With no dot, rfind gives npos and npos + 1 is 0, so the whole name is kept; "app.Main" gives
    // "Main".
    const std::string simpleName = name.substr(name.rfind('.') + 1);
    const std::string file = mainFile.fileName().toText();
    const auto declared = [&](const std::string &className) -> const SourceOutline::Declared * {
        for (const SourceOutline::Declared &c : source.classes) {
            if (c.name == className)
                return &c;
        }
        return nullptr;
    };
    const SourceOutline::Declared *own = declared(simpleName);
    const int classLine = own ? own->line
                              : (source.classes.empty() ? 1 : source.classes.front().line);
    const std::string mainForm = "public static void main(String[] args)";
    std::string text;
    int line = 1;
    switch (error.problem) {
    case LauncherProblem::ClassNotFound: {
        const SourceOutline::Declared *sameLetters = nullptr;
        // The loop does not stop, so the last class matching with case ignored is the one used.
        for (const SourceOutline::Declared &c : source.classes) {
            if (QString::compare(platform::toQt(c.name),
                                 platform::toQt(simpleName),
                                 Qt::CaseInsensitive)
                == 0)
                sameLetters = &c;
        }
        if (!own && sameLetters) {
            text = "クラス名 "_sj + sameLetters->name + " とファイル名 "_sj + file
                   + " の大文字・小文字が違います。クラス名をファイル名と同じ "_sj + simpleName
                   + " にしてください。"_sj;
            line = sameLetters->line;
        } else if (!own && !source.classes.empty()) {
            std::string names;
            for (const SourceOutline::Declared &c : source.classes)
                names += (names.empty() ? "" : ", ") + c.name;
            text = file + " にはクラス "_sj + name + " がありません (あるのは "_sj + names
                   + ")。main メソッドのあるクラスの名前を、ファイル名と同じ "_sj + simpleName
                   + " にしてください。"_sj;
            line = classLine;
        } else if (!own) {
            text = file + " にはクラスがありません。class "_sj + simpleName
                   + " { ... } を書いてください。"_sj;
        } else {
            text = "クラス "_sj + name
                   + " が見つからないため実行できません。コンパイルし直してから実行してください。"_sj;
            line = classLine;
        }
        break;
    }
    case LauncherProblem::NoMainMethod:
        // A main that exists but is not accepted is taken as written wrongly, and leads to its own
        // line.
        if (source.mainLine > 0) {
            text = "クラス "_sj + name + " の main メソッドの書き方が違います。"_sj + mainForm
                   + " と書いてください。"_sj;
            line = source.mainLine;
        } else {
            text = "クラス "_sj + name + " には main メソッドがありません。"_sj + mainForm
                   + " { ... } を書くと、そこから実行が始まります。"_sj;
            line = classLine;
        }
        break;
    case LauncherProblem::MainNotStatic:
        text = "クラス "_sj + name + " の main メソッドに static がありません。"_sj + mainForm
               + " と書いてください。"_sj;
        line = source.mainLine > 0 ? source.mainLine : classLine;
        break;
    case LauncherProblem::MainNotVoid:
        text = "クラス "_sj + name + " の main メソッドの戻り値の型が void ではありません。"_sj
               + mainForm + " と書いてください。"_sj;
        line = source.mainLine > 0 ? source.mainLine : classLine;
        break;
    case LauncherProblem::None:
        return {};
    }
    Message message;
    // The text is built in CP932 and handed over in the locale's bytes.
    message.text = local("実行エラー: "_sj + text);
    message.file = mainFile;
    message.line = line;
    message.head = true;
    message.explainText = std::string(launcherText);
    message.kind = Message::Kind::Error;
    return message;
}

std::vector<Message> RunErrorMessages(
    std::string_view errors,
    const platform::FilePath &mainFile,
    const std::vector<std::string> &mainSource,
    const std::function<bool(const platform::FilePath &)> &fileExists)
{
    const LauncherError launcher = ReadLauncherError(errors);
    // With no launcher problem, the frames' files are looked for under the main class's package
    // root.
    if (launcher.problem == LauncherProblem::None)
        return StackTraceMessages(errors, PlaceMainClass(mainFile, mainSource).root, fileExists);
    std::vector<Message> messages;
    // This text starts at the launcher's matching line, so the first line is its own message.
    const std::vector<std::string_view> lines = splitLines(errors.substr(launcher.lineEnd));
    messages.push_back(MainClassMessage(launcher,
                                        OutlineSource(mainSource),
                                        mainFile,
                                        lines.empty() ? std::string_view() : lines.front()));
    // Every non-empty line becomes a Detail message with no file and line -1, the launcher's first
    // line included.
    for (const std::string_view line : lines) {
        if (!line.empty()) {
            Message detail{std::string(line), {}, -1, false, {}};
            detail.kind = Message::Kind::Detail;
            messages.push_back(std::move(detail));
        }
    }
    return messages;
}

} // namespace toolchain
