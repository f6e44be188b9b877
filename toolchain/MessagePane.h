#pragma once

#include "platform/FilePath.h"

#include <QObject>
#include <QTimer>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPoint;
class QWidget;

namespace toolchain {

class ExplanationLoader;
struct PaneMessage;

// The message pane under the editor: the compiler's lines as its items, shown as javac wrote
// them, then what a run's program reported; a hint with the whole text of an item too long for
// the pane; and under it the explanation of the message the selected item belongs to. The
// explanation is shown and hidden with the pane.
class MessagePane : public QObject
{
    Q_OBJECT

public:
    // `window`: the main window, whose font measures the items and whose left edge the hint
    // keeps to. `explanations`: where the explanations come from, Quorva's table when none; its
    // reading starts now, and until it ends the pane says so instead of waiting.
    MessagePane(QListWidget &list,
                QLabel &explanation,
                QWidget &window,
                const ExplanationLoader *explanations = nullptr);

    QListWidget &list() { return m_list; }
    QLabel &explanationLabel() { return m_explanation; }
    // Empties the pane and forgets the item last given the hint.
    void clear();
    // The compiler's lines (the locale's bytes) as the pane's items.
    void fill(const std::vector<std::string> &lines);
    // A run's messages after the items there are; each leads where it says.
    void append(const std::vector<PaneMessage> &messages);
    // The position an item of a run leads to; false for the compiler's lines, which name theirs.
    static bool storedPosition(const QListWidgetItem *item, platform::FilePath &file, int &line);
    // The sample an item opens; -1 when none.
    static int storedSample(const QListWidgetItem *item);
    // Index of the first item of a run that leads somewhere, from `from` on; -1 when none.
    int firstRunPosition(int from) const;

    // The explanation for the item at `row`, waiting for the table; empty when its message has
    // none.
    QString explanation(int row) const;
    // The height the explanation needs: two lines of its text.
    int explanationHeight() const;
    // The items' lines as javac wrote them.
    std::vector<std::string> lines() const;
    static std::string itemLine(const QListWidgetItem *item);

    // The pane's hint for the pointer at `position` (pane coordinates).
    void CompileListBoxMouseMove(const QPoint &position);
    int hintItem() const { return m_hintItem; }

Q_SIGNALS:
    // Return or Enter on the current item: the user chose it, as a double-click does.
    void itemChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showExplanation();
    // The row of the message the item at `row` belongs to; -1 when none.
    int headRow(int row) const;
    // What the table is matched against for the item at `row`; null when it belongs to no
    // message.
    QString messageText(int row) const;

    QListWidget &m_list;
    QLabel &m_explanation;
    QWidget &m_window;
    const ExplanationLoader &m_explanations;
    QTimer m_tableWait;  // asks again for an explanation the table was not read for yet
    int m_hintItem = -1; // the item whose text is in the hint; none before the first
};

} // namespace toolchain
