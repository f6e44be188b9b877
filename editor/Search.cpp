#include "Search.h"

#include "FindDialog.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/SourceRichEd.h"

#include <algorithm>
#include <vector>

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

void focusEditor(QWidget *owner, platform::SourceRichEd &editor)
{
    if (owner)
        owner->activateWindow();
    editor.setFocus();
}

void reportNotFound(QWidget *owner, const SearchRequest &request)
{
    platform::messageBox(owner,
                         "検索文字列 '"_sj + request.findText + "' は見つかりませんでした。     "_sj,
                         "結果"_sj,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
}

void selectOccurrence(platform::SourceRichEd &editor, std::int64_t start, std::size_t length)
{
    editor.setSelStart(start);
    editor.setSelLength(static_cast<std::int64_t>(length));
}

void replaceAll(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    if (platform::messageBox(owner,
                             "すべて置き換えていいですか？     "_sj,
                             "確認"_sj,
                             platform::MsgButtons::YesNo,
                             platform::MsgIcon::Information)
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
        reportNotFound(owner, request);
        return;
    }

    // One edit over the stretch from the first to the last occurrence: one undo step, and no
    // rescan of the text.
    const std::string text = editor.text();
    const std::int64_t first = starts.front();
    const std::int64_t last = starts.back() + length;
    std::string replaced;
    replaced.reserve(static_cast<std::size_t>(last - first)
                     + starts.size() * request.replaceText.size());
    std::int64_t copied = first;
    for (const std::int64_t start : starts) {
        replaced.append(text, static_cast<std::size_t>(copied), static_cast<std::size_t>(start - copied));
        replaced += request.replaceText;
        copied = start + length;
    }
    selectOccurrence(editor, first, static_cast<std::size_t>(last - first));
    editor.replaceSel(replaced);

    platform::messageBox(owner,
                         std::to_string(starts.size()) + " 個の項目を置換しました。     "_sj,
                         "結果"_sj,
                         platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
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
    focusEditor(owner, editor);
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
        reportNotFound(owner, request);
}

void ReplaceInEditor(QWidget *owner, platform::SourceRichEd &editor, const SearchRequest &request)
{
    focusEditor(owner, editor);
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
