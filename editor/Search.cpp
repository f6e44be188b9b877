#include "editor/Search.h"

#include "editor/FindDialog.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/SourceRichEd.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace editor {

SearchRequest SearchRequest::fromWindow(const TFindDialog &window)
{
    SearchRequest request;
    request.findText = window.findText();
    request.replaceText = window.replaceText();
    request.matchCase = window.matchCase();
    request.wholeWord = window.wholeWord();
    request.down = window.down();
    switch (window.action()) {
    case TFindDialog::Action::FindNext:
        request.action = Action::FindNext;
        break;
    case TFindDialog::Action::Replace:
        request.action = Action::Replace;
        break;
    case TFindDialog::Action::ReplaceAll:
        request.action = Action::ReplaceAll;
        break;
    }
    return request;
}

namespace {

std::int64_t findFrom(const platform::SourceRichEd &editor,
                      const SearchRequest &request,
                      std::int64_t start,
                      std::int64_t end)
{
    return editor.findText(request.findText, start, end, request.matchCase, request.wholeWord);
}

// The editor's window becomes the active window; the search window stays open.
void focusEditor(platform::SourceRichEd &editor)
{
    if (QWidget *window = editor.window(); window->isVisible())
        window->activateWindow();
    editor.setFocus();
}

// The boxes belong to the search window that asked (`owner`), so that they stay above it. Once
// answered, the editor has the focus again, as the request left it.
platform::MsgResult tell(QWidget *owner,
                         platform::SourceRichEd &editor,
                         const std::string &text,
                         const std::string &title,
                         platform::MsgButtons buttons)
{
    const platform::MsgResult answer = platform::messageBox(owner,
                                                            text,
                                                            title,
                                                            buttons,
                                                            platform::MsgIcon::Information);
    focusEditor(editor);
    return answer;
}

void reportNotFound(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    tell(owner,
         editor,
         "検索文字列 '"_sj + request.findText + "' は見つかりませんでした。     "_sj,
         "結果"_sj,
         platform::MsgButtons::OK);
}

void selectOccurrence(platform::SourceRichEd &editor, std::int64_t start, std::size_t length)
{
    editor.setSelStart(start);
    editor.setSelLength(static_cast<std::int64_t>(length));
}

void replaceAll(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    if (tell(owner,
             editor,
             "すべて置き換えていいですか？     "_sj,
             "確認"_sj,
             platform::MsgButtons::YesNo)
        != platform::MsgResult::Yes)
        return;

    // The occurrences of the text as it stands, each search resuming after the previous
    // occurrence: a replacement that contains the find text is never searched again.
    const auto length = static_cast<std::int64_t>(request.findText.size());
    std::vector<std::int64_t> starts;
    for (std::int64_t pos = findFrom(editor, request, 0, -1); pos >= 0;
         pos = findFrom(editor, request, pos + length, -1))
        starts.push_back(pos);
    if (starts.empty()) {
        reportNotFound(owner, editor, request);
        return;
    }

    // Replaced from the last occurrence back to the first, so that the byte positions still to
    // be used lie before every change made; all of it is one undoable edit. Characters between
    // the occurrences are left as they are (a duplicate code keeps its bytes).
    const QString replacement = platform::toQt(request.replaceText);
    const qsizetype findChars = platform::toQt(request.findText).size();
    QTextDocument *document = editor.document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int line = editor.lineFromChar(*it);
        const QTextBlock block = document->findBlockByNumber(line);
        const QString text = block.text();
        std::int64_t bytes = editor.lineIndex(line);
        qsizetype offset = 0;
        while (bytes < *it && offset < text.size())
            bytes += platform::cp932::byteLength(text.at(offset++));
        cursor.setPosition(block.position() + static_cast<int>(offset));
        cursor.setPosition(block.position() + static_cast<int>(offset + findChars),
                           QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    const auto growth = static_cast<std::int64_t>(request.replaceText.size()) - length;
    editor.setSelStart(starts.back() + static_cast<std::int64_t>(starts.size() - 1) * growth
                       + static_cast<std::int64_t>(request.replaceText.size()));

    tell(owner,
         editor,
         std::to_string(starts.size()) + " 個の項目を置換しました。     "_sj,
         "結果"_sj,
         platform::MsgButtons::OK);
}

} // namespace

std::int64_t FindBefore(const platform::SourceRichEd &editor,
                        const SearchRequest &request,
                        std::int64_t limit)
{
    // Forward searches that step one byte past each occurrence visit every occurrence after
    // their first start, so the last one they find does not depend on where they begin as long
    // as some occurrence lies after it. Begin close to the limit and move back only while
    // nothing is found: a step near the end of a long text does not walk the whole text.
    if (limit <= 0)
        return -1;
    for (std::int64_t window = 4096;; window *= 2) {
        const std::int64_t from = std::max<std::int64_t>(0, limit - window);
        std::int64_t result = -1;
        for (std::int64_t pos = findFrom(editor, request, from, limit); pos >= 0;
             pos = findFrom(editor, request, pos + 1, limit))
            result = pos;
        if (result >= 0 || from == 0)
            return result;
    }
}

void FindInEditor(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    focusEditor(editor);
    if (request.findText.empty())
        return;

    std::int64_t result;
    if (request.down) {
        const std::int64_t start = editor.selStart() + (editor.hasSelection() ? 1 : 0);
        result = findFrom(editor, request, start, -1);
    } else {
        result = FindBefore(editor, request, editor.selStart());
    }

    if (result >= 0)
        selectOccurrence(editor, result, request.findText.size());
    else
        reportNotFound(owner, editor, request);
}

void ReplaceInEditor(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    focusEditor(editor);
    if (request.findText.empty())
        return;

    if (request.action == SearchRequest::Action::ReplaceAll) {
        replaceAll(owner, editor, request);
        return;
    }
    if (!editor.hasSelection())
        return;
    editor.replaceSel(request.replaceText);
    SearchRequest next = request;
    next.down = true;
    FindInEditor(owner, editor, next);
}

} // namespace editor
