/*
 * Pairs a list widget with a vector holding one Message per item, in the same order, and a label
 * that explains the selected row. The explanation comes from the head message of that row's group,
 * matched against a table that may still be loading; while it loads, a 50 ms single-shot timer
 * retries. Event filters keep the label shown or hidden with the list and turn Return or Enter
 * into itemChosen. They also show an item's whole text as a hint, but only when the item is too
 * wide for the list.
 */
#include "toolchain/MessagePane.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Explanations.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolTip>

#include <algorithm>

namespace toolchain {

namespace {

QString placeholderText()
{
    return QStringLiteral("メッセージを選ぶと、ここにその説明が出ます。");
}

} // namespace

MessagePane::MessagePane(QListWidget &list,
                         QLabel &explanation,
                         QWidget &window,
                         const ExplanationLoader *explanations)
    : m_list(list)
    , m_explanation(explanation)
    , m_window(window)
    , m_explanations(explanations ? *explanations : ExplanationsLoader())
{
    // While the table is unread, showExplanation restarts this timer, so it runs again every 50 ms
    // until the table is loaded.
    m_tableWait.setSingleShot(true);
    m_tableWait.setInterval(50);
    connect(&m_tableWait, &QTimer::timeout, this, [this] { showExplanation(); });
    // Mouse moves and hint requests reach the viewport, while key presses and show or hide reach
    // the list; eventFilter tells them apart by the watched object.
    m_list.viewport()->installEventFilter(this);
    m_list.installEventFilter(this);
    m_explanation.setVisible(!m_list.isHidden());
    m_explanation.setWordWrap(true);
    m_explanation.setTextFormat(Qt::PlainText);
    m_explanation.setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(&m_list, &QListWidget::currentRowChanged, this, [this] { showExplanation(); });
    showExplanation();
}

void MessagePane::showPane()
{
    m_list.show();
    if (!m_splitter)
        return;
    // The first part gets what remains, the second 52 pixels and the third the explanation. A
    // 400-pixel splitter with 5-pixel handles and a 34-pixel explanation gives {304, 52, 34}, and
    // the first part never goes below 0.
    const int explanation = explanationHeight();
    const int total = m_splitter->height() - 2 * m_splitter->handleWidth();
    m_splitter->setSizes({std::max(0, total - 52 - explanation), 52, explanation});
}

void MessagePane::clear()
{
    m_list.clear();
    m_messages.clear();
    m_list.setToolTip(QString());
    // Forgetting the hinted row lets the next too-long item get its hint even if it sits at the
    // same row as before.
    m_hintItem = -1;
    showExplanation();
}

void MessagePane::fill(const std::vector<std::string> &lines)
{
    append(ReadCompilerMessages(lines));
}

void MessagePane::append(const std::vector<Message> &messages)
{
    QStringList texts;
    texts.reserve(qsizetype(messages.size()));
    for (const Message &m : messages)
        texts << platform::cp932::decodeLocal(m.text);
    // The values first: adding the items may select one, which is explained at once.
    m_messages.insert(m_messages.end(), messages.begin(), messages.end());
    m_list.addItems(texts);
}

const Message *MessagePane::message(int row) const
{
    // A row must exist both in the vector and in the list; the null result is what ends
    // firstLeading's loops.
    if (row < 0 || row >= int(m_messages.size()) || row >= m_list.count())
        return nullptr;
    return &m_messages[std::size_t(row)];
}

const Message *MessagePane::chosen() const
{
    const QListWidgetItem *item = m_list.currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return message(m_list.row(item));
}

void MessagePane::setText(int row, const std::string &text)
{
    if (!message(row))
        return;
    m_messages[std::size_t(row)].text = text;
    m_list.item(row)->setText(platform::cp932::decodeLocal(text));
}

int MessagePane::firstLeading(int from) const
{
    for (int row = std::max(0, from); message(row); ++row) {
        if (message(row)->hasPosition())
            return row;
    }
    return -1;
}

int MessagePane::firstLeading(Message::Kind kind) const
{
    for (int row = 0; message(row); ++row) {
        if (message(row)->kind == kind && message(row)->hasPosition())
            return row;
    }
    return -1;
}

int MessagePane::headRow(int row) const
{
    // Walks back from `row`, clamped to the last message, to the nearest head, so detail lines
    // borrow their head's text; rows above the first head give -1.
    for (int r = std::min(row, int(m_messages.size()) - 1); r >= 0; --r) {
        if (m_messages[std::size_t(r)].head)
            return r;
    }
    return -1;
}

QString MessagePane::explanation(int row) const
{
    const QString message = messageText(row);
    if (message.isNull())
        return {};
    const auto found = m_explanations.table().explain(message);
    return found ? found->text : QString();
}

QString MessagePane::messageText(int row) const
{
    const int head = headRow(row);
    if (head < 0)
        return {};
    const QString text = platform::cp932::decodeLocal(m_messages[std::size_t(head)].explainedBy());
    // An empty decode becomes a non-null empty string, so callers can tell a head with no text
    // from no head at all (null).
    return text.isNull() ? QStringLiteral("") : text;
}

int MessagePane::explanationHeight() const
{
    const QMargins margins = m_explanation.contentsMargins();
    return QFontMetrics(m_explanation.font()).lineSpacing() * 2 + margins.top() + margins.bottom()
           + 2 * m_explanation.margin() + 2;
}

void MessagePane::showExplanation()
{
    const int row = m_list.currentRow();
    QString text;
    // No current row gives the placeholder. A row with a head gets the table's match, or the
    // loading text while the table is unread. No match falls to the no-explanation text below.
    if (row < 0) {
        text = placeholderText();
    } else if (const QString message = messageText(row); !message.isNull()) {
        if (const ExplanationTable *table = m_explanations.loaded()) {
            if (const auto found = table->explain(message))
                text = found->text;
        } else {
            text = QStringLiteral("説明を読み込んでいます...");
            m_tableWait.start();
        }
    }
    if (text.isEmpty())
        text = QStringLiteral("このメッセージの説明はありません。");
    m_explanation.setText(text);
    m_explanation.setToolTip(text);
}

void MessagePane::CompileListBoxMouseMove(const QPoint &position)
{
    if (m_list.count() == 0)
        return;
    // An estimate of the height all items need: when the list is shorter, a vertical scroll bar is
    // taken to use 16 pixels of its width. For example, 10 items at 15 pixels need 154.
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
    // Staying on the same row keeps the hint already set instead of hiding and setting it again.
    if (row == m_hintItem)
        return;
    m_hintItem = row;
    QToolTip::hideText();
    m_list.setToolTip(text);
}

bool MessagePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_list) {
        // Whoever shows or hides the pane shows or hides its explanation.
        if (event->type() == QEvent::ShowToParent)
            m_explanation.show();
        else if (event->type() == QEvent::HideToParent)
            m_explanation.hide();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list.currentItem()) {
                Q_EMIT itemChosen();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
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
        // The hint is hidden when none is set, when the pointer is over no item, or when the item
        // is not the one last hinted, as with a short item under a stale tooltip.
        if (hint.isEmpty() || !item || m_list.row(item) != m_hintItem) {
            QToolTip::hideText();
        } else {
            // QToolTip puts its text 2 pixels right of and 16 below the point it is given.
            const QPoint at(m_window.frameGeometry().left() + 5 - 2, help->globalPos().y() - 27);
            QToolTip::showText(at, hint, &m_list);
        }
        // Both branches consume the event, so the list never shows its stored tooltip at the
        // default place.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolchain
