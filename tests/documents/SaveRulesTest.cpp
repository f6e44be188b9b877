/*
 * Tests the pure save rules and templates: which name Save As writes for a chosen filter index,
 * which filter a known extension preselects, the fixed filter, message and status texts, and the
 * exact CRLF text of the three new-file templates. presetFilterIndex numbers its choices in the
 * order the save filter lists them: .java 1, .htm 2, .html 3, .txt 4.
 */
#include "documents/SaveRules.h"
#include "documents/Templates.h"

#include "platform/Cp932.h"
#include "tests/support/ScriptedDialogs.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using namespace documents;

TEST(SaveAsName, FilterIndexDecidesTheExtension)
{
    // Filter 1 forces .java, 2 keeps the name as given, 3 forces .html, and 4 or any other index,
    // such as 0 or 7, forces .txt; an existing extension is replaced, not appended to.
    const struct
    {
        int filter;
        const char *name;
        const char *used;
    } cases[] = {
        {1, "/w/Hello.java", "/w/Hello.java"},
        {1, "/w/Hello.txt", "/w/Hello.java"},
        {1, "/w/Hello.htm", "/w/Hello.java"},
        {1, "/w/Hello.html", "/w/Hello.java"},
        {1, "/w/Hello", "/w/Hello.java"},
        {2, "/w/Hello.java", "/w/Hello.java"},
        {2, "/w/Hello.txt", "/w/Hello.txt"},
        {2, "/w/Hello.htm", "/w/Hello.htm"},
        {2, "/w/Hello.html", "/w/Hello.html"},
        {2, "/w/Hello", "/w/Hello"},
        {3, "/w/Hello.java", "/w/Hello.html"},
        {3, "/w/Hello.txt", "/w/Hello.html"},
        {3, "/w/Hello.htm", "/w/Hello.html"},
        {3, "/w/Hello.html", "/w/Hello.html"},
        {3, "/w/Hello", "/w/Hello.html"},
        {4, "/w/Hello.java", "/w/Hello.txt"},
        {4, "/w/Hello.txt", "/w/Hello.txt"},
        {4, "/w/Hello.htm", "/w/Hello.txt"},
        {4, "/w/Hello.html", "/w/Hello.txt"},
        {4, "/w/Hello", "/w/Hello.txt"},
        {0, "/w/Hello.java", "/w/Hello.txt"},
        {7, "/w/Hello", "/w/Hello.txt"},
        // Only the last dot of the file name counts; a dot in a folder name is not an extension.
        {1, "/w/a.b/Hello", "/w/a.b/Hello.java"},
        {1, "/w/Hello.old.txt", "/w/Hello.old.java"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(saverules::saveAsName(c.filter, fp(c.name)), fp(c.used))
            << c.filter << " " << c.name;
}

TEST(SaveAsName, WindowsSeparatorsStayTestable)
{
    // With kWindows the backslash is the separator, so the dot in a.b belongs to a folder and
    // .java is appended.
    EXPECT_EQ(saverules::saveAsName(1, "C:\\a.b\\Hello", platform::paths::kWindows),
              "C:\\a.b\\Hello.java");
    // ソ ends in 0x5C: it is no separator, so the dot before it still starts the extension.
    EXPECT_EQ(saverules::saveAsName(4, "C:\\w\\a.ソ"_sj, platform::paths::kWindows), "C:\\w\\a.txt");
}

TEST(PresetFilterIndex, ExactExtensionsChooseTheirFilterOthersKeepTheIndex)
{
    // Only an exact lowercase .java, .htm, .html or .txt picks its own index; case variants, a
    // missing or unknown extension and an empty name return the kept index unchanged, e.g.
    // Hello.JAVA with 3 gives 3.
    const struct
    {
        const char *name;
        int kept;
        int preset;
    } cases[] = {
        {"/w/Hello.java", 3, 1},
        {"/w/Hello.htm", 1, 2},
        {"/w/Hello.html", 1, 3},
        {"/w/Hello.txt", 1, 4},
        {"/w/Hello.JAVA", 3, 3},
        {"/w/Hello.Txt", 2, 2},
        {"/w/Hello", 2, 2},
        {"/w/Hello.jav", 4, 4},
        {"", 3, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(saverules::presetFilterIndex(fp(c.name), c.kept), c.preset) << c.name;
}

TEST(FileCommandTexts, AreTheSystemsOwn)
{
    // The open filter has four entries, the last combining all four extensions; the save filter
    // lists .htm and .html as separate entries, which gives four indexes.
    EXPECT_EQ(utf8(saverules::openFilter()),
              "ソースファイル (*.java)|*.java|HTMLファイル （*.htm;*.html）|*.htm;*.html|"
              "テキストファイル （*.txt）|*.txt|"
              "すべてのファイル (*.java;*.htm;*.html;*.txt)|*.java;*.htm;*.html;*.txt");
    EXPECT_EQ(utf8(saverules::saveFilter()),
              "ソースファイル （*.java）|*.java|HTMLファイル （*.htm）|*.htm|"
              "HTMLファイル （*.html）|*.html|テキストファイル （*.txt）|*.txt");
    const platform::FilePath path = fp("/w/ソース.java");
    // The question puts the path in double quotes, then blanks and an empty line before the
    // question itself.
    EXPECT_EQ(
        saverules::saveChangesQuestion(path).toStdString(),
        "ファイル \"/w/ソース.java\" の内容が変更されています。     \n\n変更を保存しますか？");
    EXPECT_EQ(saverules::fileNotFoundText(path).toStdString(),
              "ファイル \"/w/ソース.java\" が見つかりません。     \n"
              "パスとファイル名が正しいか確認してください。");
    EXPECT_EQ(saverules::openedStatus(path).toStdString(), "/w/ソース.java を開きました。");
    EXPECT_EQ(saverules::savedStatus(path).toStdString(), "/w/ソース.java を保存しました。");
    EXPECT_EQ(saverules::messageTitle(), "Quorva");
    // A character CP932 cannot hold shows as "?" in the system's texts.
    EXPECT_EQ(saverules::savedStatus(fp("/w/café한.java")).toStdString(),
              "/w/café한.java を保存しました。");
}

TEST(Templates, ApplicationAppletAndPageAreExact)
{
    // withCrLf ends every line with CRLF, the last one included.
    EXPECT_EQ(templates::withCrLf(templates::applicationLines()),
              "class untitled {\r\n"
              "  public static void main(String args[]) {\r\n"
              "      System.out.println(\"Hello World!\");\r\n"
              "  }\r\n"
              "}\r\n");
    EXPECT_EQ(templates::withCrLf(templates::appletLines()),
              "import java.applet.*;\r\n"
              "import java.awt.*;\r\n"
              "\r\n"
              "public class untitled extends Applet {\r\n"
              "  public void paint(Graphics g) {\r\n"
              "      g.drawString(\"Hello World!\", 50, 25);\r\n"
              "  }\r\n"
              "}\r\n");
    EXPECT_EQ(templates::withCrLf(templates::appletPageLines()),
              "<HTML>\r\n"
              "<HEAD>\r\n"
              "<TITLE>Quorva Applet</TITLE>\r\n"
              "</HEAD>\r\n"
              "<BODY>\r\n"
              "<APPLET CODE=\"untitled.class\" WIDTH=300 HEIGHT=200></APPLET>\r\n"
              "</BODY>\r\n"
              "</HTML>\r\n");
    // The line counts match the CRLFs above: 5, 8 and 8, with the applet's third line empty.
    EXPECT_EQ(templates::applicationLines().size(), 5u);
    EXPECT_EQ(templates::appletLines().size(), 8u);
    EXPECT_EQ(templates::appletPageLines().size(), 8u);
}

} // namespace
