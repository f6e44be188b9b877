/*
 * Looks for a JDK's bin folder in three places in turn: $JAVA_HOME, the folders on PATH, then the
 * entries of the JVM folder as ranked by JdkFolderOrder. The first folder that holds an executable
 * javac wins. AdoptFoundJdk runs the search only while no folder is set. The places come from the
 * environment unless setStartupSearchPlaces installed others, which are kept in one process-wide
 * optional.
 */
#include "integration/JdkSearch.h"

#include "platform/Cp932.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace integration {

using platform::FilePath;
namespace files = platform::files;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Without the final "/" that a folder name may carry ("/" itself stays).
FilePath withoutFinalSlash(const FilePath &folder)
{
    std::string bytes = folder.native();
    while (bytes.size() > 1 && bytes.back() == '/')
        bytes.pop_back();
    return FilePath::fromNative(bytes);
}

bool hasDotSegment(const FilePath &path)
{
    // The appended "/" lets a final "." or ".." match too: "/opt/jdk/bin/.." is searched as
    // "/opt/jdk/bin/../".
    const std::string bytes = path.native() + '/';
    return bytes.find("/./") != std::string::npos || bytes.find("/../") != std::string::npos;
}

bool holdsJavac(const FilePath &bin)
{
    return files::isExecutableFile(bin / "javac");
}

// The version a JDK folder's name carries ("java-17-openjdk-amd64" 17, "jdk-21.0.2" 21.0.2,
// "java-1.8.0-openjdk" 8.0); empty when it carries none. Machine names are not versions.
std::vector<long> versionIn(std::string name)
{
    // Machine names are replaced by "-" first so their digits are never read as a version; without
    // this "java-openjdk-amd64" would carry 64.
    for (const char *machine : {"x86_64",
                                "x86-64",
                                "amd64",
                                "aarch64",
                                "arm64",
                                "ppc64el",
                                "ppc64le",
                                "riscv64",
                                "mips64el",
                                "s390x",
                                "i386",
                                "i686",
                                "x64"}) {
        for (auto at = name.find(machine); at != std::string::npos; at = name.find(machine))
            name.replace(at, std::string_view(machine).size(), "-");
    }
    std::vector<long> parts;
    // The version starts at the first digit and continues while a dot is followed by a digit:
    // "jdk-21.0.2" gives 21, 0, 2, and "java-17-openjdk" gives 17 and stops at the "-". Each part
    // is capped at 1000000000 so long digit runs cannot overflow.
    std::size_t i = name.find_first_of("0123456789");
    while (i != std::string::npos && i < name.size() && isDigit(name[i])) {
        long part = 0;
        for (; i < name.size() && isDigit(name[i]); ++i)
            part = std::min(part * 10 + (name[i] - '0'), 1000000000L);
        parts.push_back(part);
        if (i + 1 < name.size() && name[i] == '.' && isDigit(name[i + 1]))
            ++i;
        else
            break;
    }
    // A leading 1 before further parts is dropped: 1, 8, 0 becomes 8, 0, while a lone 1 stays.
    if (parts.size() > 1 && parts.front() == 1)
        parts.erase(parts.begin());
    return parts;
}

std::optional<JdkSearchPlaces> &installedPlaces()
{
    static std::optional<JdkSearchPlaces> places;
    return places;
}

} // namespace

JdkSearchPlaces JdkSearchPlaces::ofThisSystem()
{
    // An unset JAVA_HOME gives an empty path, which skips the first step; an unset PATH gives
    // empty text, whose single empty entry is skipped.
    const char *javaHome = std::getenv("JAVA_HOME");
    const char *path = std::getenv("PATH");
    return {javaHome ? FilePath::fromNative(javaHome) : FilePath(),
            path ? path : "",
            FilePath::fromNative("/usr/lib/jvm")};
}

std::vector<std::string> JdkFolderOrder(std::vector<std::string> names)
{
    struct Ranked
    {
        bool isDefault;
        std::vector<long> version;
        std::string name;
    };
    std::vector<Ranked> ranked;
    for (std::string &name : names) {
        const bool isDefault = name == "default-java";
        ranked.push_back({isDefault, versionIn(name), std::move(name)});
    }
    // Vectors compare element by element, so 21 comes before 17, 0, 2, which comes before 17, and
    // any version comes before the empty one of a name without a version.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        if (a.version != b.version)
            return a.version > b.version; // a longer version with the same start is newer
        return a.name < b.name;
    });
    std::vector<std::string> order;
    for (Ranked &r : ranked)
        order.push_back(std::move(r.name));
    return order;
}

FilePath FindJdkBinDir(const JdkSearchPlaces &places)
{
    if (!places.javaHome.isEmpty()) {
        const FilePath bin = withoutFinalSlash(places.javaHome.absolute()) / "bin";
        if (holdsJavac(bin))
            return bin;
    }

    // substr with npos takes the rest, so the last entry is read before the loop breaks; "/a::/b"
    // yields "/a", an empty entry and "/b".
    for (std::string_view rest = places.path;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        // An empty or relative entry names a folder under wherever Quorva was started from: not
        // a place to keep.
        if (entry.starts_with('/')) {
            const FilePath javac = FilePath::fromNative(entry) / "javac";
            if (files::isExecutableFile(javac)) {
                FilePath bin = withoutFinalSlash(files::resolveLinks(javac).folder());
                // Only a path with a "." or ".." segment is made canonical; other folders are kept
                // as resolveLinks gave them.
                if (hasDotSegment(bin))
                    bin = files::canonical(bin);
                // The bin is checked again because it may differ from the PATH entry, and an empty
                // result of canonical is skipped.
                if (!bin.isEmpty() && holdsJavac(bin))
                    return bin;
            }
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }

    if (places.jvmFolder.isEmpty())
        return {};
    // Holds the canonical JDK homes already tried, so two names that lead to the same folder are
    // searched only once.
    std::set<std::string> tried; // "java-1.17.0-openjdk-amd64" is a link to "java-17-openjdk-amd64"
    for (const std::string &name : JdkFolderOrder(files::folderEntries(places.jvmFolder))) {
        if (name.starts_with('.'))
            continue;
        const FilePath home = files::canonical(places.jvmFolder / name);
        if (home.isEmpty() || !tried.insert(home.native()).second)
            continue;
        const FilePath bin = withoutFinalSlash(home) / "bin";
        if (holdsJavac(bin))
            return bin;
    }
    return {};
}

std::string JdkFoundStatus(const FilePath &binDir)
{
    // Short enough to show whole in the status bar of the window as it first opens.
    return "SDKが見つかりました: "_sj + binDir.toText();
}

bool AdoptFoundJdk(FilePath &binDir,
                   const JdkSearchPlaces &places,
                   const std::function<void(const std::string &)> &showStatus)
{
    // A stored folder ends the step before any search, so the file system is not touched.
    if (!binDir.isEmpty())
        return false;
    const FilePath found = FindJdkBinDir(places);
    if (found.isEmpty())
        return false;
    binDir = found;
    showStatus(JdkFoundStatus(binDir));
    return true;
}

JdkSearchPlaces startupSearchPlaces()
{
    // value_or evaluates its argument, so the environment is read on every call even when
    // installed places are used.
    return installedPlaces().value_or(JdkSearchPlaces::ofThisSystem());
}

void setStartupSearchPlaces(std::optional<JdkSearchPlaces> places)
{
    installedPlaces() = std::move(places);
}

} // namespace integration
