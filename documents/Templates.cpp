/*
 * Holds three fixed line lists, each built once on first call as a function-local static and
 * returned by reference, and turns any such list into file bytes. The lists carry no line breaks
 * of their own, so a caller that writes a file gets its breaks only from withCrLf.
 */
#include "documents/Templates.h"

namespace documents::templates {

const std::vector<std::string> &applicationLines()
{
    static const std::vector<std::string> lines{
        "class untitled {",
        "  public static void main(String args[]) {",
        "      System.out.println(\"Hello World!\");",
        "  }",
        "}",
    };
    return lines;
}

const std::vector<std::string> &appletLines()
{
    static const std::vector<std::string> lines{
        "import java.applet.*;",
        "import java.awt.*;",
        "",
        "public class untitled extends Applet {",
        "  public void paint(Graphics g) {",
        "      g.drawString(\"Hello World!\", 50, 25);",
        "  }",
        "}",
    };
    return lines;
}

const std::vector<std::string> &appletPageLines()
{
    static const std::vector<std::string> lines{
        "<HTML>",
        "<HEAD>",
        "<TITLE>Quorva Applet</TITLE>",
        "</HEAD>",
        "<BODY>",
        "<APPLET CODE=\"untitled.class\" WIDTH=300 HEIGHT=200></APPLET>",
        "</BODY>",
        "</HTML>",
    };
    return lines;
}

std::string withCrLf(const std::vector<std::string> &lines)
{
    std::string bytes;
    // Each line, the last included, gets CR LF: {"a", "b"} gives "a\r\nb\r\n", six bytes, and an
    // empty list gives an empty string.
    for (const std::string &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace documents::templates
