// The source editor's keyboard, clipboard and input method.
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

// Sends a press and then a release of the same key straight to the widget, synchronously. Key 0
// with text stands for a character that arrives without a key code.
void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

// Characters that CP932 lacks become "?" by every route that brings text in: pasting, typed key
// text and input-method commits.
TEST(SourceRichEd, TextCp932CannotHoldBecomesQuestionMarks)
{
    SourceRichEd editor;
    // The emoji and the Hangul syllable each turn into a single "?", so "a😀b한" is expected to come
    // back as "a?b?".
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
    // Characters that CP932 has keep their own codes, and only the emoji becomes "?". The result
    // is compared as CP932 bytes through the _sj literal.
    EXPECT_EQ(editor.text(), "日本?"_sj);

    // Pasting nothing but a picture does nothing.
    editor.clearText();
    // The clipboard takes ownership of the QMimeData given to setMimeData, so this object is not
    // deleted here.
    auto *picture = new QMimeData;
    picture->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_FALSE(editor.clipboardHasText());
    editor.paste();
    EXPECT_EQ(editor.text(), "");
}

// The composition reads well in both colour schemes, whatever colours the input method asks for:
// its own where they read well against each other (4.5:1 at least), the editor's where not.
TEST(SourceRichEd, TheCompositionReadsWellInBothSchemes)
{
    using platform::colors::contrastRatio;
    // Two colour schemes, each applied through setColor and setFontColor: the window colour with
    // black text, and navy with yellow text.
    const struct
    {
        const char *name;
        std::int32_t background;
        std::int32_t text;
    } schemes[] = {{"white", platform::colors::clWindow, platform::colors::clBlack},
                   {"navy", platform::colors::clNavy, platform::colors::clYellow}};
    QTextCharFormat cyanClause; // white on cyan: 1.25:1
    cyanClause.setBackground(QColor(0, 255, 255));
    cyanClause.setForeground(Qt::white);
    QTextCharFormat bareClause; // a background only, the text in the editor's colour
    bareClause.setBackground(QColor(0, 0, 128));
    QTextCharFormat wellClause; // its own colours that read well and stand out stay
    wellClause.setBackground(QColor(255, 165, 0));
    wellClause.setForeground(Qt::black);
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    QTextCharFormat blue; // blue on navy: 1.86:1
    blue.setForeground(QColor(0, 0, 255));
    // Every composition is the three-character preedit "日本ご". Where two formats are given, the
    // first two characters form the clause and the third is the rest.
    const struct
    {
        const char *name;
        QList<QInputMethodEvent::Attribute> attributes;
    } compositions[] = {
        {"cyan clause, underlined rest",
         {{QInputMethodEvent::TextFormat, 0, 2, cyanClause},
          {QInputMethodEvent::TextFormat, 2, 1, underlined}}},
        {"bare clause, blue rest",
         {{QInputMethodEvent::TextFormat, 0, 2, bareClause},
          {QInputMethodEvent::TextFormat, 2, 1, blue}}},
        {"well-read clause", {{QInputMethodEvent::TextFormat, 0, 3, wellClause}}},
        {"no formats", {}},
    };
    for (const auto &scheme : schemes) {
        SourceRichEd editor;
        editor.setColor(scheme.background);
        editor.setFontColor(scheme.text);
        editor.resize(300, 80);
        editor.show();
        // Base and Text are read back after the setters. A format range that sets no background or
        // foreground is judged against these colours.
        const QColor base = editor.palette().color(QPalette::Base);
        const QColor text = editor.palette().color(QPalette::Text);
        for (const auto &composition : compositions) {
            SCOPED_TRACE(std::string(scheme.name) + ", " + composition.name);
            // A preedit event with the given formats. It is shown in the first block's layout but,
            // as checked below, it does not enter the text.
            QInputMethodEvent composing(QStringLiteral("日本ご"), composition.attributes);
            QApplication::sendEvent(&editor, &composing);

            const QList<QTextLayout::FormatRange> formats
                = editor.document()->firstBlock().layout()->formats();
            ASSERT_FALSE(formats.isEmpty());
            int covered = 0;
            for (const QTextLayout::FormatRange &range : formats) {
                const QTextCharFormat &format = range.format;
                const QColor background = format.hasProperty(QTextFormat::BackgroundBrush)
                                              ? format.background().color()
                                              : base;
                const QColor foreground = format.hasProperty(QTextFormat::ForegroundBrush)
                                              ? format.foreground().color()
                                              : text;
                // Every range must reach 4.5:1 against the background it is actually drawn on. For
                // example, the input method's white on cyan, at 1.25:1, must not survive.
                EXPECT_GE(contrastRatio(foreground, background), 4.5)
                    << "at " << range.start << ": " << foreground.name().toStdString() << " on "
                    << background.name().toStdString();
                // A range without its own background has to be underlined to show it is still
                // being composed. A range with its own background has to differ from Base by at
                // least 1.5:1 so the clause stands out.
                if (!format.hasProperty(QTextFormat::BackgroundBrush)) {
                    EXPECT_TRUE(format.fontUnderline()) << "at " << range.start;
                } else { // the clause stands out from the rest
                    EXPECT_GE(contrastRatio(background, base), 1.5) << "at " << range.start;
                }
                covered += range.length;
            }
            // The lengths of all ranges must add up to the three preedit characters.
            EXPECT_EQ(covered, 3);
            // Only the orange-on-black composition has a single attribute. Its colours already
            // read well, so they must reach the layout unchanged.
            if (composition.attributes.size() == 1) {
                EXPECT_EQ(formats[0].format.background().color(), QColor(255, 165, 0));
                EXPECT_EQ(formats[0].format.foreground().color(), QColor(Qt::black));
            }
            EXPECT_EQ(editor.text(), ""); // nothing enters the text until it is committed
            // Saves a picture of each two-attribute composition into the build directory. The
            // number in the file name is the row's index in the compositions array, found by
            // pointer difference.
            if (composition.attributes.size() == 2) {
                EXPECT_TRUE(editor.grab().save(
                    QString(QUORVA_BINARY_DIR) + "/composition-" + scheme.name + "-"
                    + QString::number(int(&composition - compositions)) + ".png"));
            }
        }
        // The commit ends the composition. The text then holds the CP932 bytes of 日本語, and no
        // preedit formats remain on the layout.
        QInputMethodEvent done;
        done.setCommitString(QStringLiteral("日本語"));
        QApplication::sendEvent(&editor, &done);
        EXPECT_EQ(editor.text(), "日本語"_sj);
        EXPECT_TRUE(editor.document()->firstBlock().layout()->formats().isEmpty());
    }
}

// The ratio is the WCAG one: (lighter luminance + 0.05) / (darker luminance + 0.05). Black against
// white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
TEST(SourceRichEd, ContrastIsMeasuredAsWcagDoes)
{
    using platform::colors::contrastRatio;
    const struct
    {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {Qt::white, QColor(0, 255, 255), 1.25},
        {QColor(0, 0, 255), QColor(0, 0, 128), 1.86},
        {QColor(255, 255, 0), QColor(0, 0, 128), 14.91},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        // The order of the arguments must not change the result, because the lighter colour always
        // goes above the line.
        EXPECT_DOUBLE_EQ(contrastRatio(c.a, c.b), contrastRatio(c.b, c.a));
    }
}

// In overwrite mode a committed string replaces as many characters as typing it does, never
// past its line.
TEST(SourceRichEd, ACommitOverwritesAsTypingDoes)
{
    const struct
    {
        const char *what;
        bool overwrite;
        std::int64_t caret;
        const char *commit;
        const char *after;
    } cases[] = {
        {"inserting", false, 1, "日本", "a日本bcdef\r\nxyz"},
        {"overwriting", true, 1, "日本", "a日本def\r\nxyz"},
        {"overwriting to the line's end", true, 4, "日本語", "abcd日本語\r\nxyz"},
        {"overwriting at the line's end", true, 6, "日本", "abcdef日本\r\nxyz"},
        {"overwriting with a character CP932 lacks", true, 0, "한a", "?acdef\r\nxyz"},
    };
    // Start text "abcdef\r\nxyz". With the caret at 1, a two-character commit in overwrite mode
    // replaces "bc". At 4, three characters replace only "ef" and stop at the line break. At 6,
    // the line's end, nothing is replaced. "한a" becomes "?a" and replaces "ab".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SourceRichEd editor;
        editor.setText("abcdef\r\nxyz");
        editor.setOverwriteMode(c.overwrite);
        editor.setSelStart(c.caret);
        // A preedit comes first so that the commit arrives as the end of a composition.
        QInputMethodEvent composing(QStringLiteral("にほ"), {});
        QApplication::sendEvent(&editor, &composing);
        QInputMethodEvent done;
        done.setCommitString(QString::fromUtf8(c.commit));
        QApplication::sendEvent(&editor, &done);
        EXPECT_EQ(editor.text(), platform::fromQt(QString::fromUtf8(c.after)));
        editor.undo();
        EXPECT_EQ(editor.text(), "abcdef\r\nxyz"); // one undo takes the commit back
    }
}

// changed fires once for each text change made by setText, replaceSel and clearText.
// selectionChange fires only when the selection really moves, and moving the selection never fires
// changed.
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
    // The text is loaded again and the counts are reset, so the selection checks below start from
    // zero changes.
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
    // A typed character fires changed once and at least one more selectionChange. The exact number
    // of selection events is not pinned.
    EXPECT_GE(selection.count(), 3);
}

// onKeyDown receives a numeric virtual-key code (0x41 for A whatever the Shift state, 0x70 for F1,
// 0x25 to 0x28 for the arrows). onKeyPress receives the character as a byte. Keys without a
// character, and Escape, reach only onKeyDown.
TEST(SourceRichEd, KeysReachTheHandlersAsVirtualKeysAndCharacters)
{
    SourceRichEd editor;
    std::vector<int> downs;
    std::vector<int> presses;
    int consumeDown = -1;
    char consumePress = -1;
    // Both handlers take the key by reference. Setting it to 0 consumes the key, which the block
    // after the table checks.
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
    // Only Ctrl+Z counts as a menu shortcut here. Returning true takes the key, and the counter
    // records each time that happens.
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
    // Return and Enter both give 0x0D and a press of 13. The last row has key code 0, so it gives
    // no key down and a single press, with 0x82.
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
    // Q is consumed in onKeyPress. W is consumed in onKeyDown (0x57), so it never reaches
    // onKeyPress and presses holds only 'q'. E passes through, so the text is "e" alone.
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
    // Each of the three presses has to be counted exactly once, even though it brings both a
    // shortcut override and a key press.
    for (int i = 1; i <= 3; ++i) {
        sendKey(&editor, Qt::Key_Z, Qt::ControlModifier, "\x1a");
        EXPECT_EQ(shortcutsTaken, i);
    }
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(editor.text(), "e");
    // A ShortcutOverride sent on its own, starting out ignored, has to come back accepted once
    // onShortcut takes the key, and it counts as a fifth... a fourth use of the shortcut.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    override.ignore();
    QApplication::sendEvent(&editor, &override);
    EXPECT_TRUE(override.isAccepted());
    EXPECT_EQ(shortcutsTaken, 4);

    // Insert toggles overwrite; Shift+Insert and Ctrl+Insert reach onKeyDown but do not.
    downs.clear();
    // All four Insert presses reach onKeyDown as 0x2D. Only the two without modifiers flip
    // overwrite mode, so it ends where it started.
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
