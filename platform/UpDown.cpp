/*
 * Two stacked arrow buttons that step a clamped integer position by one and write it as decimal
 * text into an optional buddy line edit; every change goes through setPosition, which both clamps
 * and refreshes the buddy.
 */
#include "platform/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Holding an arrow down repeats its clicked signal, so the position keeps stepping.
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The arrows show no text: a screen reader reads these.
    m_up->setAccessibleName(QStringLiteral("増やす"));
    m_down->setAccessibleName(QStringLiteral("減らす"));
    connect(m_up, &QToolButton::clicked, this, [this] { click(Button::Up); });
    connect(m_down, &QToolButton::clicked, this, [this] { click(Button::Down); });
}

void TUpDown::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    // Re-clamps the current position to the new bounds: a position of 50 after setRange(0, 10)
    // becomes 10.
    setPosition(m_position);
}

void TUpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_min, m_max);
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

void TUpDown::setBuddy(QLineEdit *buddy)
{
    m_buddy = buddy;
    setPosition(m_position);
}

void TUpDown::click(Button button)
{
    // At a bound the step is clamped away, yet clicked is still emitted.
    setPosition(m_position + (button == Button::Up ? 1 : -1));
    Q_EMIT clicked(button);
}

} // namespace platform
