#pragma once

#include <QLabel>

namespace shell {

// A panel of the status bar. A label given a new text has the status bar laid out and painted
// anew, every panel of it, and the caret's place changes with each key. A panel of a fixed width
// keeps its size while a new text needs the same size as the one before, so that only it is
// painted again; a text that needs another size, or a new font or style, has the status bar lay
// it out as it would any label.
class StatusPanel : public QLabel
{
public:
    using QLabel::QLabel;

    void showText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void hold();
    void release();

    bool m_held = false;
    QSize m_minimum; // the sizes asked before the panel held its own
    QSize m_maximum;
};

} // namespace shell
