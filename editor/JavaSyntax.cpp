/*
 * Colours Java source one line at a time. scan walks a line from left to right, adds a span for
 * each comment, string, character literal, number, keyword and annotation it finds, and returns
 * the state the next line starts in: Code, or an open block comment, Javadoc comment or text
 * block, which the next call resumes from column 0. Fixed keywords come from a sorted table
 * searched by IsJavaKeyword. Contextual keywords are decided by contextualKeywordEnd from the
 * neighbouring words on the same line only. WhitePalette and NavyPalette give a colour for each
 * Kind, packed with red in the low byte.
 */
#include "editor/JavaSyntax.h"

#include <QRegularExpression>

#include <algorithm>
#include <string_view>

namespace editor {

using platform::colouring::Kind;
using platform::colouring::Palette;
using platform::colouring::Span;

namespace {

// Sorted, for a binary search.
constexpr std::u16string_view kKeywords[] = {
    u"abstract",   u"assert",       u"boolean",    u"break",    u"byte",      u"case",
    u"catch",      u"char",         u"class",      u"const",    u"continue",  u"default",
    u"do",         u"double",       u"else",       u"enum",     u"extends",   u"false",
    u"final",      u"finally",      u"float",      u"for",      u"goto",      u"if",
    u"implements", u"import",       u"instanceof", u"int",      u"interface", u"long",
    u"native",     u"new",          u"null",       u"package",  u"private",   u"protected",
    u"public",     u"return",       u"short",      u"static",   u"strictfp",  u"super",
    u"switch",     u"synchronized", u"this",       u"throw",    u"throws",    u"transient",
    u"true",       u"try",          u"void",       u"volatile", u"while",
};

bool isDigit(QChar c)
{
    // Only ASCII digits count, unlike QChar::isDigit, so digits of other scripts never start a
    // number.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isIdentifierStart(QChar c)
{
    // Digits are left out, so a token such as 1abc is read as a number, not as a name.
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

int identifierEnd(QStringView s, int i)
{
    while (i < s.size() && isIdentifierPart(s[i]))
        ++i;
    return i;
}

// After an opening quote: the position after the closing one, or the line's end (a string or a
// character never goes on into the next line).
int quotedEnd(QStringView s, int i, char16_t quote)
{
    // A backslash skips the character after it, so an escaped quote does not close the literal;
    // for "a\"b" entered at 1, the backslash at 2 jumps to 4, and the quote at 5 gives 6.
    while (i < s.size()) {
        if (s[i] == u'\\')
            i += 2;
        else if (s[i] == quote)
            return i + 1;
        else
            ++i;
    }
    // An unclosed string or character literal is coloured to the end of the line, and the state
    // stays Code.
    return int(s.size());
}

// The position after the "*/" that closes a comment, or -1 when the line does not close it.
int commentEnd(QStringView s, int i)
{
    const qsizetype at = s.indexOf(u"*/", i);
    return at < 0 ? -1 : int(at) + 2;
}

// The position after the """ that closes a text block, or -1.
int textBlockEnd(QStringView s, int i)
{
    // Needs three characters left. A backslash skips the next character, so \""" does not close
    // the block.
    while (i + 2 < s.size()) {
        if (s[i] == u'\\')
            i += 2;
        else if (s[i] == u'"' && s[i + 1] == u'"' && s[i + 2] == u'"')
            return i + 3;
        else
            ++i;
    }
    return -1;
}

// Digits, letters of radix prefixes, suffixes and exponents, underscores and the point; a sign
// only straight after an exponent's letter.
int numberEnd(QStringView s, int i)
{
    // Hex is decided only at the literal's start, so in 0x1E+2 the E is a digit and the number
    // ends before the +, while in 1e+5 the e takes the sign and the number ends at 4.
    const bool hex = s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X');
    while (i < s.size()) {
        const char16_t c = s[i].unicode();
        const bool exponent = hex ? (c == u'p' || c == u'P') : (c == u'e' || c == u'E');
        if (exponent && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            i += 2;
            continue;
        }
        // Any ASCII letter is accepted, which covers prefixes such as x and b and suffixes such as
        // L, f and d.
        const bool part = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')
                          || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'.';
        if (!part)
            break;
        ++i;
    }
    return i;
}

int skipBlanks(QStringView s, int i)
{
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    return i;
}

// The last character before `i` that is no blank; a null character when there is none.
QChar before(QStringView s, int i)
{
    while (i > 0 && (s[i - 1] == u' ' || s[i - 1] == u'\t'))
        --i;
    return i > 0 ? s[i - 1] : QChar();
}

bool isModifierOrType(QStringView word)
{
    // sealed and non are in this list because they are tested as the word that follows sealed or
    // non-sealed; identifierEnd stops at the hyphen, so non-sealed is first read as the word non.
    return word == u"class" || word == u"interface" || word == u"abstract" || word == u"public"
           || word == u"protected" || word == u"private" || word == u"static" || word == u"final"
           || word == u"strictfp" || word == u"sealed" || word == u"non";
}

// The end of the contextual keyword of newer Java (record, sealed, non-sealed, permits, var,
// yield, when) that begins at `start`, where the word [start, end) is one in this place of the
// line; -1 when it is a name there (a variable named var, Thread.yield()). Read from the line
// alone, as the scanner reads.
int contextualKeywordEnd(QStringView s, int start, int end)
{
    const QStringView word = s.mid(start, end - start);
    // After a dot the word is a member name, as in Thread.yield(), and never a keyword.
    if (before(s, start) == u'.')
        return -1;
    const int next = skipBlanks(s, end);
    const QChar c = next < s.size() ? s[next] : QChar();
    // nextWord is empty when the next non-blank character cannot start a name, such as = or (.
    const int nextEnd = isIdentifierStart(c) ? identifierEnd(s, next) : next;
    const QStringView nextWord = s.mid(next, nextEnd - next);
    if (word == u"non") {
        // "non-sealed", one token.
        if (end + 7 > s.size() || s.mid(end, 7) != u"-sealed"
            || (end + 7 < s.size() && isIdentifierPart(s[end + 7])))
            return -1;
        const int after = skipBlanks(s, end + 7);
        const int afterEnd = after < s.size() && isIdentifierStart(s[after]) ? identifierEnd(s, after)
                                                                              : after;
        return isModifierOrType(s.mid(after, afterEnd - after)) ? end + 7 : -1;
    }
    if (word == u"record") { // record Point(int x, int y), record Box<T>(T value)
        if (nextWord.isEmpty())
            return -1;
        const int after = skipBlanks(s, nextEnd);
        // record counts only before a name followed by ( or <; record = 1 and record.x stay names.
        return after < s.size() && (s[after] == u'(' || s[after] == u'<') ? end : -1;
    }
    if (word == u"sealed")
        return isModifierOrType(nextWord) ? end : -1;
    if (word == u"permits") // after a type's name or its type parameters
        return !nextWord.isEmpty() && (isIdentifierPart(before(s, start)) || before(s, start) == u'>')
                   ? end
                   : -1;
    if (word == u"var") // var name = ..., for (var item : items)
        return !nextWord.isEmpty() && !IsJavaKeyword(nextWord) ? end : -1;
    if (word == u"yield") { // yield value; in a switch expression, never yield = 1 or yield++
        if (nextWord.isEmpty()) {
            const QChar second = next + 1 < s.size() ? s[next + 1] : QChar();
            // With no word after it, only a starting operand counts: yield -1 does, but yield++
            // does not, because the second character equals the sign, and yield = 1 does not
            // either.
            const bool operand = isDigit(c) || c == u'"' || c == u'\'' || c == u'(' || c == u'!'
                                 || c == u'~' || ((c == u'-' || c == u'+') && second != c);
            return operand ? end : -1;
        }
        // With a word after it, any name counts, and so do the keywords that can begin an
        // expression.
        return !IsJavaKeyword(nextWord) || nextWord == u"new" || nextWord == u"this"
                       || nextWord == u"switch" || nextWord == u"true" || nextWord == u"false"
                       || nextWord == u"null" || nextWord == u"super"
                   ? end
                   : -1;
    }
    if (word == u"when") { // case Circle c when c.r() > 0 ->
        // Compiled once for every call. A whole-word case must appear earlier on the same line,
        // and when must follow a name or ) and come before a word, ( or !.
        static const QRegularExpression caseLabel(QStringLiteral("\\bcase\\b"));
        const bool afterPattern = isIdentifierPart(before(s, start)) || before(s, start) == u')';
        return afterPattern && s.left(start).toString().contains(caseLabel)
                       && (!nextWord.isEmpty() || c == u'(' || c == u'!')
                   ? end
                   : -1;
    }
    // All other words are names.
    return -1;
}

} // namespace

bool IsJavaKeyword(QStringView word)
{
    // A quick rejection before the search: the table's words run from two letters (do, if) to
    // twelve (synchronized), and each starts in lower case.
    if (word.size() < 2 || word.size() > 12 || !word[0].isLower())
        return false;
    const std::u16string_view w(word.utf16(), std::size_t(word.size()));
    // binary_search relies on the table keeping the same order as u16string_view comparison.
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords), w);
}

int JavaScanner::scan(QStringView s, int state, std::vector<Span> *spans) const
{
    const int n = int(s.size());
    // add drops empty spans and does nothing when spans is null, so scan can be called only to
    // learn the state for the next line.
    const auto add = [spans](int start, int end, Kind kind) {
        if (spans && end > start)
            spans->push_back({start, end - start, kind});
    };

    int i = 0;
    // A line inside a comment or text block is coloured from column 0 up to the closing mark; with
    // no closing mark the whole line takes that colour and the state carries on.
    if (state == BlockComment || state == DocComment) {
        const Kind kind = state == DocComment ? Kind::DocComment : Kind::Comment;
        const int end = commentEnd(s, 0);
        if (end < 0) {
            add(0, n, kind);
            return state;
        }
        add(0, end, kind);
        i = end;
    } else if (state == TextBlock) {
        const int end = textBlockEnd(s, 0);
        if (end < 0) {
            add(0, n, Kind::String);
            return TextBlock;
        }
        add(0, end, Kind::String);
        i = end;
    }

    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            add(i, n, Kind::Comment);
            return Code;
        }
        if (c == u'/' && next == u'*') {
            // "/**/" is an empty comment, not the start of a Javadoc comment.
            const bool doc = i + 2 < n && s[i + 2] == u'*' && !(i + 3 < n && s[i + 3] == u'/');
            const Kind kind = doc ? Kind::DocComment : Kind::Comment;
            const int end = commentEnd(s, i + 2);
            if (end < 0) {
                add(i, n, kind);
                return doc ? DocComment : BlockComment;
            }
            add(i, end, kind);
            i = end;
        } else if (c == u'"') {
            // Three quotes open a text block, searched from just after them; a block that does not
            // close sets the state to TextBlock.
            if (next == u'"' && i + 2 < n && s[i + 2] == u'"') {
                const int end = textBlockEnd(s, i + 3);
                if (end < 0) {
                    add(i, n, Kind::String);
                    return TextBlock;
                }
                add(i, end, Kind::String);
                i = end;
            } else {
                const int end = quotedEnd(s, i + 1, u'"');
                add(i, end, Kind::String);
                i = end;
            }
        } else if (c == u'\'') {
            const int end = quotedEnd(s, i + 1, u'\'');
            add(i, end, Kind::Character);
            i = end;
        } else if (isDigit(c) || (c == u'.' && isDigit(next))) {
            const int end = numberEnd(s, i);
            add(i, end, Kind::Number);
            i = end;
        } else if (isIdentifierStart(c)) {
            int end = identifierEnd(s, i);
            if (IsJavaKeyword(s.mid(i, end - i))) {
                add(i, end, Kind::Keyword);
            } else if (const int keywordEnd = contextualKeywordEnd(s, i, end); keywordEnd > 0) {
                add(i, keywordEnd, Kind::Keyword);
                end = keywordEnd;
            }
            i = end;
        } else if (c == u'@' && isIdentifierStart(next)) {
            int end = identifierEnd(s, i + 1);
            // @interface is a declaration keyword; any other name after @ is an annotation, dotted
            // parts included, stopping before a dot with no name after it.
            if (s.mid(i + 1, end - i - 1) == u"interface") {
                add(i, end, Kind::Keyword);
            } else {
                // A qualified name: @java.lang.Override.
                while (end + 1 < n && s[end] == u'.' && isIdentifierStart(s[end + 1]))
                    end = identifierEnd(s, end + 1);
                add(i, end, Kind::Annotation);
            }
            i = end;
        } else {
            // Operators, blanks and other characters get no span.
            ++i;
        }
    }
    return Code;
}

namespace {

constexpr std::int32_t rgb(int r, int g, int b)
{
    // Red sits in the low byte and blue in the high byte: rgb(0x00, 0x33, 0xB3) is 0xB33300.
    return std::int32_t(std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16));
}

} // namespace

Palette WhitePalette()
{
    Palette p;
    p.kinds[std::size_t(Kind::Keyword)] = rgb(0x00, 0x33, 0xB3);
    p.kinds[std::size_t(Kind::String)] = rgb(0x06, 0x7D, 0x17);
    // Character literals share the string colour in both palettes.
    p.kinds[std::size_t(Kind::Character)] = rgb(0x06, 0x7D, 0x17);
    p.kinds[std::size_t(Kind::Number)] = rgb(0x17, 0x50, 0xEB);
    p.kinds[std::size_t(Kind::Comment)] = rgb(0x5F, 0x6B, 0x5F);
    p.kinds[std::size_t(Kind::DocComment)] = rgb(0x3F, 0x5F, 0xBF);
    p.kinds[std::size_t(Kind::Annotation)] = rgb(0x7A, 0x5F, 0x00);
    p.lineNumber = rgb(0x66, 0x66, 0x66);
    p.caretLineNumber = rgb(0x00, 0x00, 0x00);
    p.margin = rgb(0xF0, 0xF0, 0xF0);
    p.caretLine = rgb(0xEE, 0xF3, 0xFB);
    p.bracketMatch = rgb(0xC8, 0xE6, 0xC8);
    p.bracketError = rgb(0xFF, 0xC0, 0xC0);
    p.errorMark = rgb(0xC8, 0x1E, 0x1E);
    p.warningMark = rgb(0xA8, 0x6E, 0x00);
    return p;
}

Palette NavyPalette()
{
    Palette p;
    // Light text colours meant for a dark background; the margin and the caret line are dark
    // blues.
    p.kinds[std::size_t(Kind::Keyword)] = rgb(0xFF, 0xFF, 0xFF);
    p.kinds[std::size_t(Kind::String)] = rgb(0x8F, 0xF0, 0xA4);
    p.kinds[std::size_t(Kind::Character)] = rgb(0x8F, 0xF0, 0xA4);
    p.kinds[std::size_t(Kind::Number)] = rgb(0xFF, 0xB8, 0xF0);
    p.kinds[std::size_t(Kind::Comment)] = rgb(0xA8, 0xC4, 0xE8);
    p.kinds[std::size_t(Kind::DocComment)] = rgb(0xB8, 0xD8, 0xFF);
    p.kinds[std::size_t(Kind::Annotation)] = rgb(0xFF, 0xB0, 0x70);
    p.lineNumber = rgb(0x9A, 0xA8, 0xD8);
    p.caretLineNumber = rgb(0xFF, 0xFF, 0x00);
    p.margin = rgb(0x00, 0x00, 0x6A);
    p.caretLine = rgb(0x10, 0x10, 0x9A);
    p.bracketMatch = rgb(0x20, 0x5A, 0x20);
    p.bracketError = rgb(0xA0, 0x00, 0x00);
    p.errorMark = rgb(0xFF, 0x70, 0x70);
    p.warningMark = rgb(0xFF, 0x9C, 0x3C);
    return p;
}

} // namespace editor
