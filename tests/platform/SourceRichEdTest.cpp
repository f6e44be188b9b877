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

std::string loaded(SourceRichEd &editor, std::string_view bytes)
{
    editor.setText(bytes);
    return editor.text();
}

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
    EXPECT_EQ(editor.selText(), "あい\r\n"_sj.substr(0, 6));

    struct LineOf
    {
        std::int64_t position;
        int line;
    };
    for (const LineOf &c : std::vector<LineOf>{
             {0, 0}, {6, 0}, {7, 1}, {8, 1}, {12, 2}, {13, 2}, {15, 3}, {17, 3}, {100, 3}})
        EXPECT_EQ(editor.lineFromChar(c.position), c.line) << c.position;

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

TEST(SourceRichEd, LineBreaksOfAnyKindBecomeCrLf)
{
    SourceRichEd editor;
    EXPECT_EQ(loaded(editor, "a\r\nb\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(loaded(editor, "a\nb\rc\r\n\n"), "a\r\nb\r\nc\r\n\r\n");
    EXPECT_EQ(loaded(editor, "\r"), "\r\n");
    EXPECT_EQ(editor.lines(), std::vector<std::string>{""});
}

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

        QTextDocument *document = SourceRichEd::newDocument(nullptr);
        SourceRichEd::loadDocument(document, bytes);
        std::string joined;
        for (const std::string &line : SourceRichEd::documentLines(document))
            joined += line + "\r\n";
        EXPECT_TRUE(joined == bytes) << name;
        delete document;
    }
    editor.setText(testenv::corpus("damaged.bin"));
    EXPECT_TRUE(editor.text() == testenv::corpus("damaged.expected.bin"));
}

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
    QApplication::clipboard()->setMimeData(new QMimeData);
    QApplication::clipboard()->setText(QStringLiteral("≒"));
    editor.paste();
    EXPECT_EQ(editor.text().substr(0, 7), "a" + dup + preferred + preferred);
    editor.setSelStart(1);
    editor.setSelLength(2);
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
        EXPECT_EQ(editor.findText(platform::cp932::fromUnicode(QString::fromUtf8(c.what)),
                                  c.start,
                                  c.end,
                                  c.matchCase,
                                  c.wholeWord),
                  c.found)
            << c.what << " from " << c.start << " to " << c.end;
    }
}

TEST(SourceRichEd, TextCp932CannotHoldBecomesQuestionMarks)
{
    SourceRichEd editor;
    QApplication::clipboard()->setText(QStringLiteral("a😀b한"));
    ASSERT_TRUE(editor.clipboardHasText());
    editor.paste();
    EXPECT_EQ(editor.text(), "a?b?");

    editor.clearText();
    sendKey(&editor, 0, Qt::NoModifier, QStringLiteral("😀"));
    sendKey(&editor, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    sendKey(&editor, 0, Qt::NoModifier, QStringLiteral("한"));
    EXPECT_EQ(editor.text(), "?a?");

    editor.clearText();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本😀"));
    QApplication::sendEvent(&editor, &commit);
    EXPECT_EQ(editor.text(), "日本?"_sj);

    // Pasting nothing but a picture does nothing.
    editor.clearText();
    auto *picture = new QMimeData;
    picture->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_FALSE(editor.clipboardHasText());
    editor.paste();
    EXPECT_EQ(editor.text(), "");
}

TEST(SourceRichEd, CompositionShowsBlueInputAndACyanClause)
{
    SourceRichEd editor;
    editor.show();
    // The input method marks the clause being converted with a background, the rest underlined.
    QTextCharFormat clause;
    clause.setBackground(Qt::darkBlue);
    QTextCharFormat input;
    input.setFontUnderline(true);
    QInputMethodEvent composing(QStringLiteral("日本ご"),
                                {{QInputMethodEvent::TextFormat, 0, 2, clause},
                                 {QInputMethodEvent::TextFormat, 2, 1, input}});
    QApplication::sendEvent(&editor, &composing);

    const QList<QTextLayout::FormatRange> formats
        = editor.document()->firstBlock().layout()->formats();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].format.background().color(), QColor(0, 255, 255));
    EXPECT_EQ(formats[1].format.foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(formats[1].format.fontUnderline());
    EXPECT_EQ(editor.text(), ""); // nothing enters the text until it is committed

    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(&editor, &done);
    EXPECT_EQ(editor.text(), "日本語"_sj);
}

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

    editor.clearText();
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.canUndo());
}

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

TEST(SourceRichEd, ChangeAndSelectionEvents)
{
    SourceRichEd editor;
    QSignalSpy changed(&editor, &SourceRichEd::changed);
    QSignalSpy selection(&editor, &SourceRichEd::selectionChange);

    editor.setText("abc\r\ndef");
    EXPECT_EQ(changed.count(), 1);
    editor.replaceSel("x");
    EXPECT_EQ(changed.count(), 2);
    editor.clearText();
    EXPECT_EQ(changed.count(), 3);
    editor.setText("abc\r\ndef");
    changed.clear();

    selection.clear();
    editor.setSelStart(2);
    EXPECT_EQ(selection.count(), 1);
    editor.setSelStart(2);
    EXPECT_EQ(selection.count(), 1); // no move, no event
    editor.setSelLength(3);
    EXPECT_EQ(selection.count(), 2);
    EXPECT_EQ(changed.count(), 0);

    sendKey(&editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GE(selection.count(), 3);
}

TEST(SourceRichEd, KeysReachTheHandlersAsVirtualKeysAndCharacters)
{
    SourceRichEd editor;
    std::vector<int> downs;
    std::vector<int> presses;
    int consumeDown = -1;
    char consumePress = -1;
    editor.onKeyDown = [&](int &key) {
        downs.push_back(key);
        if (key == consumeDown)
            key = 0;
    };
    editor.onKeyPress = [&](char &key) {
        presses.push_back(static_cast<unsigned char>(key));
        if (key == consumePress)
            key = 0;
    };
    int shortcutsTaken = 0;
    editor.onShortcut = [&](const QKeyCombination &key) {
        const bool menu = key == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
        shortcutsTaken += menu;
        return menu;
    };

    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        int vk;
        int ch; // -1: no key press
    };
    const std::vector<Case> cases = {
        {Qt::Key_A, Qt::NoModifier, "a", 0x41, 'a'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 0x41, 'A'},
        {Qt::Key_5, Qt::NoModifier, "5", 0x35, '5'},
        {Qt::Key_F9, Qt::ShiftModifier, "", 0x78, -1},
        {Qt::Key_F1, Qt::NoModifier, "", 0x70, -1},
        {Qt::Key_Return, Qt::NoModifier, "\r", 0x0D, 13},
        {Qt::Key_Enter, Qt::NoModifier, "\r", 0x0D, 13},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 0x09, 9},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 0x08, 8},
        {Qt::Key_Delete, Qt::NoModifier, "", 0x2E, -1},
        {Qt::Key_Left, Qt::NoModifier, "", 0x25, -1},
        {Qt::Key_Up, Qt::NoModifier, "", 0x26, -1},
        {Qt::Key_Right, Qt::NoModifier, "", 0x27, -1},
        {Qt::Key_Down, Qt::NoModifier, "", 0x28, -1},
        {Qt::Key_Home, Qt::NoModifier, "", 0x24, -1},
        {Qt::Key_End, Qt::NoModifier, "", 0x23, -1},
        {Qt::Key_PageUp, Qt::NoModifier, "", 0x21, -1},
        {Qt::Key_PageDown, Qt::NoModifier, "", 0x22, -1},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 0x1B, -1},
        {0, Qt::NoModifier, QStringLiteral("あ"), -1, 0x82},
    };
    for (const Case &c : cases) {
        downs.clear();
        presses.clear();
        sendKey(&editor, c.key, c.modifiers, c.text);
        EXPECT_EQ(downs, c.vk < 0 ? std::vector<int>{} : std::vector<int>{c.vk}) << c.key;
        EXPECT_EQ(presses, c.ch < 0 ? std::vector<int>{} : std::vector<int>{c.ch}) << c.key;
    }

    // A handler that zeroes the key keeps the editor from handling it.
    editor.clearText();
    presses.clear();
    consumePress = 'q';
    sendKey(&editor, Qt::Key_Q, Qt::NoModifier, "q");
    consumeDown = 0x57;
    sendKey(&editor, Qt::Key_W, Qt::NoModifier, "w");
    EXPECT_EQ(presses, std::vector<int>{'q'});
    sendKey(&editor, Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_EQ(editor.text(), "e");

    // A key taken as a menu shortcut runs its command once per press (the shortcut override
    // takes it, the key press that follows is swallowed) and reaches neither handler nor the
    // editor.
    downs.clear();
    presses.clear();
    for (int i = 1; i <= 3; ++i) {
        sendKey(&editor, Qt::Key_Z, Qt::ControlModifier, "\x1a");
        EXPECT_EQ(shortcutsTaken, i);
    }
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(editor.text(), "e");
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    override.ignore();
    QApplication::sendEvent(&editor, &override);
    EXPECT_TRUE(override.isAccepted());
    EXPECT_EQ(shortcutsTaken, 4);

    // Insert toggles overwrite; Shift+Insert and Ctrl+Insert reach onKeyDown but do not.
    downs.clear();
    EXPECT_FALSE(editor.overwriteMode());
    sendKey(&editor, Qt::Key_Insert, Qt::NoModifier, "");
    EXPECT_TRUE(editor.overwriteMode());
    sendKey(&editor, Qt::Key_Insert, Qt::ShiftModifier, "");
    sendKey(&editor, Qt::Key_Insert, Qt::ControlModifier, "");
    EXPECT_TRUE(editor.overwriteMode());
    sendKey(&editor, Qt::Key_Insert, Qt::NoModifier, "");
    EXPECT_FALSE(editor.overwriteMode());
    EXPECT_EQ(downs, (std::vector<int>{0x2D, 0x2D, 0x2D, 0x2D}));
}

TEST(SourceRichEd, AppearanceKeepsTheValuesSet)
{
    SourceRichEd editor;
    EXPECT_EQ(editor.color(), platform::colors::clWindow);
    EXPECT_EQ(editor.fontColor(), platform::colors::clBlack);
    EXPECT_EQ(editor.fontName(), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(editor.fontSize(), 9);

    editor.setColor(platform::colors::clNavy);
    editor.setFontColor(platform::colors::clYellow);
    editor.setFontName("Times New Roman");
    editor.setFontSize(14);
    EXPECT_EQ(editor.color(), platform::colors::clNavy);
    EXPECT_EQ(editor.fontColor(), platform::colors::clYellow);
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(editor.fontName(), "Times New Roman");
    EXPECT_EQ(editor.fontSize(), 14);
    editor.setColor(platform::colors::clWindow);
    EXPECT_EQ(editor.color(), platform::colors::clWindow);
}

TEST(SourceRichEd, ScrollsByLines)
{
    SourceRichEd editor;
    editor.resize(300, 150);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    editor.setText(text);
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.firstVisibleLine(), 0);
    editor.lineScroll(50);
    EXPECT_EQ(editor.firstVisibleLine(), 50);
    editor.lineScroll(-20);
    EXPECT_EQ(editor.firstVisibleLine(), 30);

    editor.suspendRepaint();
    editor.suspendRepaint();
    editor.resumeRepaint();
    EXPECT_FALSE(editor.updatesEnabled());
    editor.resumeRepaint();
    EXPECT_TRUE(editor.updatesEnabled());
}

TEST(SourceRichEd, TabStopsEveryHalfInchOnEveryPage)
{
    SourceRichEd editor;
    editor.resize(600, 200);
    editor.show();
    QApplication::processEvents();
    const qreal halfInch = editor.logicalDpiX() / 2.0;
    // The left edge of the character at `byte`, from the left edge of its line.
    auto x = [&](std::int64_t byte) {
        editor.setSelStart(byte);
        const int atCaret = editor.cursorRect().left();
        editor.setSelStart(editor.lineIndex(editor.lineFromChar(byte)));
        return atCaret - editor.cursorRect().left();
    };

    QObject owner;
    QTextDocument *other = SourceRichEd::newDocument(&owner);
    SourceRichEd::loadDocument(other, "\t\tx");
    editor.setText("\tx\r\nabc\tx\r\n\t日本\tx"_sj);
    EXPECT_NEAR(x(1), halfInch, 1);
    EXPECT_NEAR(x(4 + 4), halfInch, 1) << "a stop, not a width";
    EXPECT_NEAR(x(11 + 6), 2 * halfInch, 1);
    editor.showDocument(other);
    EXPECT_NEAR(x(2), 2 * halfInch, 1);
}

namespace {

// The editor's viewport as shown.
QImage shown(SourceRichEd &editor)
{
    QApplication::processEvents();
    return editor.viewport()->grab().toImage();
}

// Byte offset of the caret's row on the screen, as a y coordinate.
int rowOf(SourceRichEd &editor, std::int64_t byte)
{
    editor.setSelStart(byte);
    return editor.cursorRect().top();
}

} // namespace

TEST(SourceRichEd, ALineTooLongForOneRowWrapsInsteadOfDrawingOverItself)
{
    std::string longLine;
    // Over 2^26 pixels wide at 72 points: beyond 2^25 the glyphs of a row land left of its start
    // and from 2^26 on over it.
    while (longLine.size() < 1'600'000)
        longLine += "int a = 1; ";
    const std::string start = longLine.substr(0, 11); // what the first row shows

    SourceRichEd editor;
    SourceRichEd reference;
    for (SourceRichEd *e : {&editor, &reference}) {
        e->resize(600, 360);
        e->setFontSize(72);
        e->show();
    }
    editor.setText("class A {\r\n" + longLine + "\r\n}\r\n");
    reference.setText("class A {\r\n" + start + "\r\n}\r\n");
    editor.setSelStart(0);
    reference.setSelStart(0);
    const QImage got = shown(editor);
    const QImage want = shown(reference);
    // The first row of the long line looks exactly like the same characters on a line of their
    // own: nothing from far along the line is drawn over it.
    const int top = rowOf(reference, 11);
    const int bottom = top + reference.cursorRect().height();
    editor.setSelStart(0);
    reference.setSelStart(0);
    const QRect row(0, top, 500, bottom - top);
    EXPECT_EQ(got.copy(row), want.copy(row));
    EXPECT_EQ(editor.lineCount(), 3);
    EXPECT_EQ(editor.lineText(1), longLine);

    // Only while such a line is there: then a line wider than the window stays on one row.
    const std::string wide(300, 'x');
    editor.setText("class A {\r\n" + wide + "\r\n}\r\n");
    EXPECT_EQ(rowOf(editor, 11 + 299), rowOf(editor, 11));
    editor.setSelStart(11);
    editor.replaceSel(longLine);
    EXPECT_GT(rowOf(editor, 11 + 299), rowOf(editor, 11)) << "wrapped";
    editor.setSelStart(11);
    editor.setSelLength(std::int64_t(longLine.size()));
    editor.clearSelection();
    EXPECT_EQ(rowOf(editor, 11 + 299), rowOf(editor, 11));
}

TEST(SourceRichEd, ScrollsByLinesAlsoOverAWrappedLine)
{
    SourceRichEd editor;
    editor.resize(300, 150);
    std::string text = "class A {\r\n" + std::string(400'000, 'x') + "\r\n";
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    editor.setText(text);
    editor.show();
    QApplication::processEvents();
    editor.lineScroll(50);
    EXPECT_EQ(editor.firstVisibleLine(), 50);
    EXPECT_EQ(editor.lineText(editor.firstVisibleLine()), "line 48");
    editor.lineScroll(-49);
    EXPECT_EQ(editor.firstVisibleLine(), 1);
}
