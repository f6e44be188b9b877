/*
 * Tests FindInEditor and ReplaceInEditor on a SourceRichEd whose selection offsets count bytes,
 * with ScriptedDialogs recording each message box and answering from a queue. The fixture's
 * findNext runs one search and turns the outcome into the new selection start, or into -1 when the
 * "not found" message appeared, checking that message's wording each time. steps repeats findNext
 * to trace a run of finds from one starting caret. replaceRequest builds Replace and ReplaceAll
 * requests from the fixture's matchCase and wholeWord flags, which tests change between calls.
 */
#include "editor/Search.h"

#include "platform/Cp932.h"
#include "platform/SourceRichEd.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace editor;

using platform::MsgResult;

namespace {

class Search : public ::testing::Test
{
protected:
    // Runs one find request and gives the selection start, or -1 when "not found" was reported.
    std::int64_t findNext(const std::string &what, bool down)
    {
        // Only the direction is set beyond the text and flags, so action keeps its default.
        SearchRequest request;
        request.findText = what;
        request.matchCase = matchCase;
        request.wholeWord = wholeWord;
        request.down = down;
        // An OK answer is queued in case "not found" is shown. If no message came, the answer is
        // taken back so the queue stays empty for the next call.
        const std::size_t asked = dialogs.messages.size();
        dialogs.messageAnswers.push_back(MsgResult::OK);
        FindInEditor(nullptr, editor, request);
        if (dialogs.messages.size() == asked) {
            dialogs.messageAnswers.pop_back();
            // A successful find selects exactly the search text, so the selection length equals
            // its length in bytes.
            EXPECT_EQ(editor.selLength(), static_cast<std::int64_t>(what.size()));
            return editor.selStart();
        }
        const auto &message = dialogs.messages.back();
        EXPECT_EQ(message.title, "結果");
        // The wording, including the five trailing spaces, is checked on every miss.
        EXPECT_EQ(message.text, "検索文字列 '" + utf8(what) + "' は見つかりませんでした。     ");
        EXPECT_EQ(message.icon, platform::MsgIcon::Information);
        EXPECT_EQ(message.buttons, platform::MsgButtons::OK);
        return -1;
    }

    // Each call starts from the selection the previous find left, so for "abc abc\r\nabc"
    // downwards the results trace {0, 4, 9, -1}.
    std::vector<std::int64_t> steps(const std::string &what, bool down, int count)
    {
        std::vector<std::int64_t> found;
        for (int i = 0; i < count; ++i)
            found.push_back(findNext(what, down));
        return found;
    }

    SearchRequest replaceRequest(const std::string &what,
                                 const std::string &with,
                                 SearchRequest::Action action)
    {
        // The action decides between replacing the current selection and replacing every
        // occurrence.
        SearchRequest request;
        request.findText = what;
        request.replaceText = with;
        request.matchCase = matchCase;
        request.wholeWord = wholeWord;
        request.action = action;
        return request;
    }

    ScriptedDialogs dialogs;
    platform::SourceRichEd editor;
    // Case matching starts on and whole-word off. Tests flip them before a call, and the flags
    // reach both kinds of request.
    bool matchCase = true;
    bool wholeWord = false;
};

} // namespace

TEST_F(Search, DownStepsThroughOccurrencesWithoutWrapping)
{
    // "abc" stands at 0, 4 and 9, where 9 is 7 bytes plus CRLF. The fourth find reports not found
    // instead of wrapping back to 0.
    editor.setText("abc abc\r\nabc");
    EXPECT_EQ(steps("abc", true, 4), (std::vector<std::int64_t>{0, 4, 9, -1}));
    EXPECT_EQ(editor.selStart(), 9); // the last find stays selected
    EXPECT_EQ(editor.selLength(), 3);

    // From the end of the text there is nothing further down.
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(findNext("abc", true), -1);
}

TEST_F(Search, UpStepsBackwardsAndStopsAtTheStart)
{
    editor.setText("abc abc\r\nabc");
    // Upwards from the end, the finds visit the same occurrences in reverse order.
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(steps("abc", false, 4), (std::vector<std::int64_t>{9, 4, 0, -1}));

    editor.setSelStart(0);
    EXPECT_EQ(findNext("abc", false), -1);
    // An occurrence overlapping the caret is not "before" it.
    editor.setSelStart(5);
    // The occurrence at 4 spans the caret at 5, so the next one upwards is at 0.
    EXPECT_EQ(findNext("abc", false), 0);
}

TEST_F(Search, OverlappingOccurrences)
{
    editor.setText("aaaa");
    // Each downward find starts one byte after the previous start, so the overlapping matches at
    // 0, 1 and 2 are all found.
    EXPECT_EQ(steps("aa", true, 4), (std::vector<std::int64_t>{0, 1, 2, -1}));
    // Upwards an occurrence must end by the selection start: from "aa" at 2 the next is at 0.
    editor.setSelStart(4);
    EXPECT_EQ(steps("aa", false, 3), (std::vector<std::int64_t>{2, 0, -1}));
}

TEST_F(Search, DoubleByteTextAndTrailBytes)
{
    // ソ and 表 end in the byte 0x5C, the backslash: a search for it must not stop inside them.
    editor.setText("ソ表\\x\r\n表ソ\\"_sj);
    // ソ and 表 take two bytes each, so the backslashes stand at 4 and at 12, which is 4 + 2 + CRLF
    // + 2 + 2.
    EXPECT_EQ(steps("\\", true, 3), (std::vector<std::int64_t>{4, 12, -1}));
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(steps("\\", false, 3), (std::vector<std::int64_t>{12, 4, -1}));
    editor.setSelStart(0);
    // 表 is found only as a whole character, at 2 and 8.
    EXPECT_EQ(steps("表"_sj, true, 3), (std::vector<std::int64_t>{2, 8, -1}));
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(steps("表"_sj, false, 3), (std::vector<std::int64_t>{8, 2, -1}));
}

TEST_F(Search, MatchCaseAndWholeWord)
{
    editor.setText("foo Foo print int");
    // With case matching, "Foo" is at 4. Without it, "foo" at 0 comes first. With whole word,
    // "int" inside "print" at 10 gives way to the word at 14.
    EXPECT_EQ(findNext("Foo", true), 4);
    editor.setSelStart(0);
    matchCase = false;
    EXPECT_EQ(findNext("Foo", true), 0);

    editor.setSelStart(0);
    EXPECT_EQ(findNext("int", true), 10); // inside "print"
    editor.setSelStart(0);
    wholeWord = true;
    EXPECT_EQ(findNext("int", true), 14);
}

TEST_F(Search, ReplaceReplacesAnySelectionThenFindsTheNext)
{
    editor.setText("one X two X");
    // With an empty selection, Replace changes nothing and shows no message.
    ReplaceInEditor(nullptr, editor, replaceRequest("X", "Y", SearchRequest::Action::Replace));
    EXPECT_EQ(editor.text(), "one X two X"); // empty selection: nothing at all
    ASSERT_TRUE(dialogs.messages.empty());

    editor.setSelStart(0);
    editor.setSelLength(3); // "one" is not the find text; it is replaced all the same
    ReplaceInEditor(nullptr, editor, replaceRequest("X", "Y", SearchRequest::Action::Replace));
    // After the replacement the search continues from it, so the "X" now at 2 is found and
    // selected.
    EXPECT_EQ(editor.text(), "Y X two X");
    EXPECT_EQ(editor.selStart(), 2);
    EXPECT_EQ(editor.selLength(), 1);
}

TEST_F(Search, ReplaceAllReplacesEachOriginalOccurrenceOnce)
{
    struct Case
    {
        std::string text, what, with, expected;
        int count;
    };
    // Each original occurrence is replaced once and the search resumes after the inserted text, so
    // inserted text never matches again. "aaa" with "a" to "aa" gives six a's and 3 items. "aaaa"
    // with "aa" takes non-overlapping pairs, giving "bb". "aaa" with "aa" to "aaa" leaves one "a"
    // over, giving "aaaa" and 1 item.
    const std::vector<Case> cases = {
        {"aXbXc", "X", "Y", "aYbYc", 2},
        {"aXbXc", "X", "", "abc", 2},
        {"XX", "X", "", "", 2},
        {"int i; int j;", "int", "long int", "long int i; long int j;", 2},
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "aa", "aaa", "aaaa", 1},
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"xax", "x", "xx", "xxaxx", 2},
        {"ソ\\ソ表\\"_sj, "\\", "/", "ソ/ソ表/"_sj, 2},
        {"a\r\nX\r\nX", "X", "Z", "a\r\nZ\r\nZ", 2},
    };
    for (const Case &c : cases) {
        editor.setText(c.text);
        editor.setSelStart(editor.textLength()); // the caret plays no part
        dialogs.messages.clear();
        // Yes confirms the replace-all question, and OK closes the result message.
        dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
        ReplaceInEditor(nullptr,
                        editor,
                        replaceRequest(c.what, c.with, SearchRequest::Action::ReplaceAll));
        EXPECT_EQ(editor.text(), c.expected) << c.text;
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[0].title, "確認");
        EXPECT_EQ(dialogs.messages[0].text, "すべて置き換えていいですか？     ");
        EXPECT_EQ(dialogs.messages[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Information);
        EXPECT_EQ(dialogs.messages[1].title, "結果");
        EXPECT_EQ(dialogs.messages[1].text,
                  std::to_string(c.count) + " 個の項目を置換しました。     ");
        EXPECT_EQ(dialogs.messages[1].icon, platform::MsgIcon::Information);
    }
}

TEST_F(Search, ReplaceAllIsOneUndoStep)
{
    editor.setText("x1 x2 x3");
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    // Three edits are made, yet a single undo restores the original text.
    ReplaceInEditor(nullptr, editor, replaceRequest("x", "yy", SearchRequest::Action::ReplaceAll));
    EXPECT_EQ(editor.text(), "yy1 yy2 yy3");
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_EQ(editor.text(), "x1 x2 x3");
}

TEST_F(Search, ReplaceAllAnsweredNoOrWithoutOccurrenceChangesNothing)
{
    editor.setText("abc");
    // Answering No stops right after the question, so only that message is recorded.
    dialogs.messageAnswers = {MsgResult::No};
    ReplaceInEditor(nullptr, editor, replaceRequest("b", "B", SearchRequest::Action::ReplaceAll));
    EXPECT_EQ(editor.text(), "abc");
    EXPECT_EQ(dialogs.messages.size(), 1u);

    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    // The confirmation is asked even when there is no occurrence. The result is then "not found"
    // instead of a count, and the editor stays unmodified.
    ReplaceInEditor(nullptr, editor, replaceRequest("q", "B", SearchRequest::Action::ReplaceAll));
    EXPECT_EQ(editor.text(), "abc");
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text, "検索文字列 'q' は見つかりませんでした。     ");
    EXPECT_FALSE(editor.isModified());
}

TEST_F(Search, ReplaceAllWithWholeWordAndCase)
{
    // Whole word skips the "int" inside "print", and case matching leaves "Int" alone.
    editor.setText("int print Int int");
    wholeWord = true;
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    ReplaceInEditor(nullptr,
                    editor,
                    replaceRequest("int", "long", SearchRequest::Action::ReplaceAll));
    EXPECT_EQ(editor.text(), "long print Int long");
}

TEST_F(Search, UpSearchFindsTheNearestOccurrenceInALongText)
{
    // Occurrences far apart and near the caret, across more than one search window.
    std::string text = "ソ表"_sj + "target" + std::string(20000, 'x') + "target"
                       + std::string(9000, 'y') + "targettarget" + std::string(100, 'z');
    editor.setText(text);
    // find from 10 skips the first "target" at 4 and returns the one after the x's. rfind returns
    // the second of the adjacent pair, so the one before it is near - 6.
    const auto far = static_cast<std::int64_t>(text.find("target", 10));
    const auto near = static_cast<std::int64_t>(text.rfind("target"));
    editor.setSelStart(editor.textLength());
    EXPECT_EQ(steps("target", false, 5), (std::vector<std::int64_t>{near, near - 6, far, 4, -1}));
}

TEST_F(Search, ReplaceAllKeepsTheBytesBetweenOccurrences)
{
    // 0x8790 is a second code of "≒": text between the occurrences must keep it byte for byte.
    const std::string dup = "\x87\x90";
    editor.setText("X" + dup + "X\xff" + "X");
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::OK};
    ReplaceInEditor(nullptr, editor, replaceRequest("X", "YY", SearchRequest::Action::ReplaceAll));
    EXPECT_EQ(editor.text(), "YY" + dup + "YY\xff" + "YY");
    // After replace all, the caret ends at the end of the new text.
    EXPECT_EQ(editor.selStart(), static_cast<std::int64_t>(editor.text().size()));
}
