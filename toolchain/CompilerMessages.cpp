#include "toolchain/CompilerMessages.h"

#include "platform/Cp932.h"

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
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < output.size()) {
        const char c = output[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(output.substr(start, i - start));
            i += (c == '\r' && i + 1 < output.size() && output[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < output.size())
        lines.emplace_back(output.substr(start));
    return lines;
}

std::vector<CompilerError> CompilerErrors(const std::vector<std::string> &lines)
{
    std::vector<CompilerError> errors;
    for (const std::string &line : lines) {
        const CompilerPosition position = ParseCompilerMessage(line);
        if (!position.hasPosition() || IsCompilerWarning(line))
            continue;
        // The text starts after the colon that ends the line number.
        std::string_view text = line;
        const std::size_t lineEnd = text.find(':', position.ErrorFile.size() + 1);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        errors.push_back({position.ErrorFile, position.ErrorLine, std::string(text)});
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

} // namespace toolchain
