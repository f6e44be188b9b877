// The main window's handlers for the editor: keys, status panels, edit commands and their
// enabling, menu shortcuts pressed in the editor, find and replace, appearance and printing.
#include "shell/Main.h"

#include "EditCommands.h"
#include "FindDialog.h"
#include "KeyRules.h"
#include "Printing.h"
#include "Search.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/SourceRichEd.h"

#include <QKeySequence>
#include <QMenuBar>

#include <algorithm>
#include <charconv>

namespace {

// Spaces one Tab may insert: a huge tab width would otherwise exhaust memory.
constexpr int MaxTabSpaces = 4096;

bool matches(const QAction *item, const QKeyCombination &key)
{
    if (item->isSeparator() || item->shortcut().isEmpty())
        return false;
    const QKeySequence pressed(key);
    const QKeySequence plain(
        QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    return item->shortcut() == pressed || item->shortcut() == plain;
}

// A main-menu item with this shortcut, and the top menu that holds it.
QAction *findMenuItem(QMenu *menu, const QKeyCombination &key)
{
    for (QAction *item : menu->actions()) {
        if (QMenu *sub = item->menu()) {
            if (QAction *found = findMenuItem(sub, key))
                return found;
        } else if (matches(item, key)) {
            return item;
        }
    }
    return nullptr;
}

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

// Keys

void TMainForm::SourceRichEdKeyDown(int &key)
{
    if (key == platform::vk::F9)
        ToolMenuCompileClick();
    const std::string mode = InsertModeText(key, InsertMode);
    if (!mode.empty()) {
        setPanelText(2, mode);
        InsertMode = !InsertMode;
    }
}

void TMainForm::SourceRichEdKeyPress(char &key)
{
    if (key == '\r') {
        const int line = SourceRichEd->lineFromChar(SourceRichEd->selStart());
        SourceRichEd->replaceSel(IndentAfterEnter(SourceRichEd->lineText(line)));
        key = 0;
    }
    if (key == '\t') {
        SourceRichEd->replaceSel(MakeSpaces(std::min<int>(TabPos, MaxTabSpaces)));
        key = 0;
    }
}

void TMainForm::SourceRichEdChange()
{
    if (TrackChanges && SourceRichEd->isModified())
        setPanelText(1, "変更あり"_sj);
    setPanelText(3, "");
    UpdateEditCommands();
}

void TMainForm::SourceRichEdSelectionChange()
{
    setPanelText(0, CaretPosText(*SourceRichEd));
    UpdateEditCommands();
}

// Edit commands

void TMainForm::CommonEditClick(QObject *Sender)
{
    if (Sender)
        DoEditCommand(Sender->property("tag").toInt(), *SourceRichEd);
}

void TMainForm::EditMenuClick()
{
    UpdateEditCommands();
}

void TMainForm::SearchMenuClick()
{
    UpdateEditCommands();
}

void TMainForm::PopupMenu1Popup()
{
    UpdateEditCommands();
}

void TMainForm::UpdateEditCommands()
{
    const bool canUndo = EditorCanUndo(*SourceRichEd);
    for (QAction *item : {EditMenuUndo, UndoItem})
        item->setEnabled(canUndo);
    UndoButton->setEnabled(canUndo);

    const bool hasSelection = SourceRichEd->hasSelection();
    for (QAction *item : {EditMenuCut, EditMenuCopy, EditMenuDel, CutItem, CopyItem, DelItem})
        item->setEnabled(hasSelection);
    CutButton->setEnabled(hasSelection);
    CopyButton->setEnabled(hasSelection);

    // The clipboard can change under us at any time: asked for each control.
    EditMenuPaste->setEnabled(SourceRichEd->clipboardHasText());
    PasteItem->setEnabled(SourceRichEd->clipboardHasText());
    PasteButton->setEnabled(SourceRichEd->clipboardHasText());

    const bool hasText = EditorHasText(*SourceRichEd);
    for (QAction *item : {EditMenuSelAll, SelAllItem, SearchMenuFind, SearchMenuReplace})
        item->setEnabled(hasText);
}

bool TMainForm::DispatchEditorShortcut(const QKeyCombination &key)
{
    for (QAction *item : PopupMenu1->actions()) {
        if (matches(item, key)) {
            PopupMenu1Popup();
            if (item->isEnabled())
                item->trigger();
            return true;
        }
    }
    for (QAction *top : MainMenu->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        QAction *item = findMenuItem(menu, key);
        if (!item)
            continue;
        if (menu == EditMenu)
            EditMenuClick();
        else if (menu == SearchMenu)
            SearchMenuClick();
        else if (menu == ToolMenu)
            ToolMenuClick();
        bool enabled = top->isEnabled() && menu->isEnabled();
        for (QObject *up = item->parent(); enabled && up && up != menu; up = up->parent())
            if (auto *sub = qobject_cast<QMenu *>(up))
                enabled = sub->isEnabled();
        if (enabled && item->isEnabled())
            item->trigger();
        return true;
    }
    return false;
}

// Find and replace

void TMainForm::SearchMenuFindClick()
{
    FindDialog1->setMatchCase(true);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TMainForm::SearchMenuReplaceClick()
{
    ReplaceDialog1->setMatchCase(true);
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

void TMainForm::FindDialog1Find(TFindDialog *sender)
{
    FindInEditor(sender, *SourceRichEd, SearchRequest::fromWindow(*sender));
}

void TMainForm::ReplaceDialog1Replace(TFindDialog *sender)
{
    ReplaceInEditor(sender, *SourceRichEd, SearchRequest::fromWindow(*sender));
}

// Appearance

void TMainForm::ViewMenuFontClick()
{
    TrackChanges = false;
    struct Restore
    {
        TMainForm *form;
        ~Restore() { form->TrackChanges = true; }
    } restore{this};

    // Style and character set stay as the dialog left them last time. Face and size are the
    // editor's own, by the name it has (a Windows name stays one), so that OK without a choice
    // changes nothing; the size box can differ from the font after a size outside its range.
    const QVariant last = property("FontDialog1Font");
    QFont font = last.isValid() ? last.value<QFont>() : QFont();
    font.setFamily(platform::toQt(SourceRichEd->fontName()));
    font.setPointSize(SourceRichEd->fontSize());

    const std::int32_t color = SourceRichEd->fontColor();
    platform::FontRequest request;
    request.owner = this;
    request.font = font;
    request.color = platform::colors::toQColor(color);
    request.fixedPitchOnly = true;
    if (!platform::dialogs().chooseFont(request))
        return;
    setProperty("FontDialog1Font", request.font);

    KeepModified keep(*SourceRichEd);
    SourceRichEd->setFontName(platform::fromQt(request.font.family()));
    if (request.font.pointSize() > 0)
        SourceRichEd->setFontSize(request.font.pointSize());
    QFont chosen = SourceRichEd->font();
    chosen.setWeight(request.font.weight());
    chosen.setItalic(request.font.italic());
    chosen.setUnderline(request.font.underline());
    chosen.setStrikeOut(request.font.strikeOut());
    SourceRichEd->setFont(chosen);
    // A system colour stays one unless another colour was chosen.
    if (request.color != platform::colors::toQColor(color))
        SourceRichEd->setFontColor(platform::colors::fromQColor(request.color));
    FontUpDown->setPosition(SourceRichEd->fontSize());
    repaint();
}

void TMainForm::FontUpDownClick()
{
    // The flag stays; the mark must not go up because of a font change reported as an edit.
    const bool tracking = TrackChanges;
    TrackChanges = false;
    {
        KeepModified keep(*SourceRichEd);
        SourceRichEd->setFontSize(FontUpDown->position());
        SourceRichEd->setFocus();
    }
    TrackChanges = tracking;
}

void TMainForm::ViewMenuColorClick()
{
    // The action has already reversed its check mark when it was triggered.
    TrackChanges = false;
    {
        KeepModified keep(*SourceRichEd);
        if (ViewMenuColor->isChecked()) {
            SourceRichEd->setColor(platform::colors::clNavy);
            SourceRichEd->setFontColor(platform::colors::clYellow);
        } else {
            SourceRichEd->setColor(platform::colors::clWindow);
            SourceRichEd->setFontColor(platform::colors::clBlack);
        }
    }
    setPanelText(3, "背景色を変更しました。"_sj);
    TrackChanges = true;
}

void TMainForm::ViewMenuTabClick()
{
    const std::string answer = platform::dialogs().inputBox(this,
                                                            "タブ位置の指定"_sj,
                                                            "タブ位置を入力してください。"_sj,
                                                            std::to_string(TabPos));
    TabPos = readInteger(answer, 5);
}

// Printing

void TMainForm::FileMenuPrintClick()
{
    PrintEditor(this, *SourceRichEd, fileLabel().toText(), printer());
}

void TMainForm::FileMenuPrintSetupClick()
{
    platform::dialogs().printerSetup(this, printer());
}
