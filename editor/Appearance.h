#pragma once

#include <QFont>

class QAction;

namespace platform {
class SourceRichEd;
class TUpDown;
} // namespace platform

namespace editor {

class EditorHost;
class Keys;

// The View menu's look of the editor: the font dialog, the font-size box, the navy colour scheme
// and the Tab width. None of them raises the modified mark.
class Appearance
{
public:
    // `fontSize`: the tool bar's font-size box; `navyItem`: the colour item with its check mark.
    Appearance(platform::SourceRichEd &editor,
               platform::TUpDown &fontSize,
               QAction &navyItem,
               Keys &keys,
               EditorHost &host);

    void ViewMenuFontClick();
    void FontUpDownClick();
    void ViewMenuColorClick();
    void ViewMenuTabClick();

private:
    platform::SourceRichEd &m_editor;
    platform::TUpDown &m_fontSize;
    QAction &m_navyItem;
    Keys &m_keys;
    EditorHost &m_host;
    // Style and character set as the font dialog left them last time.
    QFont m_lastDialogFont;
    bool m_dialogUsed = false;
};

} // namespace editor
