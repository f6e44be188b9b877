#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editor {

// The modeless Find and Replace windows; they keep their texts and options between openings.
class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Find, Replace };
    enum class Action { FindNext, Replace, ReplaceAll };

    // Longest find or replacement text, in CP932 bytes.
    static constexpr int MaxTextBytes = 255;

    TFindDialog(Kind kind, QWidget *parent = nullptr);

    Kind kind() const;
    std::string findText() const;    // CP932, at most 255 bytes
    std::string replaceText() const; // CP932, at most 255 bytes
    bool matchCase() const;
    void setMatchCase(bool on);
    bool wholeWord() const;
    bool down() const;     // the Replace window always searches down
    Action action() const; // the request being reported

    // What the user would type or tick.
    void setFindText(const std::string &text);
    void setReplaceText(const std::string &text);
    void setWholeWord(bool on);
    void setDown(bool on);
    // Presses a button as the user would.
    void request(Action action);

Q_SIGNALS:
    void findRequested();
    void replaceRequested(); // Replace or Replace All: see action()

private:
    void updateButtons();

    Kind m_kind;
    Action m_action = Action::FindNext;
    QLineEdit *m_findEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
};

} // namespace editor
