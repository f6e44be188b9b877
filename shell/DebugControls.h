#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class QWidget;

namespace documents {
class Pages;
}
namespace platform {
class SourceRichEd;
}
namespace toolchain {
class JavaCommands;
class TDebugPanes;
} // namespace toolchain

namespace shell {

// The debugger's part of the window: its Tool-menu items and keys, the tool bar's debug-run
// button, and its panes to the right of the editor, shown while a program is debugged. Each
// control is named for the tests and screen readers; the commands go to the Java commands'
// debug session.
class DebugControls : public QObject
{
    Q_OBJECT

public:
    // `editorArea`: the tab strip over the editor, the first part of `splitter`, which gets the
    // panes beside it. `speedBar`: the tool bar, whose controls right of `after` make room for
    // the button.
    DebugControls(QWidget &window,
                  QMenu &toolMenu,
                  QWidget &speedBar,
                  QToolButton &after,
                  QSplitter &splitter,
                  QWidget &editorArea,
                  platform::SourceRichEd &editor,
                  documents::Pages &pages,
                  toolchain::JavaCommands &java);

    toolchain::TDebugPanes &panes() { return *m_panes; }

private:
    // The commands enabled as they can act, the panes shown while a program is debugged.
    void Update();

    platform::SourceRichEd &m_editor;
    documents::Pages &m_pages;
    toolchain::JavaCommands &m_java;
    QAction *m_debug = nullptr;
    QAction *m_continue = nullptr;
    QAction *m_over = nullptr;
    QAction *m_into = nullptr;
    QAction *m_out = nullptr;
    QAction *m_breakpoint = nullptr;
    QToolButton *m_button = nullptr;
    QSplitter *m_beside = nullptr;
    toolchain::TDebugPanes *m_panes = nullptr;
    bool m_shown = false;
};

} // namespace shell
