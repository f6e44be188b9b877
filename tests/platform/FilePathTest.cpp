#include "platform/FilePath.h"

#include "platform/Cp932.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::FilePath;

TEST(FilePath, KeepsEveryNameThroughQtAndShowsWhatCp932CannotHoldAsAQuestionMark)
{
    const struct
    {
        std::string native;
        const char *shown; // toDisplay() as UTF-8
        const char *text;  // UTF-8 view of toText()
        // True when toText is lossless, so fromText must give the same path back.
        bool isText;
        bool isUtf8;
    } cases[] = {
        {"/home/u/Hello.java", "/home/u/Hello.java", "/home/u/Hello.java", true, true},
        {"/home/u/ソース 表.java", "/home/u/ソース 表.java", "/home/u/ソース 表.java", true, true},
        {"/home/u/café한국.java", "/home/u/café한국.java", "/home/u/caf???.java", false, true},
        {"/home/u/😀.java", "/home/u/😀.java", "/home/u/?.java", false, true},
        {"/home/u/two\nlines.java", "/home/u/two\nlines.java", "/home/u/two\nlines.java", true, true},
        {"/home/u/-version.java", "/home/u/-version.java", "/home/u/-version.java", true, true},
        // Bytes that are not UTF-8 show as file managers show them, and no character stands for
        // them, not even one CP932 would make of them.
        {"/home/u/bad\xff\xfe.java",
         "/home/u/bad\\xFF\\xFE.java",
         "/home/u/bad\\xFF\\xFE.java",
         false,
         false},
        {"/home/u/bad\x81\x40.java",
         "/home/u/bad\\x81@.java",
         "/home/u/bad\\x81@.java",
         false,
         false},
        {"/caf\xe9/a.java", "/caf\\xE9/a.java", "/caf\\xE9/a.java", false, false},
        // A name that spells an escape is UTF-8 and shown as it is.
        {"/home/u/a\\xE9.java", "/home/u/a\\xE9.java", "/home/u/a\\xE9.java", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.native);
        const FilePath path = fp(c.native);
        // The Qt form must round-trip every case, invalid UTF-8 included, so that no byte is lost.
        EXPECT_EQ(FilePath::fromQt(path.toQt()), path);
        EXPECT_EQ(path.toDisplay().toStdString(), c.shown);
        EXPECT_EQ(utf8(path.toText()), c.text);
        EXPECT_EQ(path.isText(), c.isText);
        EXPECT_EQ(path.isUtf8(), c.isUtf8);
        // fromText is checked only when toText was lossless, because the '?' replacements cannot
        // be reversed.
        if (c.isText) {
            EXPECT_EQ(FilePath::fromText(path.toText()), path);
        }
    }
}

TEST(FilePath, PartsOfAName)
{
    const FilePath path = fp("/home/u.v/café 한.tar.java");
    EXPECT_EQ(path.fileName(), fp("café 한.tar.java"));
    // folder keeps its trailing slash. The dot in "u.v" belongs to a folder and does not start an
    // extension.
    EXPECT_EQ(path.folder(), fp("/home/u.v/"));
    // Only the last dot starts the extension, so ".tar" stays part of the name and is kept by
    // withExtension.
    EXPECT_EQ(path.extension(), ".java");
    EXPECT_EQ(path.withExtension(".class"), fp("/home/u.v/café 한.tar.class"));
    EXPECT_EQ(fp("/home/u.v/README").extension(), "");
    EXPECT_EQ(fp("/home/u.v/README").withExtension(".java"), fp("/home/u.v/README.java"));
    EXPECT_EQ(fp("/w") / "a.java", fp("/w/a.java"));
    // Joining does not double a slash that is already at the end.
    EXPECT_EQ(fp("/w/") / "a.java", fp("/w/a.java"));
    // + appends directly to the name, with no separator in between.
    EXPECT_EQ(fp("/tmp/~$$") + ".sh", fp("/tmp/~$$.sh"));
}

TEST(FilePath, ARelativeNameIsTakenAgainstTheCurrentFolder)
{
    const QString dir = testenv::freshDir("absolute");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    const FilePath here = FilePath::fromQt(QDir::currentPath());
    EXPECT_EQ(fp("Hello.java").absolute(), here / "Hello.java");
    // A trailing slash on the relative name is kept in the absolute result.
    EXPECT_EQ(fp("src/").absolute(), here / "src/");
    EXPECT_EQ(fp("/abs/Hello.java").absolute(), fp("/abs/Hello.java"));
    // An empty name stays empty rather than becoming the current folder.
    EXPECT_TRUE(fp("").absolute().isEmpty());
    // The current folder is process-wide, so it is restored for the checks that follow.
    QDir::setCurrent(previous);
}

TEST(FilePath, SameFileIgnoringCase)
{
    // Case folding applies to folder names and to non-ASCII letters such as é and É.
    EXPECT_TRUE(platform::sameFileIgnoringCase(fp("/W/Café.java"), fp("/w/CAFÉ.JAVA")));
    EXPECT_FALSE(platform::sameFileIgnoringCase(fp("/w/a.java"), fp("/w/b.java")));
}
