/*
 * A widget pane that drives an Interactions client: a read-only transcript sits above a prompt
 * label and a growing input box. Key presses in the input are intercepted by eventFilter. Enter
 * goes to ReturnPressed, which echoes the lines and either keeps a plainly unfinished input in
 * m_pending or evaluates it. Answered adds the input to the history and appends the formatted
 * answer lines. m_busy mirrors an evaluation in flight and drives the placeholder, the prompt and
 * the busy callback. The helper starts one second after the pane is shown or at the first
 * evaluation, and Compiled resets its state with the new class path.
 */
#include "toolchain/InteractionsPane.h"

#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Process.h"
#include "toolchain/Explanations.h"
#include "toolchain/ToolchainHost.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace toolchain {

namespace {

// The most lines the transcript keeps; the oldest go first.
constexpr int kKeptLines = 20000;
// The input grows with its lines up to this many, then scrolls.
constexpr int kInputLines = 6;

QColor lineColour(InteractionLine::Kind kind)
{
    // Note falls out of the switch to the green returned after it.
    switch (kind) {
    case InteractionLine::Kind::Input:
        return QColor(0x80, 0xE0, 0xFF);
    case InteractionLine::Kind::Value:
        return QColor(Qt::white);
    case InteractionLine::Kind::Output:
        return QColor(0xD8, 0xD8, 0xD8);
    case InteractionLine::Kind::ErrorOutput:
    case InteractionLine::Kind::Error:
        return QColor(0xFF, 0x90, 0x90);
    case InteractionLine::Kind::Explanation:
        return QColor(0xFF, 0xFF, 0xB0);
    case InteractionLine::Kind::Note:
        break;
    }
    return QColor(0xA8, 0xFF, 0xA8);
}

QString readyText()
{
    return QStringLiteral("Java の式や文、宣言を入力して Enter (例: 1 + 1)");
}

QString busyText()
{
    return QStringLiteral("実行中です。Esc か Ctrl+F2 で止めます");
}

} // namespace

InteractionsPane::InteractionsPane(ToolchainHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_interactions(std::make_unique<Interactions>())
{
    setObjectName("InteractionsPane");
    setAccessibleName(QStringLiteral("対話ペイン"));
    const QFont font = platform::fonts::makeFont(platform::fonts::kGothic, -12);
    const QString colours = QStringLiteral("background: black; color: white;");

    m_transcript = new QPlainTextEdit(this);
    m_transcript->setObjectName("InteractionsTranscript");
    m_transcript->setAccessibleName(QStringLiteral("対話の記録"));
    m_transcript->setReadOnly(true);
    m_transcript->setUndoRedoEnabled(false);
    // Once kKeptLines blocks are reached, the text edit itself drops the oldest ones.
    m_transcript->setMaximumBlockCount(kKeptLines);
    // With click focus only, Tab moves past the transcript and never stops on it.
    m_transcript->setFocusPolicy(Qt::ClickFocus);
    m_transcript->setFont(font);
    m_transcript->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(colours));
    m_transcript->setMinimumHeight(12);

    m_prompt = new QLabel(InteractionPrompt(), this);
    m_prompt->setObjectName("InteractionsPrompt");
    m_prompt->setFont(font);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setStyleSheet(
        QStringLiteral("QLabel { %1 color: #80E0FF; padding: 3px 0px 0px 2px; }").arg(colours));

    m_input = new QPlainTextEdit(this);
    m_input->setObjectName("InteractionsInput");
    m_input->setAccessibleName(QStringLiteral("Java の入力"));
    m_input->setFont(font);
    m_input->setTabChangesFocus(false);
    m_input->setFrameShape(QFrame::NoFrame);
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(colours));
    m_input->setPlaceholderText(readyText());
    m_input->installEventFilter(this);
    connect(m_input->document(), &QTextDocument::contentsChanged, this, [this] { FitInput(); });

    auto *line = new QWidget(this);
    line->setObjectName("InteractionsInputLine");
    line->setStyleSheet(QStringLiteral("QWidget#InteractionsInputLine { %1 border-top: 1px solid "
                                       "#606060; }")
                            .arg(colours));
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 1, 0, 0);
    lineLayout->setSpacing(0);
    lineLayout->addWidget(m_prompt);
    lineLayout->addWidget(m_input, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_transcript, 1);
    layout->addWidget(line);
    // Focusing the pane puts the cursor in the input.
    setFocusProxy(m_input);
    ShowPrompt();
    FitInput();
}

InteractionsPane::~InteractionsPane() = default;

void InteractionsPane::SetLanguage(CompilerLanguage language)
{
    m_language = language;
    m_interactions->SetJvmOptions(LanguageJvmOptions(language));
}

bool InteractionsPane::Busy() const
{
    return m_busy;
}

void InteractionsPane::SetBusy(bool busy)
{
    // Repeated calls with the same value change nothing and do not fire m_busyChanged again.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_input->setPlaceholderText(busy ? busyText() : readyText());
    // A placeholder that stays shown is not painted again by itself.
    m_input->viewport()->update();
    ShowPrompt();
    if (m_busyChanged)
        m_busyChanged();
}

void InteractionsPane::Stop()
{
    if (m_busy)
        m_interactions->Stop();
}

void InteractionsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once the window is up and drawn, so that the helper's start takes nothing from it.
    QTimer::singleShot(1000, this, [this] {
        if (isVisible() && !m_host.binDir().isEmpty())
            platform::guarded([&] { EnsureStarted(); });
    });
}

void InteractionsPane::EnsureStarted()
{
    const platform::FilePath binDir = m_host.binDir();
    // Calling again with the same JDK costs nothing. A change of JDK resets the state, which
    // throws away every declaration.
    if (binDir.isEmpty() || binDir == m_startedBinDir)
        return;
    const bool changed = !m_startedBinDir.isEmpty();
    m_startedBinDir = binDir;
    if (changed)
        Show({{InteractionLine::Kind::Note,
               QStringLiteral("JDK のフォルダーが変わったので、対話の状態を新しくしました。")}});
    // Only a failure of this reset is shown; its other events are not.
    m_interactions->Reset(binDir, m_classPath, [this](const InteractionAnswer &answer) {
        if (answer.failed())
            Show({{InteractionLine::Kind::Note, answer.failure}});
    });
}

void InteractionsPane::Compiled(const platform::FilePath &root)
{
    m_classPath = {root};
    // Before any start, only the class path is kept, and EnsureStarted passes it with the first
    // Reset.
    if (m_startedBinDir.isEmpty())
        return; // the helper's first state gets it
    Stop();
    // This takes the current JDK too, so a later EnsureStarted sees no change and does not reset
    // again.
    m_startedBinDir = m_host.binDir();
    m_interactions->Reset(m_startedBinDir, m_classPath, [this](const InteractionAnswer &answer) {
        Show(ResetLines(answer, &Explanations()));
    });
}

void InteractionsPane::ReturnPressed()
{
    // The typed text stays in the input until the running one is answered.
    if (m_busy)
        return; // the input that runs answers first
    const QString typed = m_input->toPlainText();
    if (m_pending.isEmpty() && typed.trimmed().isEmpty())
        return;
    const bool continuing = !m_pending.isEmpty();
    // For example, a pending "for (int i = 0; i < 2; i++) {" followed by typed "f(i); }" is joined
    // with a line break into one source.
    const QString source = continuing ? m_pending + u'\n' + typed : typed;
    // The lines just typed, after the prompts they had.
    std::vector<InteractionLine> echo = InputLines(typed);
    // The first echoed line gets the continuation prompt instead of the ordinary one, because it
    // continues an earlier input.
    if (continuing)
        echo.front().text = InteractionContinuationPrompt() + typed.section(u'\n', 0, 0);
    Show(echo);
    m_input->clear();
    // The test is made on the whole joined source, so a brace opened on an earlier line counts.
    if (InputPlainlyUnfinished(source)) {
        m_pending = source;
        ShowPrompt();
        return;
    }
    // An empty line ends an input JShell only takes for unfinished as it stands.
    Evaluate(continuing && typed.trimmed().isEmpty() ? source + u'\n' : source);
}

void InteractionsPane::Evaluate(const QString &source)
{
    // A continuation is dropped even when the JDK is missing, so the next Enter starts afresh.
    m_pending.clear();
    if (m_host.binDir().isEmpty()) {
        Show({{InteractionLine::Kind::Note,
               QStringLiteral("JDK のフォルダーが決まっていません。ツールメニューの環境設定で"
                              "選んでください。")}});
        ShowPrompt();
        return;
    }
    // EnsureStarted runs first, so a JDK change queues its reset before this input, and answers
    // come in order.
    EnsureStarted();
    SetBusy(true);
    // The source is captured because an incomplete answer must put it back into m_pending.
    m_interactions->Evaluate(source, [this, source](const InteractionAnswer &answer) {
        platform::guarded([&] { Answered(answer, source); });
    });
}

void InteractionsPane::Answered(const InteractionAnswer &answer, const QString &source)
{
    // The input box was already cleared, so the next Enter appends to this source. SetBusy(false)
    // below then shows the continuation prompt.
    if (answer.incomplete) {
        // JShell's own analysis says it goes on.
        m_pending = source;
    } else {
        // Only complete inputs enter the history, so a recall gives the whole multi-line input.
        m_history.Add(source);
        Show(AnswerLines(answer,
                         source,
                         &Explanations(),
                         platform::process::RunLimits{}.outputBytes));
    }
    SetBusy(false);
}

void InteractionsPane::Show(const std::vector<InteractionLine> &lines)
{
    QTextCursor cursor(m_transcript->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const InteractionLine &line : lines) {
        // A block is added only after existing text, so the transcript does not begin with an
        // empty line.
        if (!m_transcript->document()->isEmpty())
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(lineColour(line.kind));
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    // Each addition scrolls to the newest line.
    m_transcript->verticalScrollBar()->setValue(m_transcript->verticalScrollBar()->maximum());
}

void InteractionsPane::ShowPrompt()
{
    m_prompt->setText(m_pending.isEmpty() ? InteractionPrompt() : InteractionContinuationPrompt());
}

void InteractionsPane::FitInput()
{
    const int lines = std::clamp(m_input->document()->blockCount(), 1, kInputLines);
    // For example, 3 blocks with a line spacing of 15 and a margin of 4 give 3 × 15 + 8 + 2 = 55
    // pixels. Ten blocks are clamped to 6, and the input scrolls.
    const int height = lines * m_input->fontMetrics().lineSpacing()
                       + 2 * int(m_input->document()->documentMargin()) + 2;
    m_input->setFixedHeight(height);
}

bool InteractionsPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QTextCursor cursor = m_input->textCursor();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter adds a line without evaluating.
        if (key->modifiers() & Qt::ShiftModifier) {
            m_input->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        platform::guarded([&] { ReturnPressed(); });
        return true;
    case Qt::Key_Escape:
        // Escape stops a running input; otherwise it cancels a continuation, and otherwise it
        // clears the box.
        if (m_busy) {
            Stop();
        } else if (!m_pending.isEmpty()) {
            m_pending.clear();
            m_input->clear();
            Show({{InteractionLine::Kind::Note, QStringLiteral("続きの入力を取り消しました。")}});
            ShowPrompt();
        } else {
            m_input->clear();
        }
        return true;
    case Qt::Key_Up:
        // History is recalled only from the first line and with no modifier but keypad. Elsewhere,
        // Up moves the cursor as usual.
        if (key->modifiers() & ~Qt::KeypadModifier || cursor.block().previous().isValid())
            break;
        // When nothing is earlier the text stays as it is, but the key is still consumed.
        if (const auto earlier = m_history.Up(m_input->toPlainText())) {
            m_input->setPlainText(*earlier);
            m_input->moveCursor(QTextCursor::End);
        }
        return true;
    case Qt::Key_Down:
        if (key->modifiers() & ~Qt::KeypadModifier || cursor.block().next().isValid())
            break;
        if (const auto later = m_history.Down()) {
            m_input->setPlainText(*later);
            m_input->moveCursor(QTextCursor::End);
        }
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toolchain
