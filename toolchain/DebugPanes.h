#pragma once

#include "toolchain/Debugger.h"

#include <QSplitter>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace toolchain {

// The debugger's panes beside the editor: the variables of the chosen method (locals and this's
// fields, a value with something inside opened one level at a time) over the call stack (main at
// the bottom, the method the program stands in at the top). A value changed since the last stop
// is in bold red, as the pane's tool tip says.
class TDebugPanes : public QSplitter
{
    Q_OBJECT

public:
    explicit TDebugPanes(QWidget *parent = nullptr);

    // The stack of a stop, the innermost method chosen, and that method's variables.
    void showStop(const DebugStop &stop);
    // The variables of the frame at `frame` (its index in the stack), replacing those shown.
    void showVariables(int frame, const std::vector<DebugVariable> &variables);
    // What is inside the value with `id`, under its item.
    void showChildren(const std::string &id, const std::vector<DebugVariable> &children);
    // Nothing shown: no program stands.
    void clear();
    // The frame whose variables are shown; -1 when none.
    int shownFrame() const { return m_frame; }

    QTreeWidget *variables() const { return m_variables; }
    QListWidget *stack() const { return m_stack; }

    // The text an item shows for a variable: its name, its value, its type (UTF-8 in, Qt out).
    static QStringList Columns(const DebugVariable &variable);

Q_SIGNALS:
    // The user chose another method of the stack.
    void frameChosen(int frame);
    // The user opened a value whose insides are not yet there.
    void childrenWanted(const std::string &id);

private:
    QTreeWidgetItem *makeItem(const DebugVariable &variable);

    QTreeWidget *m_variables = nullptr;
    QListWidget *m_stack = nullptr;
    std::vector<DebugFrame> m_frames;
    int m_frame = -1;
};

} // namespace toolchain
