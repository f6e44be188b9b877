/*
 * Builds a vertical splitter with a variables tree over a call-stack list and fills both from the
 * debugger's stops and answers. showStop keeps the stop's frames, lists them with the list's
 * signals blocked, and then shows the first frame's variables; showVariables replaces every item
 * in the tree. A value with an id gets an expand indicator, and opening it emits childrenWanted
 * once. showChildren then attaches the answer to the item that asked. m_frame records which
 * frame's variables are on screen, so choosing that frame again sends nothing.
 */
#include "toolchain/DebugPanes.h"

#include "platform/Cp932.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace toolchain {

namespace {

// Both roles are stored on column 0. The asked flag keeps a second opening from asking again, and
// it lets showChildren find the item that asked.
constexpr int kIdRole = Qt::UserRole;        // the value's id, for its insides
constexpr int kAskedRole = Qt::UserRole + 1; // its insides were asked for
const QColor kChanged(200, 0, 0);

// Uses the string's own length, so the text needs no terminator.
QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A pane with its title above it.
QWidget *titled(const std::string &title, QWidget *pane, QWidget *parent)
{
    // With zero margins and one pixel of spacing, the title sits against its pane. The label as
    // buddy passes focus on to the pane.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *label = new QLabel(platform::toQt(title), box);
    label->setBuddy(pane);
    layout->addWidget(label);
    layout->addWidget(pane);
    return box;
}

} // namespace

TDebugPanes::TDebugPanes(QWidget *parent)
    : QSplitter(Qt::Vertical, parent)
{
    setObjectName("DebugPanes");
    setChildrenCollapsible(false);
    m_variables = new QTreeWidget(this);
    m_variables->setObjectName("VariablesTree");
    m_variables->setColumnCount(3);
    m_variables->setHeaderLabels(
        {platform::toQt("名前"_sj), platform::toQt("値"_sj), platform::toQt("型"_sj)});
    m_variables->setAccessibleName(platform::toQt("変数"_sj));
    m_variables->setToolTip(
        platform::toQt("赤い太字の値は、前に止まったときから変わった値です。"_sj));
    m_variables->header()->setStretchLastSection(true);
    m_variables->setColumnWidth(0, 110);
    m_variables->setColumnWidth(1, 120);
    m_variables->setUniformRowHeights(true);
    m_stack = new QListWidget(this);
    m_stack->setObjectName("CallStackList");
    m_stack->setAccessibleName(platform::toQt("呼び出し履歴"_sj));
    m_stack->setToolTip(platform::toQt(
        "いま止まっているメソッドが一番上です。選ぶとその行と変数を表示します。"_sj));
    addWidget(titled("変数"_sj, m_variables, this));
    addWidget(titled("呼び出し履歴"_sj, m_stack, this));
    // The variables take three parts of the height for every one part of the stack.
    setStretchFactor(0, 3);
    setStretchFactor(1, 1);

    connect(m_variables, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->data(0, kAskedRole).toBool())
            return;
        item->setData(0, kAskedRole, true);
        Q_EMIT childrenWanted(item->data(0, kIdRole).toString().toStdString());
    });
    // A row is matched to m_frames by position, and the frame's own index is what gets emitted.
    // The -1 that an emptied list reports is out of range and is ignored.
    connect(m_stack, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < int(m_frames.size()) && m_frames[std::size_t(row)].index != m_frame)
            Q_EMIT frameChosen(m_frames[std::size_t(row)].index);
    });
}

QStringList TDebugPanes::Columns(const DebugVariable &variable)
{
    return {utf8(variable.name), utf8(variable.value), utf8(variable.type)};
}

QTreeWidgetItem *TDebugPanes::makeItem(const DebugVariable &variable)
{
    auto *item = new QTreeWidgetItem(Columns(variable));
    // The tool tips repeat each column's full text, so a value cut off by the column's width can
    // still be read.
    for (int column = 0; column < 3; ++column)
        item->setToolTip(column, item->text(column));
    // The name and value columns turn bold red, the type column keeps its normal look, and the
    // value's tool tip gets a note added.
    if (variable.changed) {
        QFont bold = m_variables->font();
        bold.setBold(true);
        for (int column = 0; column < 2; ++column) {
            item->setFont(column, bold);
            item->setForeground(column, kChanged);
        }
        item->setToolTip(1,
                         item->text(1) + platform::toQt("  (前に止まったときから変わりました)"_sj));
    }
    // Only a value with an id can be opened. The indicator is shown before any children exist,
    // because they arrive later from the debugger.
    if (!variable.id.empty()) {
        item->setData(0, kIdRole, QString::fromStdString(variable.id));
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

void TDebugPanes::showStop(const DebugStop &stop)
{
    m_frames = stop.frames;
    m_frame = -1;
    {
        // Without the blocker, clear and setCurrentRow(0) would emit currentRowChanged, and the
        // handler would ask for a frame while m_frame is still -1.
        const QSignalBlocker blocker(m_stack);
        m_stack->clear();
        for (const DebugFrame &frame : m_frames) {
            // When the path has no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole
            // path is kept.
            m_stack->addItem(utf8(frame.className + "." + frame.method + "  ("
                                  + frame.path.substr(frame.path.rfind('/') + 1) + ":"
                                  + std::to_string(frame.line) + ")"));
        }
        m_stack->setCurrentRow(m_frames.empty() ? -1 : 0);
    }
    // The top frame's variables come with the stop itself. With no frames, frame 0 is recorded.
    showVariables(m_frames.empty() ? 0 : m_frames.front().index, stop.variables);
}

void TDebugPanes::showVariables(int frame, const std::vector<DebugVariable> &variables)
{
    m_frame = frame;
    m_variables->clear();
    for (const DebugVariable &variable : variables)
        m_variables->addTopLevelItem(makeItem(variable));
}

void TDebugPanes::showChildren(const std::string &id, const std::vector<DebugVariable> &children)
{
    const QString key = QString::fromStdString(id);
    // The item that asked: the first with that id whose insides are not yet shown.
    QTreeWidgetItemIterator it(m_variables);
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (item->data(0, kIdRole).toString() != key || item->childCount() > 0
            || !item->data(0, kAskedRole).toBool())
            continue;
        for (const DebugVariable &child : children)
            item->addChild(makeItem(child));
        // An empty answer takes the indicator away, so the value no longer looks as if it can be
        // opened.
        if (children.empty())
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Only one item is filled. Another asked item with the same id waits for its own answer.
        return;
    }
}

void TDebugPanes::clear()
{
    m_frames.clear();
    m_frame = -1;
    m_variables->clear();
    const QSignalBlocker blocker(m_stack);
    m_stack->clear();
}

} // namespace toolchain
