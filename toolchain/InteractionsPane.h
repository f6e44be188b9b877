#pragma once

#include "platform/FilePath.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/Interactions.h"
#include "toolchain/InteractionsHistory.h"
#include "toolchain/InteractionsText.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace toolchain {

class ToolchainHost;

// The interactions pane beside the message pane: a transcript of what was typed and answered
// over an input where Return evaluates the Java typed (Interactions), Up and Down recall earlier
// inputs (at the first and last line of the input), an unfinished input goes on on the next line
// after a continuation prompt, and Escape stops the input that runs, or else drops an unfinished
// one. The helper is started when the pane is first shown, on the JDK of the window's JDK folder.
class InteractionsPane : public QWidget
{
    Q_OBJECT

public:
    InteractionsPane(ToolchainHost &host, QWidget *parent = nullptr);
    ~InteractionsPane() override;

    // The language javac's messages are in, from the next reset.
    void SetLanguage(CompilerLanguage language);
    // The main program compiled: a new state whose class path is `root` (the main class's
    // package root), said in the transcript; an input that runs is stopped first. Only
    // remembered while the helper has not started.
    void Compiled(const platform::FilePath &root);
    // Stops the input that runs, if one does.
    void Stop();
    // True while an input is evaluated.
    bool Busy() const;
    // Called whenever Busy() changes.
    void setBusyChanged(std::function<void()> changed) { m_busyChanged = std::move(changed); }

    QPlainTextEdit &input() { return *m_input; }
    QPlainTextEdit &transcript() { return *m_transcript; }
    QLabel &prompt() { return *m_prompt; }
    Interactions &interactions() { return *m_interactions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Starts the helper with a new state unless it runs for this JDK folder.
    void EnsureStarted();
    void Evaluate(const QString &source);
    void Answered(const InteractionAnswer &answer, const QString &source);
    void Show(const std::vector<InteractionLine> &lines);
    void SetBusy(bool busy);
    void ShowPrompt();
    void FitInput();
    // Return in the input.
    void ReturnPressed();

    ToolchainHost &m_host;
    std::unique_ptr<Interactions> m_interactions;
    InteractionsHistory m_history;
    CompilerLanguage m_language = CompilerLanguage::System;
    QPlainTextEdit *m_transcript = nullptr;
    QLabel *m_prompt = nullptr;
    QPlainTextEdit *m_input = nullptr;
    platform::FilePath m_startedBinDir; // the JDK folder of the state; empty before the first
    std::vector<platform::FilePath> m_classPath;
    QString m_pending; // the lines of an unfinished input typed so far
    bool m_busy = false;
    std::function<void()> m_busyChanged;
};

} // namespace toolchain
