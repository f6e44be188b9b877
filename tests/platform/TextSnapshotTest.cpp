// Copies of the source editor's text taken on its thread and encoded elsewhere.
#include "platform/TextSnapshot.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using platform::SourceRichEd;
using platform::TextMirror;
using platform::TextSnapshot;

namespace {

void sendKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void paste(SourceRichEd &editor, const QString &text)
{
    QApplication::clipboard()->setMimeData(new QMimeData);
    QApplication::clipboard()->setText(text);
    editor.paste();
}

} // namespace

// The mirror follows every kind of edit; each snapshot is the text Save writes, also when an
// earlier snapshot is still being encoded elsewhere.
TEST(TextMirror, SnapshotsAreTheTextSaveWritesAfterEveryKindOfEdit)
{
    SourceRichEd editor;
    editor.setText("class A {\r\n    int x;\r\n}\r\n"_sj);
    const struct
    {
        const char *what;
        std::function<void()> edit;
    } steps[] = {
        {"nothing yet", [] {}},
        {"typed at the end",
         [&] {
             editor.setSelStart(editor.textLength());
             sendKey(&editor, 0, QStringLiteral("// 変更"));
         }},
        {"typed at the start",
         [&] {
             editor.setSelStart(0);
             sendKey(&editor, 0, QStringLiteral("表"));
         }},
        {"a line break typed",
         [&] {
             editor.setSelStart(4);
             sendKey(&editor, Qt::Key_Return, QStringLiteral("\r"));
         }},
        {"backspace over a line break",
         [&] {
             editor.setSelStart(editor.lineIndex(2));
             sendKey(&editor, Qt::Key_Backspace);
         }},
        {"lines pasted over a selection",
         [&] {
             editor.setSelStart(2);
             editor.setSelLength(6);
             paste(editor, QStringLiteral("一\n二\r\n三"));
         }},
        {"undone", [&] { editor.undo(); }},
        {"redone", [&] { editor.redo(); }},
        {"everything deleted",
         [&] {
             editor.setSelStart(0);
             editor.setSelLength(-1);
             editor.clearSelection();
         }},
        {"a large paste", [&] { paste(editor, QString(100'000, QChar('x')) + "\nend"); }},
        {"typed after it", [&] { sendKey(&editor, 0, QStringLiteral("!")); }},
        {"the text set anew", [&] { editor.setText("new\r\ntext"_sj); }},
        {"typed after that", [&] { sendKey(&editor, 0, QStringLiteral("あ")); }},
    };
    std::vector<TextSnapshot> earlier;
    std::vector<std::string> earlierText;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        const TextSnapshot snapshot = TextMirror::of(editor.document())->snapshot();
        EXPECT_EQ(platform::toQt(snapshot.encode()).toStdString(),
                  platform::toQt(editor.text()).toStdString());
        earlier.push_back(snapshot);
        earlierText.push_back(editor.text());
    }
    for (std::size_t i = 0; i < earlier.size(); ++i)
        EXPECT_TRUE(earlier[i].encode() == earlierText[i]) << steps[i].what;
}

// Duplicate codes and bytes that are not CP932 come back as they were loaded.
TEST(TextMirror, KeptBytesComeBackAfterEdits)
{
    SourceRichEd editor;
    const std::string kept = testenv::corpus("duplicates.txt") + testenv::corpus("damaged.bin");
    editor.setText(kept);
    const std::string loaded = editor.text();
    EXPECT_TRUE(TextMirror::of(editor.document())->snapshot().encode() == loaded);
    editor.setSelStart(editor.textLength());
    sendKey(&editor, 0, QStringLiteral("x"));
    EXPECT_TRUE(TextMirror::of(editor.document())->snapshot().encode() == loaded + "x");
}

// Edits made while the journal still holds the last snapshot wait for the next one, in order.
TEST(TextMirror, EditsMadeWhileASnapshotIsHeldAllComeInTheNext)
{
    SourceRichEd editor;
    editor.setText("class A {\r\n}\r\n"_sj);
    TextMirror *mirror = TextMirror::of(editor.document());
    const TextSnapshot held = mirror->snapshot();
    const std::string heldText = editor.text();
    editor.setSelStart(9);
    for (const QString &key : {QStringLiteral("x"), QStringLiteral("表"), QStringLiteral("\r")})
        sendKey(&editor, key == "\r" ? Qt::Key_Return : 0, key);
    editor.setSelStart(0);
    sendKey(&editor, Qt::Key_Delete);
    paste(editor, QStringLiteral("一\n二"));
    editor.undo();
    editor.setSelStart(editor.textLength());
    sendKey(&editor, Qt::Key_Backspace);
    sendKey(&editor, 0, QStringLiteral("}"));

    EXPECT_EQ(platform::toQt(mirror->snapshot().encode()).toStdString(),
              platform::toQt(editor.text()).toStdString());
    EXPECT_TRUE(held.encode() == heldText);
}

namespace {

// What the journal's writer does with a snapshot: it encodes it on its own thread; the text it
// made reaches the mirror at its thread's next events.
std::string encodedElsewhere(const TextSnapshot &snapshot)
{
    std::string bytes;
    std::thread([&] { bytes = snapshot.encode(); }).join();
    QCoreApplication::sendPostedEvents();
    return bytes;
}

} // namespace

// Snapshots taken while keys come share the text the mirror keeps with the edits since it: the
// window's thread makes no edit in it and copies nothing, however long an earlier snapshot is held.
TEST(TextMirror, SnapshotsShareTheKeptTextAndLeaveTheEditsToTheEncoder)
{
    SourceRichEd editor;
    editor.setText("class A {\r\n    int x;\r\n}\r\n"_sj);
    TextMirror *mirror = TextMirror::of(editor.document());
    const TextSnapshot held = mirror->snapshot();
    const std::string heldText = editor.text();
    editor.setSelStart(editor.lineIndex(1) + 4);
    sendKey(&editor, 0, QStringLiteral("a"));
    const TextSnapshot next = mirror->snapshot();
    const std::string nextText = editor.text();
    sendKey(&editor, 0, QStringLiteral("b"));
    const TextSnapshot last = mirror->snapshot();

    EXPECT_TRUE(next.sharesTextWith(held));
    EXPECT_TRUE(last.sharesTextWith(held));
    EXPECT_TRUE(last.encode() == editor.text());
    EXPECT_TRUE(next.encode() == nextText);
    EXPECT_TRUE(held.encode() == heldText);
}

// The text an encoded snapshot made replaces the mirror's, which keeps only the edits made after
// that snapshot: a key right after the snapshot's last edit is not taken as part of it, and a
// text made from one the mirror has since dropped (a text set anew) is not taken.
TEST(TextMirror, TextMadeByTheEncoderIsTakenBackWithTheEditsSince)
{
    SourceRichEd editor;
    editor.setText("class A {\r\n    int x;\r\n}\r\n"_sj);
    TextMirror *mirror = TextMirror::of(editor.document());
    const TextSnapshot first = mirror->snapshot();

    editor.setSelStart(editor.lineIndex(1) + 4);
    for (const char *key : {"a", "b", "c"})
        sendKey(&editor, 0, QString::fromLatin1(key));
    sendKey(&editor, Qt::Key_Backspace);
    editor.setSelStart(0);
    sendKey(&editor, 0, QStringLiteral("表"));
    EXPECT_EQ(mirror->editsWaiting(), 2u); // a run of keys is one edit
    const TextSnapshot second = mirror->snapshot();
    const std::string secondText = editor.text();
    sendKey(&editor, 0, QStringLiteral("x")); // where the snapshot's last edit ends
    EXPECT_TRUE(encodedElsewhere(second) == secondText);
    EXPECT_EQ(mirror->editsWaiting(), 1u);
    const TextSnapshot third = mirror->snapshot();
    const std::string thirdText = editor.text();
    const int thirdLength = editor.document()->characterCount() - 1;
    EXPECT_FALSE(third.sharesTextWith(first));

    // The page loaded anew and typed on to the length it had: the mirror's text is another.
    editor.setText(std::string(std::size_t(thirdLength - 1), 'q'));
    mirror->snapshot();
    sendKey(&editor, 0, QStringLiteral("q"));
    const TextSnapshot fourth = mirror->snapshot();
    EXPECT_TRUE(encodedElsewhere(third) == thirdText);
    EXPECT_TRUE(mirror->snapshot().encode() == editor.text());
    EXPECT_TRUE(fourth.encode() == editor.text());
}
