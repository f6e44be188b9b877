#include "toolchain/MainSource.h"

#include "platform/Cp932.h"

#include <cctype>
#include <string_view>

namespace toolchain {

namespace {

struct Token
{
    std::string text; // a word, or one character of punctuation
    int line = 0;
};

bool isWordByte(unsigned char c)
{
    return c >= 0x80 || std::isalnum(c) || c == '_' || c == '$';
}

// The source's words and punctuation in order, without blanks, comments and literals. A literal
// gives one token "\"" so that it still parts what is around it.
std::vector<Token> tokenize(const std::vector<std::string> &lines)
{
    std::vector<Token> tokens;
    enum class In { Code, BlockComment, TextBlock };
    In in = In::Code;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string &s = lines[n];
        const int lineNumber = int(n) + 1;
        std::size_t i = 0;
        while (i < s.size()) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (in != In::Code) {
                const std::string_view end = in == In::BlockComment ? "*/" : "\"\"\"";
                const std::size_t at = s.find(end, i);
                i = at == std::string::npos ? s.size() : at + end.size();
                if (at != std::string::npos)
                    in = In::Code;
                continue;
            }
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
                tokens.push_back({"\"", lineNumber});
                continue;
            }
            if (b == '"' || b == '\'') {
                // A literal ends at its closing quote on the same line; a backslash escapes, and
                // a CP932 character's second byte is never a quote.
                ++i;
                while (i < s.size() && s[i] != char(b)) {
                    const auto c = static_cast<unsigned char>(s[i]);
                    i += (c == '\\' || platform::cp932::isLeadByte(c)) ? 2 : 1;
                }
                i = std::min(i + 1, s.size());
                tokens.push_back({"\"", lineNumber});
                continue;
            }
            if (isWordByte(b)) {
                const std::size_t start = i;
                while (i < s.size() && isWordByte(static_cast<unsigned char>(s[i])))
                    i += platform::cp932::isLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
                i = std::min(i, s.size());
                tokens.push_back({s.substr(start, i - start), lineNumber});
                continue;
            }
            if (b != ' ' && b != '\t' && b != '\f' && b != '\r')
                tokens.push_back({std::string(1, char(b)), lineNumber});
            ++i;
        }
    }
    return tokens;
}

bool isWord(const Token &token)
{
    const auto c = static_cast<unsigned char>(token.text.front());
    return isWordByte(c) && !std::isdigit(c);
}

// The qualified name "a.b.c" that begins at `i`, moving `i` past it; empty when none begins there.
std::string qualifiedName(const std::vector<Token> &tokens, std::size_t &i)
{
    std::string name;
    while (i < tokens.size() && isWord(tokens[i])) {
        name += tokens[i].text;
        if (i + 2 < tokens.size() && tokens[i + 1].text == "." && isWord(tokens[i + 2])) {
            name += '.';
            i += 2;
        } else {
            ++i;
            break;
        }
    }
    return name;
}

// Past an annotation "@Name" or "@Name(...)" that begins at `i`.
void skipAnnotation(const std::vector<Token> &tokens, std::size_t &i)
{
    ++i;
    qualifiedName(tokens, i);
    if (i < tokens.size() && tokens[i].text == "(") {
        int depth = 0;
        for (; i < tokens.size(); ++i) {
            if (tokens[i].text == "(")
                ++depth;
            else if (tokens[i].text == ")" && --depth == 0) {
                ++i;
                break;
            }
        }
    }
}

// True when the method named at `at` ("main", followed by "(") is `public static void` and its
// first parameter a String.
bool isMainMethod(const std::vector<Token> &tokens, std::size_t at)
{
    if (at < 1 || tokens[at - 1].text != "void")
        return false;
    bool isPublic = false;
    bool isStatic = false;
    for (std::size_t i = at - 1; i-- > 0;) {
        const std::string &word = tokens[i].text;
        if (word == "public")
            isPublic = true;
        else if (word == "static")
            isStatic = true;
        else if (word != "final" && word != "synchronized" && word != "strictfp")
            break; // annotations before the modifiers are rare enough to leave
    }
    if (!isPublic || !isStatic)
        return false;
    std::size_t i = at + 2;
    while (i < tokens.size() && (tokens[i].text == "final" || tokens[i].text == "@")) {
        if (tokens[i].text == "@")
            skipAnnotation(tokens, i);
        else
            ++i;
    }
    const std::string type = qualifiedName(tokens, i);
    return type == "String" || type == "java.lang.String";
}

// True when the class named after "class" at `at` extends Applet or JApplet.
bool extendsApplet(const std::vector<Token> &tokens, std::size_t at)
{
    std::size_t i = at + 2; // past the class's name
    if (i < tokens.size() && tokens[i].text == "<") {
        for (int depth = 0; i < tokens.size(); ++i) {
            if (tokens[i].text == "<")
                ++depth;
            else if (tokens[i].text == ">" && --depth == 0) {
                ++i;
                break;
            }
        }
    }
    if (i >= tokens.size() || tokens[i].text != "extends")
        return false;
    ++i;
    const std::string base = qualifiedName(tokens, i);
    const std::string_view last = std::string_view(base).substr(base.rfind('.') + 1);
    return last == "Applet" || last == "JApplet";
}

// True when a member is declared at the top level of the tokens: a name followed by "(" outside
// every brace (a method), or a name followed by "=" or ";" after a type (a field), which a class
// declaration never has there. Annotations, a record's header and the parts of a package or import
// declaration are no members.
bool declaresTopLevelMember(const std::vector<Token> &tokens)
{
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string &text = tokens[i].text;
        if (text == "{") {
            ++depth;
        } else if (text == "}") {
            depth = std::max(0, depth - 1);
        } else if (depth > 0) {
            continue;
        } else if (text == "@" && i + 1 < tokens.size() && tokens[i + 1].text != "interface") {
            skipAnnotation(tokens, i);
            --i;
        } else if (text == "package" || text == "import") {
            while (i < tokens.size() && tokens[i].text != ";")
                ++i;
        } else if (isWord(tokens[i]) && i + 1 < tokens.size() && i > 0 && isWord(tokens[i - 1])) {
            // "Type name(" or "Type name =": the word before the name is its type (or "void"),
            // not a keyword that declares a type.
            const std::string &before = tokens[i - 1].text;
            const std::string &after = tokens[i + 1].text;
            if (before == "class" || before == "interface" || before == "enum" || before == "record"
                || before == "extends" || before == "implements" || before == "permits")
                continue;
            if (after == "(" || after == "=" || after == ";")
                return true;
        }
    }
    return false;
}

} // namespace

PackageDeclaration DeclaredPackage(const std::vector<std::string> &lines)
{
    const std::vector<Token> tokens = tokenize(lines);
    // Only the first statement of a compilation unit declares its package.
    if (tokens.empty() || tokens.front().text != "package")
        return {};
    std::size_t i = 1;
    std::string name = qualifiedName(tokens, i);
    if (name.empty() || i >= tokens.size() || tokens[i].text != ";")
        return {};
    return {std::move(name), tokens.front().line};
}

MainClassPlace PlaceMainClass(const platform::FilePath &mainFile,
                              const std::vector<std::string> &lines)
{
    MainClassPlace place;
    place.root = mainFile.folder();
    place.declared = DeclaredPackage(lines);
    if (place.declared.name.empty())
        return place;
    const std::string packageName = platform::cp932::toLocal(place.declared.name);
    std::string folders = packageName;
    for (char &c : folders) {
        if (c == '.')
            c = '/';
    }
    // "/src/app/util/" for package app.util: the root is "/src/".
    const std::string &folder = place.root.native();
    const std::string tail = "/" + folders + "/";
    if (!folder.ends_with(tail)) {
        place.fits = false;
        return place;
    }
    place.root = platform::FilePath::fromNative(folder.substr(0, folder.size() - tail.size() + 1));
    place.packageName = packageName;
    return place;
}

std::string QualifiedClassName(const std::string &packageName, const std::string &simpleName)
{
    return packageName.empty() ? simpleName : packageName + "." + simpleName;
}

std::string PackageMismatchText(const MainClassPlace &place, const platform::FilePath &mainFile)
{
    std::string folders = place.declared.name;
    for (char &c : folders) {
        if (c == '.')
            c = '/';
    }
    return "ファイル \""_sj + mainFile.toText() + "\" は package "_sj + place.declared.name
           + " のフォルダ "_sj + folders
           + " の中にないため、コンパイルできません。     \n\n"
             "ファイルを "_sj
           + folders + " フォルダの中に保存し直すか、package の行をフォルダに合わせてください。"_sj;
}

bool IsCompactSource(const std::vector<std::string> &lines)
{
    return declaresTopLevelMember(tokenize(lines));
}

ProgramKind DetectProgramKind(const std::vector<std::string> &lines)
{
    const std::vector<Token> tokens = tokenize(lines);
    // Its members make one class, named after the file, which extends nothing: no applet.
    if (declaresTopLevelMember(tokens))
        return ProgramKind::Application;
    bool applet = false;
    bool main = false;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].text == "class" && isWord(tokens[i + 1]) && extendsApplet(tokens, i))
            applet = true;
        else if (tokens[i].text == "main" && tokens[i + 1].text == "(" && isMainMethod(tokens, i))
            main = true;
    }
    if (applet == main)
        return ProgramKind::Unclear;
    return applet ? ProgramKind::Applet : ProgramKind::Application;
}

int TypeToRun(int chosen, ProgramKind kind)
{
    if (chosen == 0 && kind == ProgramKind::Application)
        return 1;
    if (chosen != 0 && kind == ProgramKind::Applet)
        return 0;
    return chosen;
}

std::string RunAsOtherTypeStatus(int type)
{
    return type == 0 ? "Applet を継承したクラスがあり main メソッドがないため、アプレットとして"
                       "実行します。"_sj
                     : "main メソッドがありアプレットではないため、アプリケーションとして"
                       "実行します。"_sj;
}

} // namespace toolchain
