#include "editor/Appearance.h"

#include "editor/EditorHost.h"
#include "editor/Keys.h"
#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/SourceRichEd.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QWidget>

#include <charconv>

namespace editor {

namespace {

// A text as the input box gives it, read as a decimal integer; anything else gives `fallback`.
int readInteger(const std::string &text, int fallback)
{
    const char *first = text.data();
    const char *last = text.data() + text.size();
    while (first < last && *first == ' ')
        ++first;
    if (first < last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return fallback;
    return value;
}

// Keeps the modified flag of the editor across a change of its appearance.
class KeepModified
{
public:
    explicit KeepModified(platform::SourceRichEd &editor)
        : m_editor(editor)
        , m_modified(editor.isModified())
    {}
    ~KeepModified() { m_editor.setModified(m_modified); }

private:
    platform::SourceRichEd &m_editor;
    bool m_modified;
};

} // namespace

Appearance::Appearance(platform::SourceRichEd &editor,
                       platform::TUpDown &fontSize,
                       QAction &navyItem,
                       Keys &keys,
                       EditorHost &host)
    : m_editor(editor)
    , m_fontSize(fontSize)
    , m_navyItem(navyItem)
    , m_keys(keys)
    , m_host(host)
{}

void Appearance::ViewMenuFontClick()
{
    const ChangeTracking::Quiet quiet(m_keys.TrackChanges());

    // Style and character set stay as the dialog left them last time. Face and size are the
    // editor's own, by the name it has (a Windows name stays one), so that OK without a choice
    // changes nothing; the size box can differ from the font after a size outside its range.
    QFont font = m_dialogUsed ? m_lastDialogFont : QFont();
    font.setFamily(platform::toQt(m_editor.fontName()));
    font.setPointSize(m_editor.fontSize());

    const std::int32_t color = m_editor.fontColor();
    platform::FontRequest request;
    request.owner = m_host.dialogOwner();
    request.font = font;
    request.color = platform::colors::toQColor(color);
    request.fixedPitchOnly = true;
    if (!platform::dialogs().chooseFont(request))
        return;
    m_lastDialogFont = request.font;
    m_dialogUsed = true;

    KeepModified keep(m_editor);
    m_editor.setFontName(platform::fromQt(request.font.family()));
    if (request.font.pointSize() > 0)
        m_editor.setFontSize(request.font.pointSize());
    QFont chosen = m_editor.font();
    chosen.setWeight(request.font.weight());
    chosen.setItalic(request.font.italic());
    chosen.setUnderline(request.font.underline());
    chosen.setStrikeOut(request.font.strikeOut());
    m_editor.setFont(chosen);
    // A system colour stays one unless another colour was chosen.
    if (request.color != platform::colors::toQColor(color))
        m_editor.setFontColor(platform::colors::fromQColor(request.color));
    m_fontSize.setPosition(m_editor.fontSize());
    m_host.dialogOwner()->repaint();
}

void Appearance::FontUpDownClick()
{
    // The flag stays; the mark must not go up because of a font change reported as an edit.
    ChangeTracking &tracking = m_keys.TrackChanges();
    const bool tracked = tracking.on();
    tracking.set(false);
    {
        KeepModified keep(m_editor);
        m_editor.setFontSize(m_fontSize.position());
        m_editor.setFocus();
    }
    tracking.set(tracked);
}

void Appearance::ViewMenuColorClick()
{
    // The action has already reversed its check mark when it was triggered.
    {
        const ChangeTracking::Quiet quiet(m_keys.TrackChanges());
        KeepModified keep(m_editor);
        if (m_navyItem.isChecked()) {
            m_editor.setColor(platform::colors::clNavy);
            m_editor.setFontColor(platform::colors::clYellow);
        } else {
            m_editor.setColor(platform::colors::clWindow);
            m_editor.setFontColor(platform::colors::clBlack);
        }
    }
    m_host.setStatus("背景色を変更しました。"_sj);
}

void Appearance::ViewMenuTabClick()
{
    const std::string answer = platform::dialogs().inputBox(m_host.dialogOwner(),
                                                            "タブ位置の指定"_sj,
                                                            "タブ位置を入力してください。"_sj,
                                                            std::to_string(m_keys.TabPos()));
    m_keys.setTabPos(readInteger(answer, 5));
}

} // namespace editor
