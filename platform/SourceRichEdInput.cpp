// The source editor's keyboard, clipboard and input method: keys as the edit control's events
// report them, menu shortcuts first, and only text CP932 can hold ever entering the text.
#include "platform/SourceRichEd.h"

#include "platform/Colors.h"
#include "platform/SourceRichEdPrivate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextCharFormat>

namespace platform {

namespace {

int virtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return 0;
    }
}

} // namespace

bool SourceRichEd::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        const bool handled = QPlainTextEdit::event(event);
        d->applyWrap(Private::longestLine(document()));
        d->placeMargin();
        return handled;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        d->swallow.reset();
        d->asked.reset();
        // A menu shortcut runs now; the key press that follows has been handled.
        if (onShortcut && onShortcut(key->keyCombination())) {
            d->swallow = key->keyCombination();
            event->accept();
            return true;
        }
        d->asked = key->keyCombination();
    }
    return QPlainTextEdit::event(event);
}

void SourceRichEd::keyPressEvent(QKeyEvent *event)
{
    const QKeyCombination combination = event->keyCombination();
    if (d->swallow) {
        const bool same = *d->swallow == combination;
        d->swallow.reset();
        if (same) {
            event->accept();
            return;
        }
    }
    const bool asked = d->asked == combination;
    d->asked.reset();
    if (!asked && onShortcut && onShortcut(combination)) {
        event->accept();
        return;
    }

    const int key = event->key();
    if (int code = virtualKey(key); code != 0 && onKeyDown) {
        onKeyDown(code);
        if (code == 0) {
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Insert && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setOverwriteMode(!overwriteMode());
        event->accept();
        return;
    }

    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint() && key != Qt::Key_Return
                           && key != Qt::Key_Enter;
    const QString text = printable ? cp932::sanitize(typed) : QString();
    char ch = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ch = 13;
    else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        ch = 9;
    else if (key == Qt::Key_Backspace)
        ch = 8;
    else if (printable)
        ch = fromQt(text).front();
    if (ch != 0 && onKeyPress) {
        const char typedChar = ch;
        onKeyPress(ch);
        if (ch == 0) {
            event->accept();
            return;
        }
        if (ch != typedChar && ch != 8) {
            d->insertTyped(ch == 13 ? QString(QChar::ParagraphSeparator)
                                    : cp932::sanitize(toQt(std::string(1, ch))),
                           overwriteMode());
            event->accept();
            return;
        }
    }
    if (printable && (text != typed || d->index()->hasAlternates)) {
        d->insertTyped(text, overwriteMode());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SourceRichEd::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    d->insertTyped(cp932::sanitize(source->text()), false);
}

namespace {

// How far a clause's background must stand apart from the editor's to mark it.
constexpr double kClauseContrast = 1.5;

// The composition in the editor's own colours wherever the input method's would be hard to read
// on them: text not yet converted takes the editor's text colour, underlined; the clause being
// converted (the one the input method gives a background) is shown reversed, in the editor's
// background colour on its text colour, where its own would be hard to read or would not stand
// out from the editor's background. Colours the input method chose that read well stay, and
// so does the rest of its formats.
QList<QInputMethodEvent::Attribute> withCompositionColours(const QInputMethodEvent &event,
                                                           const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto readable = [](const QColor &a, const QColor &b) {
        return colors::contrastRatio(a, b) >= colors::kReadableContrast;
    };
    QList<QInputMethodEvent::Attribute> attributes = event.attributes();
    bool formatted = false;
    for (QInputMethodEvent::Attribute &attribute : attributes) {
        if (attribute.type != QInputMethodEvent::TextFormat)
            continue;
        QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush)) {
            const QColor background = format.background().color();
            const QColor foreground = format.hasProperty(QTextFormat::ForegroundBrush)
                                          ? format.foreground().color()
                                          : text;
            // A clause that does not stand out from the text around it is no mark either.
            if (!readable(foreground, background)
                || colors::contrastRatio(background, base) < kClauseContrast) {
                format.setBackground(text);
                format.setForeground(base);
            }
        } else {
            if (!format.hasProperty(QTextFormat::ForegroundBrush)
                || !readable(format.foreground().color(), base))
                format.setForeground(text);
            if (format.underlineStyle() == QTextCharFormat::NoUnderline)
                format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        }
        attribute.value = format;
        formatted = true;
    }
    if (!formatted && !event.preeditString().isEmpty()) {
        QTextCharFormat format;
        format.setForeground(text);
        format.setFontUnderline(true);
        attributes.append(
            {QInputMethodEvent::TextFormat, 0, int(event.preeditString().size()), format});
    }
    return attributes;
}

} // namespace

void SourceRichEd::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    // In overwrite mode a committed string replaces as many characters as typing it would.
    const bool overwrites = overwriteMode() && event->replacementLength() == 0;
    const bool sanitizeCommit = !commit.isEmpty()
                                && (cp932::needsSanitize(commit) || d->index()->hasAlternates
                                    || overwrites);
    QInputMethodEvent coloured(event->preeditString(), withCompositionColours(*event, palette()));
    if (sanitizeCommit)
        d->insertTyped(cp932::sanitize(commit), overwriteMode());
    else
        coloured.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&coloured);
    // The input method sets the formats of the line it composes in: its colours are set again,
    // around the composition, at the next paint.
    d->states()->restyle(textCursor().blockNumber());
    viewport()->update();
    event->accept();
}

} // namespace platform
