#include "toolchain/MessagePane.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace toolchain {

MessagePane::MessagePane(QListWidget &list, QWidget &window)
    : m_list(list)
    , m_window(window)
{
    m_list.viewport()->installEventFilter(this);
}

void MessagePane::clear()
{
    m_list.clear();
    m_list.setToolTip(QString());
    m_hintItem = -1;
}

void MessagePane::fill(const std::vector<std::string> &lines)
{
    QStringList items;
    items.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        items << platform::cp932::decodeLocal(line);
    m_list.addItems(items);
}

std::string MessagePane::itemLine(const QListWidgetItem *item)
{
    // An item shows its line losslessly, so its bytes, and a file name in them, come back.
    return platform::cp932::encodeLocal(item->text());
}

std::vector<std::string> MessagePane::lines() const
{
    std::vector<std::string> result;
    result.reserve(std::size_t(m_list.count()));
    for (int i = 0; i < m_list.count(); ++i)
        result.push_back(itemLine(m_list.item(i)));
    return result;
}

void MessagePane::CompileListBoxMouseMove(const QPoint &position)
{
    if (m_list.count() == 0)
        return;
    const int fullHeight = QFontMetrics(m_window.font()).height() * m_list.count() + 4;
    const QListWidgetItem *item = m_list.itemAt(position);
    if (!item) {
        QToolTip::hideText();
        return;
    }
    const QString text = item->text();
    // The hint window's own frame and margins come on top of the text.
    const int needed = std::min(QFontMetrics(QToolTip::font()).horizontalAdvance(text) + 6, 1000);
    const int usable = m_list.width() - (m_list.height() < fullHeight ? 16 : 0);
    if (usable >= needed) {
        QToolTip::hideText();
        return;
    }
    const int row = m_list.row(item);
    if (row == m_hintItem)
        return;
    m_hintItem = row;
    QToolTip::hideText();
    m_list.setToolTip(text);
}

bool MessagePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list.viewport())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        platform::guarded([&] { CompileListBoxMouseMove(mouse->position().toPoint()); });
    } else if (event->type() == QEvent::ToolTip) {
        // The pane's hint goes to the window's left edge + 5, 27 pixels higher; only an item too
        // long for the pane, the one last given the hint, shows it.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QListWidgetItem *item = m_list.itemAt(help->pos());
        const QString hint = m_list.toolTip();
        if (hint.isEmpty() || !item || m_list.row(item) != m_hintItem) {
            QToolTip::hideText();
        } else {
            // QToolTip puts its text 2 pixels right of and 16 below the point it is given.
            const QPoint at(m_window.frameGeometry().left() + 5 - 2, help->globalPos().y() - 27);
            QToolTip::showText(at, hint, &m_list);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolchain
