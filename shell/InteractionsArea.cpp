/*
 * Puts the message pane and the interactions pane side by side in a horizontal splitter that takes
 * the message pane's place in the outer splitter, and keeps that splitter visible only while at
 * least one of the two is shown. setShown shows or hides the interactions pane, and an event
 * filter on the message pane catches when others show or hide it.
 */
#include "shell/InteractionsArea.h"

#include "toolchain/InteractionsPane.h"

#include <QEvent>
#include <QSplitter>

namespace shell {

namespace {

// The height the area gets when the interactions pane comes into an area lower than it.
constexpr int kPaneHeight = 140;

} // namespace

InteractionsArea::InteractionsArea(QSplitter &outer,
                                   QWidget &messages,
                                   toolchain::InteractionsPane &pane)
    : QObject(&outer)
    , m_outer(outer)
    , m_messages(messages)
    , m_pane(pane)
{
    const int index = outer.indexOf(&messages);
    // Read before the message pane is moved into the new splitter and set again after, so moving
    // it leaves it shown or hidden as before.
    const bool messagesShown = !messages.isHidden();
    m_bottom = new QSplitter(Qt::Horizontal);
    m_bottom->setObjectName("BottomSplitter");
    m_bottom->setHandleWidth(outer.handleWidth());
    m_bottom->setOpaqueResize(true);
    m_bottom->setChildrenCollapsible(false);
    m_bottom->setMinimumHeight(messages.minimumHeight());
    outer.insertWidget(index, m_bottom);
    m_bottom->addWidget(&messages);
    m_bottom->addWidget(&pane);
    messages.setVisible(messagesShown);
    pane.hide();
    m_bottom->setStretchFactor(0, 1);
    m_bottom->setStretchFactor(1, 1);
    // The area follows whoever shows or hides the message pane.
    messages.installEventFilter(this);
    UpdateArea();
}

void InteractionsArea::setShown(bool shown)
{
    if (shown == !m_pane.isHidden())
        return;
    m_pane.setVisible(shown);
    UpdateArea();
    if (!shown)
        return;
    const int index = m_outer.indexOf(m_bottom);
    QList<int> sizes = m_outer.sizes();
    if (sizes.value(index) < kPaneHeight && sizes.value(0) > kPaneHeight) {
        // The missing height is taken from the first part: with sizes {500, 80} and the area
        // second, they become {440, 140}.
        sizes[0] -= kPaneHeight - sizes[index];
        sizes[index] = kPaneHeight;
        m_outer.setSizes(sizes);
    }
    if (!m_widthsSet && m_bottom->width() > 0) {
        // Half and half the first time; then where the user left the handle.
        m_widthsSet = true;
        m_bottom->setSizes({m_bottom->width() / 2, m_bottom->width() / 2});
    }
}

bool InteractionsArea::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends these to the message pane when it is itself shown or hidden, so the area follows;
    // the event is passed on unchanged.
    if (watched == &m_messages
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        UpdateArea();
    return QObject::eventFilter(watched, event);
}

void InteractionsArea::UpdateArea()
{
    m_bottom->setVisible(!m_messages.isHidden() || !m_pane.isHidden());
}

} // namespace shell
