#pragma once

#include "toolchain/Message.h"

#include <QObject>
#include <QTimer>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPoint;
class QSplitter;
class QWidget;

namespace toolchain {

class ExplanationLoader;

// The message pane under the editor: one item for each message value, shown as its text (the
// compiler's lines as javac wrote them, then what a run's program reported); a hint with the
// whole text of an item too long for the pane; and under it the explanation of the message the
// selected item belongs to. The explanation is shown and hidden with the pane.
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
    // The splitter the pane and its explanation are under the editor in; none: the pane is shown
    // as it is.
    void setSplitter(QSplitter *splitter) { m_splitter = splitter; }
    // Shows the pane at its height after a compile or a run, with its explanation under it.
    void showPane();
    // Empties the pane and forgets the item last given the hint.
    void clear();
    // The compiler's lines (the locale's bytes) as the pane's messages.
    void fill(const std::vector<std::string> &lines);
    // Messages after those there are.
    void append(const std::vector<Message> &messages);
    // The message of the item at `row`; null when there is none.
    const Message *message(int row) const;
    // The message of the current item while it is selected; null otherwise.
    const Message *chosen() const;
    // The item at `row` shows `text` (the locale's bytes) from now on.
    void setText(int row, const std::string &text);
    // Index of the first message that leads to a line, from `from` on; -1 when none.
    int firstLeading(int from) const;
    // Index of the first message of `kind` that leads to a line; -1 when none.
    int firstLeading(Message::Kind kind) const;

    // The explanation for the item at `row`, waiting for the table; empty when its message has
    // none.
    QString explanation(int row) const;
    // The height the explanation needs: two lines of its text.
    int explanationHeight() const;
    // The pane's hint for the pointer at `position` (pane coordinates).
    void CompileListBoxMouseMove(const QPoint &position);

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
    QSplitter *m_splitter = nullptr;
    std::vector<Message> m_messages; // one for each item, in the items' order
    const ExplanationLoader &m_explanations;
    QTimer m_tableWait;  // asks again for an explanation the table was not read for yet
    int m_hintItem = -1; // the item whose text is in the hint; none before the first
};

} // namespace toolchain
