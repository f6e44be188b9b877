#pragma once

#include <QObject>

class QSplitter;
class QWidget;

namespace toolchain {
class InteractionsPane;
}

namespace shell {

// The bottom area of the window: the message pane and, to its right in a splitter of their own,
// the interactions pane. The area is shown while either is; each is shown and hidden by its own
// command (a compile shows the message pane, the View menu's item the interactions pane).
class InteractionsArea : public QObject
{
public:
    // Puts a horizontal splitter where `messages` is in `outer` and moves `messages` into it,
    // with `pane` to its right, hidden.
    InteractionsArea(QSplitter &outer, QWidget &messages, toolchain::InteractionsPane &pane);

    // Shows or hides the interactions pane; shown into an area that was too low for it, the area
    // grows to a few lines of it.
    void setShown(bool shown);
    QSplitter &splitter() { return *m_bottom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateArea();

    QSplitter &m_outer;
    QWidget &m_messages;
    toolchain::InteractionsPane &m_pane;
    QSplitter *m_bottom = nullptr;
    bool m_widthsSet = false;
};

} // namespace shell
