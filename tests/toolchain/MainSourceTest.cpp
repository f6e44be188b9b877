/*
 * Checks how the toolchain reads a Java source given as lines of bytes: which package it declares
 * and on which line, which folder is the root above the package's folders, whether it is an
 * applet, an application or unclear, whether it is a compact source, and which program type a run
 * uses against the tool bar's choice. Each test walks a table of Case rows under SCOPED_TRACE, so
 * a failing row names itself. Sources are written here in UTF-8 and passed through cp932Lines, so
 * the functions under test see the bytes a learner's file would hold, Japanese names included.
 */
#include "toolchain/MainSource.h"

#include "platform/Cp932.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace toolchain;

namespace {

// The lines of a source written here in UTF-8, as CP932.
std::vector<std::string> cp932Lines(std::initializer_list<const char *> utf8)
{
    // Each literal goes from UTF-8 to a QString and then through platform::fromQt, one output line
    // per literal in the given order; an empty list gives no lines.
    std::vector<std::string> lines;
    for (const char *line : utf8)
        lines.push_back(platform::fromQt(QString::fromUtf8(line)));
    return lines;
}

} // namespace

TEST(DeclaredPackage, IsTheFirstStatementWhateverCommentsComeBefore)
{
    // The name is compared after utf8() turns the result back, so expected names can be written as
    // UTF-8 literals; line counts from 1, and 0 means no declaration was found.
    struct Case
    {
        const char *what;
        std::vector<std::string> source;
        const char *name; // UTF-8
        int line;
    };
    const Case cases[] = {
        {"plain", cp932Lines({"package app;", "class Main { }"}), "app", 1},
        {"nested", cp932Lines({"package app.util;"}), "app.util", 1},
        {"after comments",
         cp932Lines({"// 課題 1", "/* package wrong;", "   */ /** doc */", "package app;"}),
         "app",
         4},
        {"blanks, comments and lines inside",
         cp932Lines({"package app . /* x */ util", "  ;"}),
         "app.util",
         1},
        {"a Japanese name", cp932Lines({"package 課題.表;"}), "課題.表", 1},
        {"none", cp932Lines({"class Main { }"}), "", 0},
        {"not first", cp932Lines({"import java.util.*;", "package app;"}), "", 0},
        {"in a comment only", cp932Lines({"// package app;", "class Main { }"}), "", 0},
        {"unfinished", cp932Lines({"package app", "class Main { }"}), "", 0},
        {"no name", cp932Lines({"package ;"}), "", 0},
        {"a dot at the end", cp932Lines({"package app.;"}), "", 0},
        {"empty", {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // name and line are checked together, so a rejected declaration must leave both empty
        // rather than only one.
        const PackageDeclaration declared = DeclaredPackage(c.source);
        EXPECT_EQ(utf8(declared.name), c.name);
        EXPECT_EQ(declared.line, c.line);
    }
}

TEST(PlaceMainClass, TheRootIsTheFolderAboveThePackagesFolders)
{
    // An empty package means no package line is written at all; a root ends in a slash because it
    // is a folder, and packageName holds bytes as the file system has them.
    struct Case
    {
        const char *file;
        const char *package; // as declared, UTF-8; empty: none
        const char *root;
        const char *packageName; // the file system's bytes
        bool fits;
    };
    // The root comes from stripping one folder per part of the package from the file's folder:
    // /src/app/util/Main.java with app.util drops util and then app, leaving /src/. When the
    // folders do not spell the package (another name, a longer name such as xapp, only the last
    // part, other letter case, or too few folders as in /Main.java), the root is the file's own
    // folder, packageName is empty and fits is false.
    const Case cases[] = {
        {"/src/Main.java", "", "/src/", "", true},
        {"/src/app/Main.java", "app", "/src/", "app", true},
        {"/src/app/util/Main.java", "app.util", "/src/", "app.util", true},
        {"/app/Main.java", "app", "/", "app", true},
        {"/src/課題/Main.java", "課題", "/src/", "課題", true},
        // Folders that do not say the package: the file's own folder, and no package to run in.
        {"/src/other/Main.java", "app", "/src/other/", "", false},
        {"/src/xapp/Main.java", "app", "/src/xapp/", "", false},
        {"/src/util/Main.java", "app.util", "/src/util/", "", false},
        {"/src/App/Main.java", "app", "/src/App/", "", false},
        {"/Main.java", "app", "/", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> source;
        // An empty C string skips the declaration; otherwise it is built with QString::arg and
        // converted the same way as the file's other lines.
        if (*c.package)
            source.push_back(platform::fromQt(QString("package %1;").arg(c.package)));
        source.push_back("class Main { }");
        const MainClassPlace place = PlaceMainClass(fp(c.file), source);
        EXPECT_EQ(place.root, fp(c.root));
        EXPECT_EQ(place.packageName, c.packageName);
        EXPECT_EQ(place.fits, c.fits);
    }
    // The class name is joined to the package with a dot, and an empty package gives the bare
    // class name.
    EXPECT_EQ(QualifiedClassName("app.util", "Main"), "app.util.Main");
    EXPECT_EQ(QualifiedClassName("", "Main"), "Main");
}

TEST(PlaceMainClass, AFileOutsideItsPackagesFoldersIsToldInJapanese)
{
    const platform::FilePath file = fp("/src/other/Main.java");
    // The source is just the declaration; the folder "other" does not match app/util, so the place
    // does not fit.
    const MainClassPlace place = PlaceMainClass(file, {"package app.util;"});
    const std::string text = utf8(PackageMismatchText(place, file));
    // The search text includes the quoted file path, the declared package, the expected folder
    // with slashes for the dots, and the trailing blanks and blank line that follow the sentence.
    EXPECT_NE(text.find("\"/src/other/Main.java\" は package app.util のフォルダ app/util の中に"
                        "ないため、コンパイルできません。     \n\n"),
              std::string::npos)
        << text;
}

TEST(DetectProgramKind, AnAppletExtendsAppletAndAnApplicationHasMain)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> source;
        ProgramKind kind;
    };
    // An applet extends Applet or JApplet, named short or in full; an application has a static
    // main taking a String array or varargs, in either modifier order. Text inside comments and
    // string literals is ignored, both kinds at once or neither give Unclear, a main without
    // static or without a String parameter does not count, and naming Applet as a field's type is
    // not extending it.
    const Case cases[] = {
        {"an applet",
         cp932Lines({"import java.applet.*;",
                     "public class Hello extends Applet {",
                     "  public void paint(java.awt.Graphics g) { }",
                     "}"}),
         ProgramKind::Applet},
        {"a Swing applet, named in full",
         cp932Lines({"public class Hello extends javax.swing.JApplet { }"}),
         ProgramKind::Applet},
        {"an application",
         cp932Lines({"public class Hello {",
                     "  public static void main(String[] args) {",
                     "    System.out.println(\"こんにちは\");",
                     "  }",
                     "}"}),
         ProgramKind::Application},
        {"modifiers in another order, a final varargs parameter",
         cp932Lines({"class Hello { static public void main(final java.lang.String... a) { } }"}),
         ProgramKind::Application},
        {"main in a comment and a string of an applet",
         cp932Lines({"// public static void main(String[] a)",
                     "class Hello extends Applet {",
                     "  String s = \"public static void main(String[] a)\";",
                     "}"}),
         ProgramKind::Applet},
        {"extends Applet in a comment and a string of an application",
         cp932Lines({"/* class Old extends Applet { } */",
                     "class Hello { String s = \"class A extends Applet\";",
                     "  public static void main(String[] a) { } }"}),
         ProgramKind::Application},
        // 表 ends in the byte of a backslash in CP932: it escapes nothing.
        {"a CP932 string before main on its line",
         cp932Lines({"class Hello { static String s = \"表\"; public static void main(String[] "
                     "a) { } }"}),
         ProgramKind::Application},
        {"an applet with main too",
         cp932Lines(
             {"class Hello extends Applet {", "  public static void main(String[] a) { }", "}"}),
         ProgramKind::Unclear},
        {"neither", cp932Lines({"class Hello { }"}), ProgramKind::Unclear},
        {"a main that is not static",
         cp932Lines({"class Hello { public void main(String[] a) { } }"}),
         ProgramKind::Unclear},
        {"a main without String",
         cp932Lines({"class Hello { public static void main() { } }"}),
         ProgramKind::Unclear},
        {"a class that only mentions Applet",
         cp932Lines({"class Hello extends Frame { Applet a; }"}),
         ProgramKind::Unclear},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DetectProgramKind(c.source), c.kind);
    }
}

TEST(IsCompactSource, MembersOutsideEveryClassMakeACompactSourceAndAnApplication)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> source;
        bool compact;
    };
    // Compact rows have imports, fields, methods or records outside any class and a main there;
    // rows with every member inside a type, main only in a comment or string, or a stray statement
    // after a class are not compact.
    const Case cases[] = {
        {"a main alone",
         cp932Lines({"void main() {", "    IO.println(\"こんにちは\");", "}"}),
         true},
        {"imports, a field and a method before main",
         cp932Lines({"import java.util.*;",
                     "final List<String> names = new ArrayList<>();",
                     "String greet(String name) { return \"やあ \" + name; }",
                     "void main() { IO.println(greet(\"Java\")); }"}),
         true},
        {"an annotated main after a record",
         cp932Lines({"record Point(int x, int y) { }",
                     "@SuppressWarnings(\"unused\") void main() { }"}),
         true},
        {"a class with main", cp932Lines({"public class Hello {", "  public static void main(String[] a) { }", "}"}), false},
        {"a package, an annotation with arguments, a generic class",
         cp932Lines({"package app.util;",
                     "import static java.lang.Math.max;",
                     "@Deprecated(since = \"9\")",
                     "public class Box<T extends Comparable<T>> implements java.io.Serializable { }"}),
         false},
        {"records, sealed types and an annotation type",
         cp932Lines({"public sealed interface Shape permits Circle, Square { }",
                     "record Circle(double r) implements Shape { }",
                     "non-sealed class Square implements Shape { int side = 1; void f() { } }",
                     "@interface Marker { String value() default \"\"; }"}),
         false},
        {"main only in a comment and a string",
         cp932Lines({"// void main() { }", "class A { String s = \"void main() { }\"; }"}),
         false},
        // A learner's statement outside the class is no member: javac says what is wrong.
        {"a statement after the class", cp932Lines({"class A { }", "System.out.println(1);"}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsCompactSource(c.source), c.compact);
        // Every compact source must also be detected as an application, though it has no class and
        // its main is neither static nor given a String array.
        if (c.compact) {
            EXPECT_EQ(DetectProgramKind(c.source), ProgramKind::Application);
        }
    }
}

TEST(TypeToRun, OnlyASourcePlainlyOfTheOtherKindOverridesTheToolBar)
{
    // chosen is the tool bar's index: the rows pair index 0 with an applet and 1 with an
    // application, and Unclear keeps whatever was chosen.
    struct Case
    {
        int chosen;
        ProgramKind kind;
        int type;
    };
    const Case cases[] = {
        {0, ProgramKind::Application, 1},
        {1, ProgramKind::Applet, 0},
        {0, ProgramKind::Applet, 0},
        {1, ProgramKind::Application, 1},
        {0, ProgramKind::Unclear, 0},
        {1, ProgramKind::Unclear, 1},
    };
    // The kind is printed through int so that a failure shows it as a number.
    for (const Case &c : cases)
        EXPECT_EQ(TypeToRun(c.chosen, c.kind), c.type) << c.chosen << " " << int(c.kind);
}
