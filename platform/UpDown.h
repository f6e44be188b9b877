#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

// An up-down pair of arrow buttons driving a separate line edit beside it (where a QSpinBox
// holds its own edit): a position within [min, max] shown in that buddy edit, moved by the two
// arrows without wrap-around.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    enum class Button { Up, Down };

    explicit TUpDown(QWidget *parent = nullptr);

    void setRange(int min, int max);
    int min() const { return m_min; }
    int max() const { return m_max; }
    int position() const { return m_position; }
    // A position outside the range is clamped to the nearest bound.
    void setPosition(int position);
    void setBuddy(QLineEdit *buddy);

    // Presses an arrow as the user would.
    void click(Button button);

Q_SIGNALS:
    // An arrow was clicked; the position has already moved.
    void clicked(platform::TUpDown::Button button);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    QLineEdit *m_buddy = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

} // namespace platform
