/*
 * Checks how ExpandLongPath turns the short names in a path into long names, what it leaves alone,
 * and where GetTempFolder points. FakeVolume stands in for a Windows volume. Its lookup answers a
 * prefix with the long name of that prefix's last part, and it records every prefix it is asked
 * for. One test uses this to check the results, and another checks the order of the lookups. The
 * native-path tests run against folders made fresh under the test environment and against the
 * current folder.
 */
#include "shell/PathHelpers.h"

#include "platform/Cp932.h"
#include "platform/Paths.h"

#include "tests/support/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

using namespace shell;

namespace {

// A Windows volume that knows short names; the drive prefix "C:" resolves to the drive's
// current folder when `driveFolder` is set.
struct FakeVolume
{
    std::map<std::string, std::string> entries = {
        {"C:\\PROGRA~1", "Program Files"},
        {"C:\\Program Files", "Program Files"},
        {"C:\\PROGRA~1\\QUORVA~1", "Quorva Studio"},
        {"C:\\PROGRA~1\\HELLOW~1.JAV", "HelloWorld.java"},
        {"C:\\PROGRA~1\\MISSING", "MISSING"}, // exists, but not what is below it
        {"C:\\ソフト"_sj, "ソフトウェア"_sj},
        {"C:\\ソフト\\表"_sj, "表計算"_sj},
    };
    // This is the answer for the bare drive prefix "C:". When it is left empty, the drive counts
    // as not found.
    std::optional<std::string> driveFolder;
    // Every path handed to the lookup, in the order asked, so a test can check where the walk
    // stops.
    std::vector<std::string> asked;

    DirectoryLookup lookup()
    {
        return [this](std::string_view path) -> std::optional<std::string> {
            asked.emplace_back(path);
            std::string key(path);
            if (!key.empty() && key[0] >= 'a' && key[0] <= 'z')
                key[0] = char(key[0] - 'a' + 'A'); // drive letters ignore case
            // This is checked after the case fold, so "c:" also reaches driveFolder.
            if (key == "C:")
                return driveFolder;
            const auto it = entries.find(key);
            if (it == entries.end())
                return std::nullopt;
            return it->second;
        };
    }
};

} // namespace

TEST(ExpandLongPath, ShortNamesBecomeLongNames)
{
    struct Case
    {
        std::string in, out;
    };
    const Case cases[] = {
        {"C:\\PROGRA~1\\QUORVA~1\\", "C:\\Program Files\\Quorva Studio\\"},
        {"c:\\PROGRA~1\\", "c:\\Program Files\\"}, // the drive letter keeps its case
        {"C:\\PROGRA~1\\HELLOW~1.JAV\\", "C:\\Program Files\\HelloWorld.java\\"},
        {"C:\\Program Files\\", "C:\\Program Files\\"},
        {"C:\\PROGRA~1\\MISSING\\QUORVA~1\\", "C:\\PROGRA~1\\MISSING\\QUORVA~1\\"},
        {"C:\\NOWHERE\\PROGRA~1\\", "C:\\NOWHERE\\PROGRA~1\\"},
        {"C:\\ソフト\\表\\"_sj, "C:\\ソフトウェア\\表計算\\"_sj}, // 0x5C trail bytes
        {"C:\\PROGRA~1", "C:\\Program Files\\"},                  // no final separator
        {"C:\\", "C:\\"},
        {"\\\\server\\share\\PROGRA~1\\", "\\\\server\\share\\PROGRA~1\\"},
        {"C:PROGRA~1\\", "C:PROGRA~1\\"},
        {"", ""},
    };
    // Each case must give the same result whether or not "C:" resolves, so no result may depend on
    // the drive's current folder.
    for (const bool driveFound : {false, true}) {
        FakeVolume volume;
        if (driveFound)
            volume.driveFolder = "Windows";
        for (const Case &c : cases) {
            SCOPED_TRACE(platform::cp932::toLocal(c.in)
                         + (driveFound ? " (drive prefix found)" : " (drive prefix not found)"));
            EXPECT_EQ(ExpandLongPath(c.in, volume.lookup(), {"\\", true}), c.out);
        }
    }
}

TEST(ExpandLongPath, WalkStopsAtTheFirstPrefixNotFound)
{
    FakeVolume volume;
    ExpandLongPath("C:\\PROGRA~1\\MISSING\\QUORVA~1\\", volume.lookup(), {"\\", true});
    // The full path, without its final separator, is asked first. It is not found, so no shorter
    // prefix is asked, and the resolvable PROGRA~1 stays short too.
    EXPECT_EQ(volume.asked, std::vector<std::string>{"C:\\PROGRA~1\\MISSING\\QUORVA~1"});

    volume.asked.clear();
    ExpandLongPath("C:\\ソフト\\表\\"_sj, volume.lookup(), {"\\", true});
    // Every part resolves, so the walk climbs to the bare drive, which is not found here. The
    // prefixes are cut at real separators, not at the 0x5C trail bytes inside ソ and 表.
    EXPECT_EQ(volume.asked, (std::vector<std::string>{"C:\\ソフト\\表"_sj, "C:\\ソフト"_sj, "C:"}));
}

TEST(ExpandLongPath, NativeFoldersComeBackAsTheyAre)
{
    const platform::FilePath dir = platform::FilePath::fromQt(testenv::freshDir("long"));
    const platform::FilePath deep = dir / "日本/ソ表 café한국";
    ASSERT_TRUE(platform::paths::forceDirectories(deep));
    // An existing native folder comes back with one final separator, whether or not it had one.
    EXPECT_EQ(ExpandLongPath(deep / ""), deep / "");
    EXPECT_EQ(ExpandLongPath(deep), deep / "");
    // Parts that do not exist are kept as given rather than dropped.
    EXPECT_EQ(ExpandLongPath(deep / "missing/x/"), deep / "missing/x/");
    EXPECT_EQ(ExpandLongPath(fp("/")), fp("/"));
}

TEST(ExpandLongPath, RelativeNamesAreTakenAgainstTheCurrentFolder)
{
    const QString dir = testenv::freshDir("relative");
    QDir(dir).mkpath("src");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    const platform::FilePath here = platform::FilePath::fromQt(QDir::currentPath());
    EXPECT_EQ(ExpandLongPath(fp("src/")), here / "src/");
    EXPECT_EQ(ExpandLongPath(fp("relhome/work/")), here / "relhome/work/");
    // Restores the current folder, so later tests do not resolve relative names against this one.
    QDir::setCurrent(previous);
}

TEST(GetTempFolder, IsThePrivateTemporaryFolder)
{
    const platform::FilePath temp = GetTempFolder();
    EXPECT_TRUE(temp.native().ends_with("/"));
    EXPECT_TRUE(platform::paths::directoryExists(temp));
    // The folder is runtime/ under the test environment's root, ending in a separator.
    EXPECT_EQ(temp, fp((testenv::root() + "/runtime/").toStdString()));
}
