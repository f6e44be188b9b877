#pragma once

#include <QTabBar>

namespace platform {

// A tab strip with the events of a Windows tab control: `changing` comes before a user's click
// moves the selection (so that the page shown can be stored first), `currentChanged` after it.
// A tab selected from program code raises neither while signals are blocked, and the mouse
// wheel never switches tabs (it would switch without the `changing` event).
class TabControl : public QTabBar
{
    Q_OBJECT

public:
    explicit TabControl(QWidget *parent = nullptr);

Q_SIGNALS:
    void changing();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace platform
