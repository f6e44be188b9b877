/*
 * Checks how command-line arguments become one file name. Separate arguments are joined with
 * single spaces, and any extension other than .java is replaced while a missing one is added. On
 * Linux a relative name is made absolute against the current directory; on Windows, short names
 * are lengthened through a lookup passed in.
 */
#include "shell/CommandLine.h"

#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace shell;

namespace {

using shell::commandLineFileName;
using V = std::vector<std::string>;

// Stands in for a Windows directory lookup that knows a few short names.
std::string windowsLongForm(std::string_view path)
{
    std::string text(path);
    const std::pair<const char *, const char *> shortNames[] = {
        {"PROGRA~1", "Program Files"},
        {"HELLOW~1.JAV", "HelloWorld.java"},
    };
    // Each short name is replaced at its first occurrence only, in table order; a path holding
    // none comes back unchanged.
    for (const auto &[shortName, longName] : shortNames)
        if (const auto at = text.find(shortName); at != std::string::npos)
            text.replace(at, std::string_view(shortName).size(), longName);
    return text;
}

TEST(CommandLineFile, WindowsArgumentsBecomeOneJavaName)
{
    const struct
    {
        V arguments;
        const char *name;
    } cases[] = {
        {{"C:\\Src\\Hello World.java"}, "C:\\Src\\Hello World.java"},
        {{"C:\\My", "Files\\Hello.java"}, "C:\\My Files\\Hello.java"},
        {{"C:\\Src\\notes.txt"}, "C:\\Src\\notes.java"},
        {{"Hello"}, "Hello.java"},
        {{"C:\\PROGRA~1\\HELLOW~1.JAV"}, "C:\\Program Files\\HelloWorld.java"},
        {{"C:\\a.b\\Hello"}, "C:\\a.b\\Hello.java"},
        {{"C:Hello"}, "C:Hello.java"},
    };
    // The lookup and the Windows path kind are passed explicitly, so a dot in a folder such as
    // "a.b" and the drive-relative "C:Hello" must still get .java on the last part alone.
    for (const auto &c : cases)
        EXPECT_EQ(commandLineFileName(c.arguments, windowsLongForm, platform::paths::kWindows), c.name)
            << testing::PrintToString(c.arguments);
}

TEST(CommandLineFile, LinuxArgumentsBecomeOneJavaName)
{
    const QString dir = testenv::freshDir("cmdline");
    testenv::writeFile(dir + "/Hello World.java", "");
    const std::string d = dir.toStdString();
    const QString previous = QDir::currentPath();
    // The relative cases resolve against the current directory, so it is switched here and
    // restored at the end; `here` is read back from QDir rather than built from dir.
    ASSERT_TRUE(QDir::setCurrent(dir));
    const std::string here = QDir::currentPath().toStdString();
    const struct
    {
        V arguments;
        std::string name;
    } cases[] = {
        {{d + "/Hello World.java"}, d + "/Hello World.java"},
        {{d + "/Hello", "World.java"}, d + "/Hello World.java"},
        {{d + "/notes.txt"}, d + "/notes.java"},
        {{"Hello"}, here + "/Hello.java"},
        {{"src/Hello.java"}, here + "/src/Hello.java"},
        {{"/no/such/folder/Missing.txt"}, "/no/such/folder/Missing.java"},
        {{d + "/a.b/Hello"}, d + "/a.b/Hello.java"},
        {{d + "/ソース.txt"}, d + "/ソース.java"},
        {{d + "/café한국.txt"}, d + "/café한국.java"},
        {{d + "/bad\xff\xfe.txt"}, d + "/bad\xff\xfe.java"},
        {{}, ""},
    };
    // The empty argument list gives an empty name, and names with bytes that are not UTF-8 keep
    // those bytes with only the extension changed.
    for (const auto &c : cases)
        EXPECT_EQ(commandLineFileName(c.arguments), fp(c.name))
            << testing::PrintToString(c.arguments);
    QDir::setCurrent(previous);
}

TEST(CommandLineFile, ArgumentsAfterTheProgramAreTheirOwnBytes)
{
    const char *argv[] = {"quorva", "/src/ソース café.java", "b\xff", nullptr};
    // With a count of 3 the two entries after the program name come back byte for byte; a count of
    // 1 leaves nothing after the program.
    EXPECT_EQ(shell::commandLineArguments(3, argv), (V{"/src/ソース café.java", "b\xff"}));
    EXPECT_TRUE(shell::commandLineArguments(1, argv).empty());
}

} // namespace
