#include "shell/StatusPanel.h"

#include <QEvent>

#include <algorithm>

namespace shell {

void StatusPanel::showText(const QString &text)
{
    if (text == this->text())
        return;
    const QSize before = sizeHint();
    // Held only at the size the status bar gave it for the text it has (a layout may be due).
    if (!m_held && sizePolicy().horizontalPolicy() == QSizePolicy::Fixed && isVisible()
        && width() == std::clamp(before.width(), minimumWidth(), maximumWidth()))
        hold();
    setText(text);
    if (m_held && sizeHint() != before)
        release();
}

void StatusPanel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        if (m_held)
            release();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void StatusPanel::hold()
{
    // A widget whose least and largest sizes are one has a new text without a new layout.
    m_minimum = minimumSize();
    m_maximum = maximumSize();
    m_held = true;
    setFixedSize(size());
}

void StatusPanel::release()
{
    m_held = false;
    setMinimumSize(m_minimum);
    setMaximumSize(m_maximum);
}

} // namespace shell
