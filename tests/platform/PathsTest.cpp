/*
 * Checks the path helpers against tables of Windows-style and native paths: splitting a path into
 * name, folder and extension, replacing an extension, shortening a path from the left to fit a
 * width, and creating, testing and deleting folders and files whose names hold Japanese text. Each
 * table runs every case under SCOPED_TRACE, so a failure names the path it came from.
 */
#include "platform/Paths.h"
#include "platform/Cp932.h"

#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::paths;

TEST(Paths, PartsOfAPath)
{
    // One path in a given syntax, with the name, folder and extension that extractFileName,
    // extractFilePath and extractFileExt must return for it.
    struct Case
    {
        std::string path;
        PathSyntax syntax;
        std::string name, folder, ext;
    };
    // Only the text after the last dot of the name is the extension ("b.tar.gz" gives ".gz"). A
    // name that starts with a dot is all extension (".profile"). "C:" alone counts as the folder
    // of "C:Hello.java". A path ending in a separator has an empty name.
    const Case cases[] = {
        {"C:\\ソフト\\表示.java"_sj, kWindows, "表示.java"_sj, "C:\\ソフト\\"_sj, ".java"},
        {"C:\\表.d\\ソ"_sj, kWindows, "ソ"_sj, "C:\\表.d\\"_sj, ""},
        {"C:Hello.java", kWindows, "Hello.java", "C:", ".java"},
        {"C:\\a\\.profile", kWindows, ".profile", "C:\\a\\", ".profile"},
        {"C:\\a\\b.tar.gz", kWindows, "b.tar.gz", "C:\\a\\", ".gz"},
        {"/home/u/Hello.java", kNative, "Hello.java", "/home/u/", ".java"},
        {"/home/u.v/Hello", kNative, "Hello", "/home/u.v/", ""},
        {"Hello", kNative, "Hello", "", ""},
        {"/dir/", kNative, "", "/dir/", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(platform::cp932::toLocal(c.path));
        EXPECT_EQ(extractFileName(c.path, c.syntax), c.name);
        EXPECT_EQ(extractFilePath(c.path, c.syntax), c.folder);
        EXPECT_EQ(extractFileExt(c.path, c.syntax), c.ext);
    }
}

TEST(Paths, ChangeFileExt)
{
    struct Case
    {
        std::string path;
        PathSyntax syntax;
        std::string result;
    };
    // A dot in a folder name is no extension, so "C:\\a.b\\Hello" gets ".java" added. Only the
    // last extension is replaced, so "Hello.x.y" becomes "Hello.x.java".
    const Case cases[] = {
        {"C:\\a\\Hello.txt", kWindows, "C:\\a\\Hello.java"},
        {"C:\\a\\Hello", kWindows, "C:\\a\\Hello.java"},
        {"C:\\a.b\\Hello", kWindows, "C:\\a.b\\Hello.java"},
        {"C:\\表\\ソ"_sj, kWindows, "C:\\表\\ソ.java"_sj},
        {"/a.b/Hello", kNative, "/a.b/Hello.java"},
        {"/a/Hello.x.y", kNative, "/a/Hello.x.java"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(changeFileExt(c.path, ".java", c.syntax), c.result) << c.path;
    // An empty new extension strips the old one; this call leaves the syntax argument to its
    // default.
    EXPECT_EQ(changeFileExt("/a/Hello.txt", ""), "/a/Hello");
}

TEST(Paths, MinimizeNameShortensFromTheLeft)
{
    // The width function counts bytes, so each expected row can be asked for with a limit equal to
    // its own length.
    const auto bytes = [](std::string_view text) { return int(text.size()); };
    const std::vector<std::string> windows = {"C:\\alpha\\beta\\gamma\\file.txt",
                                              "C:\\...\\beta\\gamma\\file.txt",
                                              "C:\\...\\gamma\\file.txt",
                                              "C:\\...\\file.txt",
                                              "\\...\\file.txt",
                                              "file.txt"};
    for (const std::string &expected : windows) {
        SCOPED_TRACE(expected);
        // Each row comes from the full path with a limit of its own size. For example,
        // "C:\\...\\beta\\gamma\\file.txt" is 26 bytes and the full path is 28, so at 26 exactly
        // one folder gives way to "...".
        EXPECT_EQ(minimizeName(windows[0], bytes, int(expected.size()), kWindows), expected);
    }
    const std::vector<std::string> native = {"/alpha/beta/gamma/file.txt",
                                             "/.../beta/gamma/file.txt",
                                             "/.../gamma/file.txt",
                                             "/.../file.txt",
                                             "file.txt"};
    for (const std::string &expected : native) {
        SCOPED_TRACE(expected);
        // Unlike the Windows rows, the native ones have no drive to drop, so "/.../file.txt" goes
        // straight to the bare name.
        EXPECT_EQ(minimizeName(native[0], bytes, int(expected.size())), expected);
    }
    // Even when nothing fits the file name stays.
    EXPECT_EQ(minimizeName(windows[0], bytes, 1, kWindows), "file.txt");
    // "C:\\file.txt" has no folder to replace, and 5 bytes hold nothing, so the bare name comes
    // back.
    EXPECT_EQ(minimizeName("C:\\file.txt", bytes, 5, kWindows), "file.txt");
    // A folder name ending in a 0x5C trail byte is one name, not two.
    EXPECT_EQ(minimizeName("C:\\ソソソ\\表\\x.java"_sj, bytes, 16, kWindows),
              "C:\\...\\表\\x.java"_sj);
}

TEST(Paths, FileSystemWithJapaneseNames)
{
    const platform::FilePath root = platform::FilePath::fromQt(testenv::freshDir("fs"));
    const platform::FilePath deep = root / "日本/表示/ソ";
    EXPECT_FALSE(directoryExists(deep));
    ASSERT_TRUE(forceDirectories(deep / ""));
    EXPECT_TRUE(directoryExists(deep));
    EXPECT_TRUE(forceDirectories(deep)); // already there
    EXPECT_FALSE(fileExists(deep));

    const platform::FilePath file = deep / "表.java";
    testenv::writeFile(file.toQt(), "class A {}");
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(directoryExists(file));
    // forceDirectories reports failure when a file sits where a folder must be made.
    EXPECT_FALSE(forceDirectories(file / "sub")); // a file is in the way
    EXPECT_TRUE(deleteFile(file));
    EXPECT_FALSE(fileExists(file));
    // Deleting a file that is already gone returns false.
    EXPECT_FALSE(deleteFile(file));
}
