#pragma once

#include <QObject>

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPoint;
class QWidget;

namespace toolchain {

// The message pane under the editor: the compiler's lines as its items, shown as javac wrote
// them, and a hint with the whole text of an item too long for the pane.
class MessagePane : public QObject
{
    Q_OBJECT

public:
    // `window`: the main window, whose font measures the items and whose left edge the hint
    // keeps to.
    MessagePane(QListWidget &list, QWidget &window);

    QListWidget &list() { return m_list; }
    // Empties the pane and forgets the item last given the hint.
    void clear();
    // The compiler's lines (the locale's bytes) as the pane's items.
    void fill(const std::vector<std::string> &lines);
    // The items' lines as javac wrote them.
    std::vector<std::string> lines() const;
    static std::string itemLine(const QListWidgetItem *item);

    // The pane's hint for the pointer at `position` (pane coordinates).
    void CompileListBoxMouseMove(const QPoint &position);
    int hintItem() const { return m_hintItem; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget &m_list;
    QWidget &m_window;
    int m_hintItem = -1; // the item whose text is in the hint; none before the first
};

} // namespace toolchain
