/*
 * Builds either the Find or the Replace window from one constructor, with Kind deciding which
 * controls exist: only Replace gets the replacement field and the Replace and Replace All buttons,
 * and only Find gets the direction radio buttons. The accessors of those controls check their
 * pointers for null, so one class serves both kinds. Both text fields are held to MaxTextBytes
 * bytes after every change. Every button press goes through request, which records the action and
 * then emits findRequested or replaceRequested; the receiver reads action() and the options from
 * the dialog while it handles the signal.
 */
#include "editor/FindDialog.h"

#include "platform/Cp932.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// Keeps a text within the window's 255-byte buffer, cutting only between characters.
void limitToBytes(QLineEdit *edit)
{
    const QString text = edit->text();
    // Measured in the bytes fromQt gives, not in characters: 128 characters of two bytes each make
    // 256 bytes, which is over the limit even though the length is under 255.
    if (static_cast<int>(platform::fromQt(text).size()) <= TFindDialog::MaxTextBytes)
        return;
    qsizetype end = 0;
    std::size_t bytes = 0;
    // Walks whole characters, taking a surrogate pair as one, and adds each one's converted size
    // until the next would pass the limit; with 254 bytes already taken, a two-byte character
    // stops the cut at 254.
    while (end < text.size()) {
        const qsizetype width = text.at(end).isHighSurrogate() && end + 1 < text.size()
                                        && text.at(end + 1).isLowSurrogate()
                                    ? 2
                                    : 1;
        const std::size_t size = platform::fromQt(QStringView(text).mid(end, width)).size();
        if (bytes + size > static_cast<std::size_t>(TFindDialog::MaxTextBytes))
            break;
        bytes += size;
        end += width;
    }
    // setText moves the cursor to the end, so the old position is put back, kept inside the
    // shortened text. The textChanged that setText raises runs this function again, which returns
    // at once because the text now fits.
    const int cursor = edit->cursorPosition();
    edit->setText(text.left(end));
    edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(end)));
}

QLineEdit *makeTextEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // This caps characters at 255 as a first bound; the byte check in limitToBytes is the tighter
    // one for double-byte text.
    edit->setMaxLength(TFindDialog::MaxTextBytes);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { limitToBytes(edit); });
    return edit;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    // With auto-default off, a focused button does not take Enter, so Enter keeps pressing Find
    // Next, the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFindDialog::TFindDialog(Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    // Modeless, so the user can keep editing while the window stays open.
    setModal(false);
    setWindowTitle(QString::fromUtf8(kind == Kind::Find ? "検索" : "置換"));

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QString::fromUtf8("検索する文字列(&N):"), this);
    m_findEdit = makeTextEdit(this, "FindEdit");
    findLabel->setBuddy(m_findEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findEdit, 0, 1);
    if (kind == Kind::Replace) {
        auto *replaceLabel = new QLabel(QString::fromUtf8("置換後の文字列(&P):"), this);
        m_replaceEdit = makeTextEdit(this, "ReplaceEdit");
        replaceLabel->setBuddy(m_replaceEdit);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replaceEdit, 1, 1);
    }

    m_wholeWord = new QCheckBox(QString::fromUtf8("単語単位で探す(&W)"), this);
    m_wholeWord->setObjectName("WholeWordCheck");
    m_matchCase = new QCheckBox(QString::fromUtf8("大文字と小文字を区別する(&C)"), this);
    m_matchCase->setObjectName("MatchCaseCheck");
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);

    auto *options = new QHBoxLayout;
    options->addLayout(checks);
    if (kind == Kind::Find) {
        auto *direction = new QGroupBox(QString::fromUtf8("方向"), this);
        m_up = new QRadioButton(QString::fromUtf8("上へ(&U)"), direction);
        m_up->setObjectName("UpRadio");
        m_down = new QRadioButton(QString::fromUtf8("下へ(&D)"), direction);
        m_down->setObjectName("DownRadio");
        // Down is the starting direction, and down() reads this button.
        m_down->setChecked(true);
        auto *directionLayout = new QHBoxLayout(direction);
        directionLayout->addWidget(m_up);
        directionLayout->addWidget(m_down);
        options->addWidget(direction);
    }

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    m_findNext = makeButton(this, "FindNextButton", "次を検索(&F)");
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    // Presses go through request, which also refuses an empty find text.
    connect(m_findNext, &QPushButton::clicked, this, [this] { request(Action::FindNext); });
    if (kind == Kind::Replace) {
        m_replace = makeButton(this, "ReplaceButton", "置換して次に(&R)");
        m_replaceAll = makeButton(this, "ReplaceAllButton", "すべて置換(&A)");
        buttons->addWidget(m_replace);
        buttons->addWidget(m_replaceAll);
        connect(m_replace, &QPushButton::clicked, this, [this] { request(Action::Replace); });
        connect(m_replaceAll, &QPushButton::clicked, this, [this] { request(Action::ReplaceAll); });
    }
    auto *cancel = makeButton(this, "CancelButton", "キャンセル");
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Cancel only hides the window, so its texts and options are still there at the next opening.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_findEdit, &QLineEdit::textChanged, this, &TFindDialog::updateButtons);
    // Called once here so that the request buttons start disabled while the find text is empty.
    updateButtons();
}

void TFindDialog::updateButtons()
{
    // Nothing to search for: the requests stay off, as in the system's windows.
    const bool any = !m_findEdit->text().isEmpty();
    m_findNext->setEnabled(any);
    if (m_replace) {
        m_replace->setEnabled(any);
        m_replaceAll->setEnabled(any);
    }
}

TFindDialog::Kind TFindDialog::kind() const
{
    return m_kind;
}

std::string TFindDialog::findText() const
{
    return platform::fromQt(m_findEdit->text());
}

std::string TFindDialog::replaceText() const
{
    // The Find window has no replacement field and gives an empty string.
    return m_replaceEdit ? platform::fromQt(m_replaceEdit->text()) : std::string();
}

bool TFindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

void TFindDialog::setMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}

bool TFindDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool TFindDialog::down() const
{
    // Without radio buttons, in the Replace window, the answer is always true.
    return !m_down || m_down->isChecked();
}

TFindDialog::Action TFindDialog::action() const
{
    return m_action;
}

void TFindDialog::setFindText(const std::string &text)
{
    m_findEdit->setText(platform::toQt(text));
}

void TFindDialog::setReplaceText(const std::string &text)
{
    if (m_replaceEdit)
        m_replaceEdit->setText(platform::toQt(text));
}

void TFindDialog::setWholeWord(bool on)
{
    m_wholeWord->setChecked(on);
}

void TFindDialog::setDown(bool on)
{
    // Does nothing in the Replace window. Both radio buttons share the group box, so checking one
    // unchecks the other.
    if (m_down)
        (on ? m_down : m_up)->setChecked(true);
}

void TFindDialog::request(Action action)
{
    // Checked again here because request is public and can be called while the buttons are
    // disabled; an empty text reports nothing and leaves m_action unchanged.
    if (m_findEdit->text().isEmpty())
        return;
    // Set before the signal so that a directly connected receiver reads the new action.
    m_action = action;
    if (action == Action::FindNext)
        Q_EMIT findRequested();
    else
        Q_EMIT replaceRequested();
}

} // namespace editor
