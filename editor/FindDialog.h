#pragma once

#include <QDialog>

#include <string>

// The modeless Find and Replace windows; they keep their texts and options between openings.
class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Find, Replace };
    enum class Action { FindNext, Replace, ReplaceAll };

    TFindDialog(Kind kind, QWidget *parent = nullptr);

    Kind kind() const;
    std::string findText() const;    // CP932, at most 255 bytes
    std::string replaceText() const; // CP932, at most 255 bytes
    bool matchCase() const;
    void setMatchCase(bool on);
    bool wholeWord() const;
    bool down() const; // the Replace window always searches down
    Action action() const; // the request being reported

Q_SIGNALS:
    void findRequested();
    void replaceRequested(); // Replace or Replace All: see action()
};
