#include "toolchain/MessagePane.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "toolchain/CompilerMessages.h"
#include "toolchain/Explanations.h"
#include "toolchain/RunMessages.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace toolchain {

namespace {

// What an item of a run carries; the compiler's lines carry nothing and are read from their text.
enum Role { RunRole = Qt::UserRole, FileRole, LineRole, HeadRole, ExplainRole, SampleRole };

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
    m_tableWait.setSingleShot(true);
    m_tableWait.setInterval(50);
    connect(&m_tableWait, &QTimer::timeout, this, [this] { showExplanation(); });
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

void MessagePane::clear()
{
    m_list.clear();
    m_list.setToolTip(QString());
    m_hintItem = -1;
    showExplanation();
}

void MessagePane::fill(const std::vector<std::string> &lines)
{
    QStringList items;
    items.reserve(qsizetype(lines.size()));
    for (const std::string &line : lines)
        items << platform::cp932::decodeLocal(line);
    m_list.addItems(items);
}

void MessagePane::append(const std::vector<PaneMessage> &messages)
{
    QStringList texts;
    texts.reserve(qsizetype(messages.size()));
    for (const PaneMessage &m : messages)
        texts << platform::cp932::decodeLocal(m.text);
    const int first = m_list.count();
    m_list.addItems(texts);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const PaneMessage &m = messages[i];
        QListWidgetItem *item = m_list.item(first + int(i));
        item->setData(RunRole, true);
        if (m.hasPosition()) {
            item->setData(FileRole, QByteArray::fromStdString(m.file.native()));
            item->setData(LineRole, m.line);
        }
        if (m.head)
            item->setData(HeadRole, true);
        if (m.sample >= 0)
            item->setData(SampleRole, m.sample);
        if (!m.explainText.empty())
            item->setData(ExplainRole, platform::cp932::decodeLocal(m.explainText));
    }
}

bool MessagePane::storedPosition(const QListWidgetItem *item, platform::FilePath &file, int &line)
{
    if (!item || !item->data(RunRole).toBool())
        return false;
    file = platform::FilePath::fromNative(item->data(FileRole).toByteArray().toStdString());
    line = item->data(LineRole).isValid() ? item->data(LineRole).toInt() : -1;
    return true;
}

int MessagePane::storedSample(const QListWidgetItem *item)
{
    return item && item->data(SampleRole).isValid() ? item->data(SampleRole).toInt() : -1;
}

int MessagePane::firstRunPosition(int from) const
{
    for (int row = std::max(0, from); row < m_list.count(); ++row) {
        const QListWidgetItem *item = m_list.item(row);
        if (item->data(RunRole).toBool() && item->data(LineRole).isValid())
            return row;
    }
    return -1;
}

int MessagePane::headRow(int row) const
{
    for (int r = std::min(row, m_list.count() - 1); r >= 0; --r) {
        const QListWidgetItem *item = m_list.item(r);
        if (item->data(RunRole).toBool()) {
            if (item->data(HeadRole).toBool())
                return r;
        } else if (IsCompilerMessageHead(item->text())) {
            return r;
        }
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
    const QListWidgetItem *item = m_list.item(head);
    QString text;
    if (!item->data(RunRole).toBool()) {
        // The message with its details, which end where the compiler's lines do.
        QStringList lines;
        for (int r = head; r < m_list.count() && !m_list.item(r)->data(RunRole).toBool(); ++r)
            lines << m_list.item(r)->text();
        text = CompilerMessageText(lines, 0);
    } else if (item->data(ExplainRole).isValid())
        text = item->data(ExplainRole).toString();
    else
        text = item->text();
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
