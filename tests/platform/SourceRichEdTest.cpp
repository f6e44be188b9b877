// The source editor's text: CP932 bytes in and out, byte positions, lines, search, undo.
#include "platform/SourceRichEd.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using platform::SourceRichEd;

namespace {

// Loads the bytes and returns what the editor gives back, so line-break conversion can be compared
// in one expression.
std::string loaded(SourceRichEd &editor, std::string_view bytes)
{
    editor.setText(bytes);
    return editor.text();
}

// Sends a press and then a release of the key straight to the widget. Key 0 with text stands for a
// character that has no key code.
void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// "abあい" / "表x" / "" / "end": bytes 0..17, line starts 0, 8, 13, 15.
const std::string kMixed = "abあい\r\n表x\r\n\r\nend"_sj;

} // namespace

// setSelStart rounds an offset inside a two-byte character, or between CR and LF, up to the next
// boundary, and it clamps beyond the end. For example, 3 lies inside あ (bytes 2 and 3) and gives
// 4, 7 lies between CR and LF and gives 8, and 100 gives 18.
TEST(SourceRichEd, ByteOffsetsOfMixedTextMapToCharacterBoundaries)
{
    SourceRichEd editor;
    editor.setText(kMixed);
    EXPECT_EQ(editor.textLength(), 18);
    EXPECT_EQ(editor.lineCount(), 4);
    EXPECT_EQ(editor.lines(), (std::vector<std::string>{"abあい"_sj, "表x"_sj, "", "end"}));

    struct Case
    {
        std::int64_t set;
        std::int64_t start; // inside a character or a line break: the next boundary
    };
    for (const Case &c : std::vector<Case>{{0, 0},
                                           {2, 2},
                                           {3, 4},
                                           {5, 6},
                                           {6, 6},
                                           {7, 8},
                                           {8, 8},
                                           {9, 10},
                                           {13, 13},
                                           {14, 15},
                                           {18, 18},
                                           {100, 18}}) {
        editor.setSelStart(c.set);
        EXPECT_EQ(editor.selStart(), c.start) << c.set;
        EXPECT_EQ(editor.selLength(), 0) << c.set;
    }

    struct Selection
    {
        std::int64_t start, length, gotStart, gotLength;
        int caretLine;
        std::int64_t caretColumn;
    };
    for (const Selection &s : std::vector<Selection>{{2, 2, 2, 2, 0, 4},
                                                     {2, 3, 2, 4, 0, 6},
                                                     {0, -1, 0, 18, 3, 3},
                                                     {10, 3, 10, 3, 2, 0},
                                                     {10, 2, 10, 3, 2, 0},
                                                     {4, 5, 4, 6, 1, 2},
                                                     {15, 2, 15, 2, 3, 2}}) {
        editor.setSelStart(s.start);
        editor.setSelLength(s.length);
        EXPECT_EQ(editor.selStart(), s.gotStart) << s.start << "+" << s.length;
        EXPECT_EQ(editor.selLength(), s.gotLength) << s.start << "+" << s.length;
        int line = -1;
        std::int64_t column = -1;
        editor.caretLineColumn(line, column);
        EXPECT_EQ(line, s.caretLine) << s.start << "+" << s.length;
        EXPECT_EQ(column, s.caretColumn) << s.start << "+" << s.length;
        EXPECT_EQ(editor.caretLine(), s.caretLine);
    }

    editor.setSelStart(2);
    editor.setSelLength(5);
    // Bytes 2 to 7 end between CR and LF, so the selection widens to 6 bytes and includes the
    // whole break.
    EXPECT_EQ(editor.selText(), "あい\r\n"_sj.substr(0, 6));

    struct LineOf
    {
        std::int64_t position;
        int line;
    };
    for (const LineOf &c : std::vector<LineOf>{
             {0, 0}, {6, 0}, {7, 1}, {8, 1}, {12, 2}, {13, 2}, {15, 3}, {17, 3}, {100, 3}})
        EXPECT_EQ(editor.lineFromChar(c.position), c.line) << c.position;

    // lineIndex gives the byte offset at which a line starts. Lines past the last one, and
    // negative lines other than -1, give -1.
    for (const auto &[line, index] : std::vector<std::pair<int, std::int64_t>>{{0, 0},
                                                                               {1, 8},
                                                                               {2, 13},
                                                                               {3, 15},
                                                                               {4, -1},
                                                                               {-2, -1}})
        EXPECT_EQ(editor.lineIndex(line), index) << line;
    editor.setSelStart(9);
    EXPECT_EQ(editor.lineIndex(-1), 8);
    EXPECT_EQ(editor.lineFromChar(-1), 1);
    EXPECT_EQ(editor.lineText(0), "abあい"_sj);
    EXPECT_EQ(editor.lineText(2), "");
    // A line number past the end gives an empty string.
    EXPECT_EQ(editor.lineText(9), "");
}

TEST(SourceRichEd, ByteOffsetsFollowEditsBeforeThem)
{
    SourceRichEd editor;
    editor.setText(kMixed);
    EXPECT_EQ(editor.lineIndex(3), 15); // warms the index
    editor.setSelStart(0);
    editor.replaceSel("漢字\r\nx"_sj);
    EXPECT_EQ(editor.lineIndex(1), 6);
    EXPECT_EQ(editor.lineIndex(4), 22);
    EXPECT_EQ(editor.textLength(), 25);
    editor.undo();
    EXPECT_EQ(editor.lineIndex(3), 15);
    EXPECT_EQ(editor.text(), kMixed);
}

// A final CR LF ends the last line rather than starting an empty one. So "a\r\n" has one line,
// "\r\n" has one empty line and "" has none.
TEST(SourceRichEd, LineListDoesNotCountAnEmptyLastLine)
{
    SourceRichEd editor;
    for (const auto &[text, count] : std::vector<std::pair<std::string, int>>{{"", 0},
                                                                              {"a", 1},
                                                                              {"a\r\n", 1},
                                                                              {"a\r\n\r\n", 2},
                                                                              {"\r\n", 1},
                                                                              {"a\r\nb", 2}}) {
        editor.setText(text);
        EXPECT_EQ(editor.lineCount(), count) << text;
        EXPECT_EQ(int(editor.lines().size()), count) << text;
    }
}

// LF, a lone CR and CR LF all load as CR LF, so "a\nb\rc\r\n\n" holds four breaks.
TEST(SourceRichEd, LineBreaksOfAnyKindBecomeCrLf)
{
    SourceRichEd editor;
    EXPECT_EQ(loaded(editor, "a\r\nb\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(loaded(editor, "a\nb\rc\r\n\n"), "a\r\nb\r\nc\r\n\r\n");
    EXPECT_EQ(loaded(editor, "\r"), "\r\n");
    EXPECT_EQ(editor.lines(), std::vector<std::string>{""});
}

// Each corpus file has to come back unchanged from both the editor and a separate document built
// with newDocument, loadDocument and documentLines. Loading is not an edit, so the modified flag
// and undo stay off.
TEST(SourceRichEd, CorpusFilesComeBackByteForByte)
{
    SourceRichEd editor;
    for (const char *name :
         {"all-double-byte.txt", "duplicates.txt", "single-byte.txt", "trail-5c.txt"}) {
        const std::string bytes = testenv::corpus(name);
        ASSERT_FALSE(bytes.empty()) << name;
        editor.setText(bytes);
        EXPECT_TRUE(editor.text() == bytes) << name;
        EXPECT_EQ(editor.textLength(), std::int64_t(bytes.size())) << name;
        EXPECT_FALSE(editor.isModified()) << name;
        EXPECT_FALSE(editor.canUndo()) << name;

        // With a null parent the document has no owner, which is why it is deleted by hand after
        // use.
        QTextDocument *document = SourceRichEd::newDocument(nullptr);
        SourceRichEd::loadDocument(document, bytes);
        std::string joined;
        for (const std::string &line : SourceRichEd::documentLines(document))
            joined += line + "\r\n";
        EXPECT_TRUE(joined == bytes) << name;
        delete document;
    }
    // Damaged bytes do not come back as they went in. The text must instead equal the stored
    // expected bytes.
    editor.setText(testenv::corpus("damaged.bin"));
    EXPECT_TRUE(editor.text() == testenv::corpus("damaged.expected.bin"));
}

// Byte layout: "a" at 0, dup at 1-2, "b" at 3, CR LF at 4-5, dup at 6-7, CR LF at 8-9, "x" at 10.
// Stored duplicate codes keep their bytes through edits elsewhere, but any new input of the
// character takes 0x81E0.
TEST(SourceRichEd, DuplicateCodesSurviveEditsElsewhereButNotRetyping)
{
    const std::string dup = "\x87\x90"; // "≒" from the NEC row; 0x81E0 is its preferred code
    const std::string preferred = "≒"_sj;
    ASSERT_EQ(preferred, "\x81\xE0");
    SourceRichEd editor;

    editor.setText("a" + dup + "b\r\n" + dup + "\r\n");
    editor.setSelStart(editor.textLength());
    editor.replaceSel("x");
    EXPECT_EQ(editor.text(), "a" + dup + "b\r\n" + dup + "\r\nx");
    editor.setSelStart(1);
    editor.setSelLength(2);
    EXPECT_EQ(editor.selText(), dup);
    EXPECT_EQ(editor.lineText(1), dup);

    // Typed just after a duplicate: the new character takes the preferred code.
    editor.setSelStart(3);
    sendKey(&editor, 0, Qt::NoModifier, QStringLiteral("≒"));
    EXPECT_EQ(editor.text(), "a" + dup + preferred + "b\r\n" + dup + "\r\nx");

    // Deleted and typed again: the preferred code.
    editor.setSelStart(7);
    editor.setSelLength(2);
    editor.clearSelection();
    sendKey(&editor, 0, Qt::NoModifier, QStringLiteral("≒"));
    EXPECT_EQ(editor.text(), "a" + dup + preferred + "b\r\n" + preferred + "\r\nx");

    // Pasted after a duplicate, and typed over a selected duplicate.
    editor.setSelStart(3);
    // An empty QMimeData first replaces whatever the clipboard held, so setText leaves plain text
    // alone on it.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QApplication::clipboard()->setText(QStringLiteral("≒"));
    editor.paste();
    // Only the first 7 bytes are compared: "a", the duplicate, the typed character and the pasted
    // one.
    EXPECT_EQ(editor.text().substr(0, 7), "a" + dup + preferred + preferred);
    editor.setSelStart(1);
    editor.setSelLength(2);
    // Typing over the selected duplicate at bytes 1-2 replaces it with the preferred code.
    sendKey(&editor, 0, Qt::NoModifier, QStringLiteral("≒"));
    EXPECT_EQ(editor.text().substr(0, 7), "a" + preferred + preferred + preferred);
}

TEST(SourceRichEd, FindTextHonoursRangeCaseWordsAndCharacterBoundaries)
{
    // Bytes: "int print Int" 0-12, CR LF, "ソ表\x" 15-20 (ソ and 表 end in 0x5C), CR LF,
    // "foo_int int" 23-33.
    SourceRichEd editor;
    editor.setText("int print Int\r\nソ表\\x\r\nfoo_int int"_sj);
    ASSERT_EQ(editor.textLength(), 34);
    struct Case
    {
        const char *what;
        std::int64_t start, end;
        bool matchCase, wholeWord;
        std::int64_t found;
    };
    // ソ is at 15-16, 表 at 17-18, "\" at 19 and x at 20. A 0x5C trail byte never matches "\". A
    // start inside ソ skips it. A match must end at or before end, so "ソ表" needs end 19. With whole
    // words, "int" from 1 skips "print", "Int" and "foo_int" and finds 31. An empty pattern, or a
    // start past end, gives -1.
    const std::vector<Case> cases = {
        {"int", 0, -1, true, false, 0},    {"int", 1, -1, true, false, 6},
        {"int", 7, -1, true, false, 27},   {"int", 7, -1, false, false, 10},
        {"INT", 0, -1, false, true, 0},    {"int", 1, -1, true, true, 31},
        {"int", 1, 8, true, false, -1},    {"int", 1, 9, true, false, 6},
        {"int", 32, -1, true, false, -1},  {"int", 34, -1, true, false, -1},
        {"int", 10, 5, false, false, -1},  {"\\", 0, -1, true, false, 19},
        {"\\x", 0, -1, true, false, 19},   {"表", 0, -1, true, false, 17},
        {"表", 16, -1, true, false, 17},   {"ソ", 16, -1, true, false, -1},
        {"ソ表", 15, 19, true, false, 15}, {"ソ表", 15, 18, true, false, -1},
        {"x", 0, 20, true, false, -1},     {"x", 0, 21, true, false, 20},
        {"Int", 0, -1, true, true, 10},    {"foo", 0, -1, true, true, -1},
        {"", 0, -1, true, false, -1},
    };
    for (const Case &c : cases) {
        // findText works on bytes, so each pattern is first converted to CP932.
        EXPECT_EQ(editor.findText(platform::cp932::fromUnicode(QString::fromUtf8(c.what)),
                                  c.start,
                                  c.end,
                                  c.matchCase,
                                  c.wholeWord),
                  c.found)
            << c.what << " from " << c.start << " to " << c.end;
    }
}

// Every document from newDocument keeps its own undo history and modified flag while the editor
// switches between them. Each showDocument fires changed. A document shown for the first time puts
// the caret at 0. The owner keeps its children throughout.
TEST(SourceRichEd, EachDocumentKeepsItsUndoHistoryAndModifiedFlag)
{
    QObject owner;
    QTextDocument *a = SourceRichEd::newDocument(&owner);
    QTextDocument *b = SourceRichEd::newDocument(&owner);
    SourceRichEd::loadDocument(a, "alpha\r\n");
    SourceRichEd::loadDocument(b, "beta\r\n");

    SourceRichEd editor;
    QSignalSpy changed(&editor, &SourceRichEd::changed);
    editor.showDocument(a);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(editor.isModified());
    editor.setSelStart(5);
    editor.replaceSel("!");
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(editor.canUndo());

    editor.showDocument(b);
    EXPECT_EQ(editor.text(), "beta\r\n");
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.selStart(), 0);

    editor.showDocument(a);
    EXPECT_EQ(editor.text(), "alpha!\r\n");
    EXPECT_TRUE(editor.isModified());
    ASSERT_TRUE(editor.canUndo());
    editor.undo();
    EXPECT_EQ(editor.text(), "alpha\r\n");
    EXPECT_EQ(owner.children().size(), 2); // the editor never took the pages' documents

    // A document made elsewhere gets its byte positions on first use.
    QTextDocument plain;
    plain.setPlainText(QStringLiteral("あ\nb"));
    editor.showDocument(&plain);
    EXPECT_EQ(editor.textLength(), 5);
    EXPECT_EQ(editor.lineIndex(1), 4);
    editor.showDocument(a); // the editor must not keep using a document it does not own
}

// replaceSel leaves the caret after the inserted text, at 4 + 11 = 15, and a single undo restores
// "one two".
TEST(SourceRichEd, ReplaceSelIsOneUndoStepAndSettersKeepFlags)
{
    SourceRichEd editor;
    editor.setText("one two");
    editor.setSelStart(4);
    editor.setSelLength(3);
    editor.replaceSel("three\r\nfour");
    EXPECT_EQ(editor.text(), "one three\r\nfour");
    EXPECT_EQ(editor.selStart(), 15);
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_EQ(editor.text(), "one two");
    editor.setModified(false);
    EXPECT_FALSE(editor.isModified());

    editor.setSelStart(0);
    editor.setSelLength(4);
    editor.clearSelection();
    EXPECT_EQ(editor.text(), "two");
    editor.clearSelection(); // no selection: nothing
    EXPECT_EQ(editor.text(), "two");

    // clearText, unlike clearSelection, also clears the modified flag and the undo history.
    editor.clearText();
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.canUndo());
}

// When the text has no final break, appendLine adds one before "x". When it ends in a break, "x"
// is added followed by CR LF. Either way there is one more line and the last line is "x".
TEST(SourceRichEd, AppendLineAddsALineAfterTheLastOne)
{
    SourceRichEd editor;
    for (const auto &[before, after] :
         std::vector<std::pair<std::string, std::string>>{{"", "x\r\n"},
                                                          {"a", "a\r\nx"},
                                                          {"a\r\n", "a\r\nx\r\n"},
                                                          {"a\r\n\r\n", "a\r\n\r\nx\r\n"}}) {
        editor.setText(before);
        const int count = editor.lineCount();
        editor.appendLine("x");
        EXPECT_EQ(editor.text(), after) << before;
        EXPECT_EQ(editor.lineCount(), count + 1) << before;
        EXPECT_EQ(editor.lines().back(), "x") << before;
    }
}
