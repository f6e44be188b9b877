/*
 * Shows one sample's wrong output in a window of its own, with the expected and the program's
 * excerpts side by side in read-only, unwrapped monospace panes. showSample fills the place label
 * and both panes, then tints the differing line in each pane and tints its first differing
 * character deeper. The difference's line is shifted by each excerpt's first line before marking.
 * The two vertical scroll bars drive each other, so the panes stay aligned, and Escape without
 * modifiers closes the window.
 */
#include "toolchain/SampleView.h"

#include "platform/Cp932.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace toolchain {

namespace {

// The pane is a child of `parent`, which deletes it. Without wrapping, a long line stays one row,
// so lines that are side by side stay so as the panes scroll together.
QPlainTextEdit *outputPane(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = edit->font();
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    edit->setFont(font);
    return edit;
}

// The outputs' lines as compared, so that the line numbers are the ones named.
QString shownText(const OutputExcerpt &output)
{
    QStringList lines;
    for (const std::string &line : output.lines)
        lines << QString::fromUtf8(line.data(), qsizetype(line.size()));
    // Each excerpt line becomes one block, so block n-1 of the pane is line n of the excerpt.
    return lines.join(QLatin1Char('\n'));
}

// Marks the line (1-based) and puts the cursor at the column; a line past the end marks nothing.
void markDifference(QPlainTextEdit *edit, int line, int column)
{
    // findBlockByNumber counts from 0. A line of 0 or one past the excerpt gives an invalid block,
    // and then the cursor only goes to the end.
    const QTextBlock block = edit->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) {
        edit->moveCursor(QTextCursor::End);
        return;
    }
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(QColor(255, 220, 220));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.cursor = QTextCursor(block);
    QTextEdit::ExtraSelection character;
    character.format.setBackground(QColor(255, 140, 140));
    character.cursor = QTextCursor(block);
    // Columns count characters; the block counts UTF-16 units.
    const QString text = block.text();
    int unit = 0;
    // For example, with column 3 on "𝑥ab", the pair for 𝑥 adds 2 units and "a" adds 1, so unit is
    // 3, at "b". A column past the line's end stops at the end of the text.
    for (int c = 1; c < column && unit < text.size(); ++c)
        unit += text.at(unit).isHighSurrogate() && unit + 1 < text.size() ? 2 : 1;
    character.cursor.setPosition(block.position() + unit);
    // The deeper mark covers the character at that unit, two units for a surrogate pair. At the
    // line's end it stays empty, and only the line tint shows.
    if (unit < text.size())
        character.cursor.setPosition(block.position() + unit
                                         + (text.at(unit).isHighSurrogate() ? 2 : 1),
                                     QTextCursor::KeepAnchor);
    edit->setExtraSelections({mark, character});
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + unit);
    edit->setTextCursor(cursor);
    edit->centerCursor();
}

} // namespace

// A window of the main window's (the window manager keeps it with it), which the user still
// resizes, maximises and minimises.
TSampleView::TSampleView(QWidget *parent)
    : QWidget(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_place(new QLabel(this))
    , m_expected(outputPane(this, QStringLiteral("ExpectedText")))
    , m_actual(outputPane(this, QStringLiteral("ActualText")))
{
    setObjectName(QStringLiteral("SampleView"));
    m_place->setObjectName(QStringLiteral("PlaceLabel"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_place, 0, 0, 1, 2);
    auto *expectedLabel = new QLabel(QStringLiteral("期待される出力"), this);
    auto *actualLabel = new QLabel(QStringLiteral("プログラムの出力"), this);
    layout->addWidget(expectedLabel, 1, 0);
    layout->addWidget(actualLabel, 1, 1);
    m_expected->setAccessibleName(expectedLabel->text());
    m_actual->setAccessibleName(actualLabel->text());
    layout->addWidget(m_expected, 2, 0);
    layout->addWidget(m_actual, 2, 1);
    // The two sides scroll together, so the marked lines stay side by side.
    connect(m_expected->verticalScrollBar(),
            &QScrollBar::valueChanged,
            m_actual->verticalScrollBar(),
            &QScrollBar::setValue);
    // The loop back stops because setValue emits valueChanged only when the value actually
    // changes.
    connect(m_actual->verticalScrollBar(),
            &QScrollBar::valueChanged,
            m_expected->verticalScrollBar(),
            &QScrollBar::setValue);
    resize(720, 420);
}

void TSampleView::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window; every other key, Escape with modifiers included, goes
    // to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSampleView::showSample(const Sample &sample,
                             const OutputExcerpt &expected,
                             const OutputExcerpt &actual,
                             const Difference &difference)
{
    setWindowTitle(QStringLiteral("サンプル %1 の出力")
                       .arg(platform::cp932::decodeLocal(ShownSampleName(sample.name))));
    QString place = QStringLiteral("%1 行 %2 文字目から違います (行末の空白、最後の改行、CR LF と "
                                   "LF の違いは比べません)")
                        .arg(difference.line)
                        .arg(difference.column);
    // Both excerpts start at the same line: the difference is after everything before it.
    if (expected.firstLine > 1 || expected.more || actual.more)
        place += QStringLiteral("\n%1 行目から、違う行の前後だけを示します").arg(expected.firstLine);
    m_place->setText(place);
    m_expected->setPlainText(shownText(expected));
    m_actual->setPlainText(shownText(actual));
    markDifference(m_expected, difference.line - expected.firstLine + 1, difference.column);
    markDifference(m_actual, difference.line - actual.firstLine + 1, difference.column);
}

} // namespace toolchain
