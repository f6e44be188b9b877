/*
 * Reads the `release` file in the folder above a JDK's bin folder and turns two of its keys into a
 * JdkRelease: JAVA_VERSION gives the feature number and MODULES tells whether java.desktop is
 * there. HasAppletApi and SupportsCompactSource decide from that record, and the text builders
 * insert "(Java N) " only when the feature is known. AppletApiMissing and CompactSourceNote chain
 * read, check and text; ReportAppletApiMissing shows the first one's text in a warning box. Each
 * call reads the file anew, and nothing is cached.
 */
#include "toolchain/JdkRelease.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "toolchain/MainSource.h"

#include <charconv>

namespace toolchain {

namespace {

// A release file is a few kilobytes; a larger one is no JDK's.
constexpr std::size_t kReleaseLimit = 64 * 1024;

// The value of KEY="value" in the text, quotes taken off; none when the key is not there.
std::optional<std::string_view> value(std::string_view text, std::string_view key)
{
    // Scans line by line and the first matching line wins: for key JAVA_VERSION, the line
    // JAVA_VERSION="21.0.2" gives 21.0.2.
    while (!text.empty()) {
        // find gives npos on a last line without '\n', and min turns that into the line's end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The clamp keeps end + 1 from running past a last line that has no newline.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The "=" check stops JAVA_VERSION from matching JAVA_VERSION_DATE; starts_with already
        // ensures substr's position is within the line.
        if (!line.starts_with(key) || line.substr(key.size(), 1) != "=")
            continue;
        line.remove_prefix(key.size() + 1);
        // Quotes come off only when both ends have one, so a lone quote stays in the value.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            line = line.substr(1, line.size() - 2);
        return line;
    }
    return std::nullopt;
}

std::string featureText(const JdkRelease &jdk)
{
    return jdk.feature > 0 ? "(Java " + std::to_string(jdk.feature) + ") " : std::string();
}

} // namespace

JdkRelease ParseJdkRelease(std::string_view text)
{
    JdkRelease jdk;
    if (const auto version = value(text, "JAVA_VERSION")) {
        // "25.0.3", "21", "17.0.13"; before 9 the feature came second: "1.8.0_412".
        std::string_view v = *version;
        if (v.starts_with("1."))
            v.remove_prefix(2);
        int feature = 0;
        // from_chars reads only the leading digits. "1.8.0_412" becomes "8.0_412" and gives 8, and
        // "17.0.13" gives 17. Other text after the digits, as in "21x", a negative number or no
        // digits at all leave the feature at 0.
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), feature);
        if (ec == std::errc() && end != v.data() && feature > 0
            && (end == v.data() + v.size() || *end == '.' || *end == '_' || *end == '-'
                || *end == '+'))
            jdk.feature = feature;
    }
    if (const auto modules = value(text, "MODULES")) {
        // Once MODULES is present the desktop module counts only if listed, so an empty value
        // means known modules without java.desktop.
        jdk.modulesKnown = true;
        jdk.hasDesktop = false;
        std::string_view rest = *modules;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(' '), rest.size());
            // Only an exact word counts; extra spaces yield empty words, which match nothing.
            if (rest.substr(0, end) == "java.desktop")
                jdk.hasDesktop = true;
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return jdk;
}

JdkRelease ReadJdkRelease(const platform::FilePath &binDir)
{
    // An empty bin folder gives the unknown release: feature 0, modules unknown.
    if (binDir.isEmpty())
        return {};
    std::string text;
    // When readContent returns true, the release stays unknown. The file is read only up to
    // kReleaseLimit.
    if (platform::files::readContent(binDir / ".." / "release", text, kReleaseLimit))
        return {};
    return ParseJdkRelease(text);
}

bool HasAppletApi(const JdkRelease &jdk)
{
    // Unknown modules leave the answer to the feature alone: 25 has the API, 26 has not, and an
    // unknown 0 has it.
    if (jdk.modulesKnown && !jdk.hasDesktop)
        return false;
    return jdk.feature == 0 || jdk.feature < 26;
}

bool SupportsCompactSource(const JdkRelease &jdk)
{
    // An unknown feature (0) gives false here; CompactSourceNote tests for 0 first, so an unknown
    // JDK is not refused.
    return jdk.feature >= 25;
}

std::string NoAppletApiText(const JdkRelease &jdk)
{
    return "選ばれている JDK "_sj + featureText(jdk)
           + "には、アプレットに必要な java.applet がないため、アプレットを作ることも実行する"
             "こともできません。     \n\n"
             "アプレットは Java 26 で JDK から取り除かれました。プログラムタイプをアプリケーション"
             "にするか、ツール → 環境設定で Java 25 までの JDK の bin フォルダを選んでください。"_sj;
}

std::string NoAppletApiTitle()
{
    return "環境エラー"_sj;
}

std::string CompactSourceNeedsJava25Text(const JdkRelease &jdk)
{
    return "このファイルはクラスで囲まれていない「簡潔なソースファイル」(void main() だけのもの) "
           "です。これは Java 25 から使える書き方で、選ばれている JDK "_sj
           + featureText(jdk)
           + "ではコンパイルできません。Java 25 以降の JDK を ツール → 環境設定で選ぶか、"
             "全体を public class ファイル名 { } で囲み、main を public static void main(String[] "
             "args) にしてください。"_sj;
}

std::optional<std::string> AppletApiMissing(int programType, const platform::FilePath &binDir)
{
    // Any program type other than 0 needs no applet check, so no file is read.
    if (programType != 0)
        return std::nullopt;
    const JdkRelease jdk = ReadJdkRelease(binDir);
    if (HasAppletApi(jdk))
        return std::nullopt;
    return NoAppletApiText(jdk);
}

bool ReportAppletApiMissing(QWidget *owner, int programType, const platform::FilePath &binDir)
{
    const auto text = AppletApiMissing(programType, binDir);
    if (!text)
        return false;
    platform::messageBox(owner,
                         *text,
                         NoAppletApiTitle(),
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Warning);
    return true;
}

std::optional<std::string> CompactSourceNote(const platform::FilePath &binDir,
                                             const std::vector<std::string> &lines)
{
    const JdkRelease jdk = ReadJdkRelease(binDir);
    // The token scan of the source runs last, only for a JDK known to be older than 25.
    if (jdk.feature == 0 || SupportsCompactSource(jdk) || !IsCompactSource(lines))
        return std::nullopt;
    // Converted to the locale's bytes so the line matches the pane's other lines, which are
    // javac's.
    return platform::cp932::toLocal(CompactSourceNeedsJava25Text(jdk));
}

} // namespace toolchain
