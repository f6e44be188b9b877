/*
 * Builds the debugger's controls in an existing window and wires them to the Java commands' debug
 * session. The constructor adds six Tool-menu actions with window-wide shortcuts, inserts a
 * painted tool button into the speed bar by shifting the controls after it, and wraps the editor
 * area in a new horizontal splitter with the debug panes, which it also hands to the session.
 * Update runs once at the end of construction and again on each stateChanged of the session.
 */
#include "shell/DebugControls.h"

#include "documents/Pages.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"
#include "toolchain/DebugPanes.h"
#include "toolchain/DebugSession.h"
#include "toolchain/JavaCommands.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QToolButton>

namespace shell {

namespace {

// The debug run's button: the run's arrow with a breakpoint's red dot.
QIcon debugIcon()
{
    // Drawn at 16 by 16 pixels, the button's icon size: a green triangle with a red circle over
    // its lower right corner.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(12, 8);
    arrow.lineTo(2, 14);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0, 96, 0), 1));
    painter.setBrush(QColor(0, 170, 0));
    painter.drawPath(arrow);
    painter.setPen(QPen(QColor(128, 0, 0), 1));
    painter.setBrush(QColor(224, 0, 0));
    painter.drawEllipse(QRectF(8.5, 8.5, 6.5, 6.5));
    return QIcon(pixmap);
}

} // namespace

DebugControls::DebugControls(QWidget &window,
                             QMenu &toolMenu,
                             QWidget &speedBar,
                             QToolButton &after,
                             QSplitter &splitter,
                             QWidget &editorArea,
                             platform::SourceRichEd &editor,
                             documents::Pages &pages,
                             toolchain::JavaCommands &java)
    : QObject(&window)
    , m_editor(editor)
    , m_pages(pages)
    , m_java(java)
{
    const auto item = [&](const char *name, const std::string &text, QKeySequence key) {
        auto *action = new QAction(platform::toQt(text), &window);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // The window's shortcut, wherever the focus is in it; the editor asks the menus first.
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        toolMenu.addAction(action);
        return action;
    };
    toolMenu.addSeparator();
    m_debug = item("ToolMenuDebug", "デバッグ実行(&X)"_sj, QKeySequence(Qt::SHIFT | Qt::Key_F9));
    m_continue = item("ToolMenuContinue", "続行(&N)"_sj, QKeySequence(Qt::Key_F5));
    m_over = item("ToolMenuStepOver", "ステップオーバー(&V)"_sj, QKeySequence(Qt::Key_F10));
    m_into = item("ToolMenuStepInto", "ステップイン(&I)"_sj, QKeySequence(Qt::Key_F11));
    m_out = item("ToolMenuStepOut", "ステップアウト(&U)"_sj, QKeySequence(Qt::SHIFT | Qt::Key_F11));
    m_breakpoint = item("ToolMenuBreakpoint",
                        "ブレークポイントの設定/解除(&B)"_sj,
                        QKeySequence(Qt::CTRL | Qt::Key_F8));
    m_debug->setToolTip(platform::toQt("ブレークポイントまで実行して止めます"_sj));
    m_into->setToolTip(platform::toQt("自分のクラスのメソッドの中へ進みます"_sj));

    // The button after `after`, the controls right of it moved over to make room.
    m_button = new QToolButton(&speedBar);
    m_button->setObjectName("DebugButton");
    m_button->setToolTip(platform::toQt("デバッグ実行"_sj));
    m_button->setAccessibleName(m_button->toolTip());
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setIconSize(QSize(16, 16));
    m_button->setIcon(debugIcon());
    // The new slot has the size of `after` and lies directly right of it: if `after` is at x 100
    // and 24 wide, the button takes x 124, and each direct child at x 124 or more moves 24 pixels
    // right.
    const QRect place = after.geometry().translated(after.width(), 0);
    for (QWidget *control : speedBar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The new button itself and children 1000 pixels wide or more stay where they are.
        if (control != m_button && control->x() >= place.x() && control->width() < 1000)
            control->move(control->x() + place.width(), control->y());
    }
    m_button->setGeometry(place);
    m_button->show();

    // The panes right of the editor, in a splitter of their own in the editor's place.
    m_beside = new QSplitter(Qt::Horizontal);
    m_beside->setObjectName("DebugSplitter");
    m_beside->setHandleWidth(3);
    m_beside->setChildrenCollapsible(false);
    // The new splitter first takes the editor area's index in the outer splitter; only then is the
    // editor area added back into it, followed by the panes.
    splitter.replaceWidget(splitter.indexOf(&editorArea), m_beside);
    m_beside->addWidget(&editorArea);
    m_panes = new toolchain::TDebugPanes(m_beside);
    m_beside->addWidget(m_panes);
    m_beside->setStretchFactor(0, 1);
    m_beside->setStretchFactor(1, 0);
    m_panes->hide();
    java.debug().setPanes(m_panes);

    toolchain::DebugSession &debug = java.debug();
    const auto on = [this](QAction *action, auto &&run) {
        // Each action runs its command through platform::guarded, with `run` copied into the
        // connection.
        connect(action, &QAction::triggered, this, [run] { platform::guarded(run); });
    };
    on(m_debug, [&java] { java.ToolMenuDebugClick(); });
    connect(m_button, &QToolButton::clicked, this, [&java] {
        platform::guarded([&] { java.ToolMenuDebugClick(); });
    });
    on(m_continue, [&debug] { debug.Continue(); });
    on(m_over, [&debug] { debug.StepOver(); });
    on(m_into, [&debug] { debug.StepInto(); });
    on(m_out, [&debug] { debug.StepOut(); });
    on(m_breakpoint, [this] {
        int line = 0;
        std::int64_t column = 0;
        // Only the caret's line is used; the column is read and dropped.
        m_editor.caretLineColumn(line, column);
        m_editor.toggleBreakpoint(line);
    });
    connect(&editor, &platform::SourceRichEd::breakpointsChanged, this, [this] {
        platform::guarded([&] {
            std::vector<int> lines;
            // After every change the breakpoints of the whole current document are read again and
            // sent with the current page's path, each line one higher than the editor gives it.
            for (const int line : platform::SourceRichEd::breakpoints(m_editor.document()))
                lines.push_back(line + 1);
            m_java.debug().BreakpointsChanged(m_pages.currentPath(), lines);
        });
    });
    connect(&debug, &toolchain::DebugSession::stateChanged, this, &DebugControls::Update);
    Update();
}

void DebugControls::Update()
{
    const toolchain::DebugSession &debug = m_java.debug();
    const bool active = debug.Active();
    const bool suspended = debug.Suspended();
    // The debug run is offered only while no session is active, and the step commands only while
    // the session is suspended.
    m_debug->setEnabled(!active);
    m_button->setEnabled(!active);
    for (QAction *step : {m_continue, m_over, m_into, m_out})
        step->setEnabled(suspended);
    // The panes are shown and sized only when the active state changes, so widths the user sets
    // while debugging stay until the next run starts.
    if (active == m_shown)
        return;
    m_shown = active;
    if (active) {
        // A third of the width, at most 320 pixels, for the panes.
        const int total = m_beside->width();
        // For a splitter 900 pixels wide the panes get 300 and the editor 600; at 1200 wide they
        // get 320 and the editor 880.
        const int side = std::min(320, total / 3);
        m_panes->show();
        m_beside->setSizes({total - side, side});
    } else {
        m_panes->hide();
    }
}

} // namespace shell
