/*
 * A modal font chooser with three columns of edit plus list for face, style and size, two effect
 * boxes, a color combo and a sample label. The constructor builds the widgets and seeds them from
 * the FontRequest, then fillFaces lists the faces and calls fillStyles. fillStyles lists the
 * current face's styles and picks the one nearest the previous weight and slant. Every change in a
 * list, edit, box or color ends in updateSample, which shows selectedFont() in selectedColor().
 * Style items carry their weight and slant as item data, so selectedFont never parses a caption.
 */
#include "platform/FontDialog.h"

#include "platform/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

// Roles of the data on style list items: fillStyles stores a QFont weight and a QFont::Style
// there, and selectedFont and the next fillStyles read them back.
constexpr int WeightRole = Qt::UserRole;
constexpr int SlantRole = Qt::UserRole + 1; // QFont::Style

// Sizes offered in the list; any other size from 1 to 1638 points can be typed.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Upper bound of the size edit's validator; OK refuses the dialog while the typed size is outside
// 1 to this.
constexpr int kMaxSize = 1638;

const char *const kSampleText = "Aaあぁアァ亜宇";

// The literals in this file are UTF-8, so the Japanese captions are decoded as UTF-8 whatever the
// locale.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The installed family a face name stands for ("ＭＳ ゴシック" stands for IPAGothic).
QString resolvedFamily(const QString &face)
{
    // QFontInfo reports the family that font matching actually picked, so an alias or a name with
    // no family of its own yields another family's name; fillFaces and fillStyles rely on that
    // difference.
    return QFontInfo(QFont(face)).family();
}

bool isSymbolFont(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

// The four styles every face has on Windows carry their Windows names; others keep the font's.
QString styleCaption(const QString &style, int &order)
{
    // Lowercased, so "Bold Italic" and "bold italic" give the same key; `order` is 0 to 3 for the
    // four named styles and 4 for every other, which fillStyles sorts on.
    const QString key = style.toLower();
    if (key == "regular" || key == "normal" || key == "book" || key == "roman" || key == "plain") {
        order = 0;
        return text("標準");
    }
    if (key == "italic" || key == "oblique") {
        order = 1;
        return text("斜体");
    }
    if (key == "bold") {
        order = 2;
        return text("太字");
    }
    if (key == "bold italic" || key == "bold oblique") {
        order = 3;
        return text("太字 斜体");
    }
    order = 4;
    return style;
}

QIcon swatch(const QColor &color)
{
    // A 24 by 12 patch of the color with a black frame; the rectangle is shrunk by one pixel so
    // its right and bottom edges fall inside the pixmap.
    QPixmap pixmap(24, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Selects the first item that starts with what was typed, leaving the typed text alone.
void followTyping(QLineEdit *edit, QListWidget *list)
{
    // Reacts only to textEdited, so setText from the dialog never moves the list. The blocker
    // keeps the list's currentTextChanged from firing, so no handler overwrites what is being
    // typed. Typing "ms" selects the first item starting with "MS" in any case; empty or unmatched
    // text leaves the current row.
    QObject::connect(edit, &QLineEdit::textEdited, list, [list](const QString &typed) {
        if (typed.isEmpty())
            return;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
                const QSignalBlocker blocker(list);
                list->setCurrentRow(i);
                list->scrollToItem(list->item(i));
                return;
            }
        }
    });
}

} // namespace

QList<FontDialog::NamedColor> FontDialog::basicColors()
{
    return {
        {text("黒"), QColor(0, 0, 0)},
        {text("マルーン"), QColor(128, 0, 0)},
        {text("緑"), QColor(0, 128, 0)},
        {text("オリーブ"), QColor(128, 128, 0)},
        {text("ネイビー"), QColor(0, 0, 128)},
        {text("紫"), QColor(128, 0, 128)},
        {text("ティール"), QColor(0, 128, 128)},
        {text("灰色"), QColor(128, 128, 128)},
        {text("シルバー"), QColor(192, 192, 192)},
        {text("赤"), QColor(255, 0, 0)},
        {text("ライム"), QColor(0, 255, 0)},
        {text("黄"), QColor(255, 255, 0)},
        {text("青"), QColor(0, 0, 255)},
        {text("フクシア"), QColor(255, 0, 255)},
        {text("水色"), QColor(0, 255, 255)},
        {text("白"), QColor(255, 255, 255)},
    };
}

bool FontDialog::isFixedPitch(const QString &face)
{
    if (QFontDatabase::isFixedPitch(face))
        return true;
    // Fonts with a double-width script (IPAGothic) are not marked monospaced by fontconfig.
    QFont font(face);
    // A fixed pixel size gives the same measurement on any screen, and is large enough for width
    // differences to show.
    font.setPixelSize(32);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
    // A font that gives 'M' no advance is taken as proportional.
    if (width <= 0)
        return false;
    // Each of these eight characters must match the width of 'M' within 0.01 pixel; one wider or
    // narrower character makes the face proportional.
    for (const char c : {'i', 'l', 'W', 'm', '0', '1', '.', ' '}) {
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(c)) - width) > 0.01)
            return false;
    }
    return true;
}

FontDialog::FontDialog(const FontRequest &request)
    : QDialog(request.owner)
    , m_requested(request.font)
{
    setObjectName("FontDialog");
    setWindowTitle(text("フォント"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    m_faceEdit = makeEdit(this, "FaceEdit");
    m_faceList = makeList(this, "FaceList");
    m_styleEdit = makeEdit(this, "StyleEdit");
    m_styleEdit->setReadOnly(true);
    m_styleList = makeList(this, "StyleList");
    m_sizeEdit = makeEdit(this, "SizeEdit");
    // The validator owns no range check for OK by itself: text such as "" or "0" is intermediate
    // input, which the OK handler catches with hasAcceptableInput().
    m_sizeEdit->setValidator(new QIntValidator(1, kMaxSize, m_sizeEdit));
    m_sizeList = makeList(this, "SizeList");
    for (const int size : kSizes)
        m_sizeList->addItem(QString::number(size));

    auto *faceLabel = new QLabel(text("フォント名(&F):"), this);
    faceLabel->setBuddy(m_faceEdit);
    auto *styleLabel = new QLabel(text("スタイル(&Y):"), this);
    styleLabel->setBuddy(m_styleList);
    auto *sizeLabel = new QLabel(text("サイズ(&S):"), this);
    sizeLabel->setBuddy(m_sizeEdit);

    auto *ok = new QPushButton(text("OK"), this);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    auto *cancel = new QPushButton(text("キャンセル"), this);
    cancel->setObjectName("CancelButton");
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *lists = new QGridLayout;
    lists->addWidget(faceLabel, 0, 0);
    lists->addWidget(styleLabel, 0, 1);
    lists->addWidget(sizeLabel, 0, 2);
    lists->addWidget(m_faceEdit, 1, 0);
    lists->addWidget(m_styleEdit, 1, 1);
    lists->addWidget(m_sizeEdit, 1, 2);
    lists->addWidget(m_faceList, 2, 0);
    lists->addWidget(m_styleList, 2, 1);
    lists->addWidget(m_sizeList, 2, 2);
    lists->addLayout(buttons, 0, 3, 3, 1);
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(1, 2);
    lists->setColumnStretch(2, 1);
    m_faceList->setMinimumWidth(170);
    m_styleList->setMinimumWidth(110);
    m_sizeList->setMinimumWidth(50);
    m_faceList->setMinimumHeight(120);

    auto *effects = new QGroupBox(text("文字飾り"), this);
    m_strikeOut = new QCheckBox(text("取り消し線(&K)"), effects);
    m_strikeOut->setObjectName("StrikeOutBox");
    m_underline = new QCheckBox(text("下線(&U)"), effects);
    m_underline->setObjectName("UnderlineBox");
    auto *colorLabel = new QLabel(text("色(&C):"), effects);
    m_colorBox = new QComboBox(effects);
    m_colorBox->setObjectName("ColorBox");
    colorLabel->setBuddy(m_colorBox);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(m_colorBox);

    auto *sampleBox = new QGroupBox(text("サンプル"), this);
    m_sample = new QLabel(text(kSampleText), sampleBox);
    m_sample->setObjectName("Sample");
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedHeight(72);
    m_sample->setMinimumWidth(200);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);

    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sampleBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(lower);

    for (const NamedColor &named : basicColors())
        m_colorBox->addItem(swatch(named.color), named.name, named.color);
    // toRgb lets a request color given in another color spec match the RGB entries. A valid color
    // with no entry is added as a custom one; an invalid color falls back to index 0, black.
    int colorIndex = m_colorBox->findData(request.color.toRgb());
    if (colorIndex < 0 && request.color.isValid()) {
        m_colorBox->addItem(swatch(request.color), text("カスタム"), request.color.toRgb());
        colorIndex = m_colorBox->count() - 1;
    }
    m_colorBox->setCurrentIndex(std::max(colorIndex, 0));
    m_strikeOut->setChecked(request.font.strikeOut());
    m_underline->setChecked(request.font.underline());

    // pointSize() is -1 for a font sized in pixels; QFontInfo then gives the point size actually
    // matched.
    const int points = request.font.pointSize() > 0 ? request.font.pointSize()
                                                    : QFontInfo(request.font).pointSize();
    m_sizeEdit->setText(QString::number(points));
    // Only a size from kSizes is selected in the list; any other stays in the edit alone.
    const auto sizes = m_sizeList->findItems(m_sizeEdit->text(), Qt::MatchExactly);
    if (!sizes.isEmpty())
        m_sizeList->setCurrentItem(sizes.constFirst());

    fillFaces(request);

    // These connections come after the widgets are seeded and fillFaces has run, so setting the
    // initial values triggers no handler; the one updateSample call at the end draws the first
    // sample.
    connect(m_faceList, &QListWidget::currentTextChanged, this, [this] { faceChosen(); });
    followTyping(m_faceEdit, m_faceList);
    // Qt calls slots in connection order, so followTyping has already moved the face list's row.
    // fillStyles then goes by that row, and typed text that matches no face leaves the styles of
    // the previous face.
    connect(m_faceEdit, &QLineEdit::textEdited, this, [this] {
        fillStyles();
        updateSample();
    });
    connect(m_styleList, &QListWidget::currentTextChanged, this, [this](const QString &style) {
        m_styleEdit->setText(style);
        updateSample();
    });
    connect(m_sizeList, &QListWidget::currentTextChanged, this, [this](const QString &size) {
        // A list change may report empty text; the edit then keeps its number.
        if (!size.isEmpty())
            m_sizeEdit->setText(size);
        updateSample();
    });
    followTyping(m_sizeEdit, m_sizeList);
    connect(m_sizeEdit, &QLineEdit::textEdited, this, [this] { updateSample(); });
    connect(m_strikeOut, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(m_underline, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(m_colorBox, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // Instead of closing, puts the cursor back on a size that is empty or out of range, with
        // the text selected for retyping.
        if (!m_sizeEdit->hasAcceptableInput()) {
            m_sizeEdit->setFocus();
            m_sizeEdit->selectAll();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateSample();
}

void FontDialog::fillFaces(const FontRequest &request)
{
    QStringList faces;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || isSymbolFont(family))
            continue;
        // One entry for a face that several foundries ship ("C059 [urw]", "C059 [UKWN]").
        const QString face = family.section(QLatin1String(" ["), 0, 0);
        if (faces.contains(face))
            continue;
        // A generic name ("Monospace") only stands for another face that is listed itself.
        const QString resolved = resolvedFamily(face);
        // Keeps a face whose match is itself or one of its own foundry variants; "Monospace"
        // resolving to another family is dropped.
        if (resolved != face && !resolved.startsWith(face + QLatin1String(" [")))
            continue;
        if (request.fixedPitchOnly && !isFixedPitch(face))
            continue;
        faces << face;
    }
    // The Windows names the program maps to installed fonts are faces of their own here.
    for (const QString &name : fonts::windowsNames()) {
        // A Windows name has no family of its own, so the symbol check uses the family it resolves
        // to.
        const QString resolved = resolvedFamily(name);
        if (faces.contains(name) || isSymbolFont(resolved))
            continue;
        if (request.fixedPitchOnly && !isFixedPitch(name))
            continue;
        faces << name;
    }
    // The requested family is listed even if it was filtered out or is not installed, so it can be
    // shown selected.
    const QString requested = request.font.family();
    if (!requested.isEmpty() && !faces.contains(requested))
        faces << requested;
    faces.sort(Qt::CaseInsensitive);

    const QSignalBlocker blocker(m_faceList);
    m_faceList->addItems(faces);
    const auto found = m_faceList->findItems(requested, Qt::MatchExactly);
    if (!found.isEmpty()) {
        m_faceList->setCurrentItem(found.constFirst());
        m_faceList->scrollToItem(found.constFirst(), QAbstractItemView::PositionAtTop);
    } else if (m_faceList->count() > 0) {
        m_faceList->setCurrentRow(0);
    }
    m_faceEdit->setText(currentFace());
    fillStyles();
}

void FontDialog::fillStyles()
{
    // The style chosen before, kept where the new face has it.
    int weight = m_requested.weight();
    int slant = m_requested.style();
    if (const QListWidgetItem *current = m_styleList->currentItem()) {
        weight = current->data(WeightRole).toInt();
        slant = current->data(SlantRole).toInt();
    }

    struct Style
    {
        int order;
        QString caption;
        int weight;
        int slant;
    };
    QList<Style> styles;
    // Styles are looked up under the resolved family, since a Windows name has no styles of its
    // own.
    const QString family = resolvedFamily(currentFace());
    for (const QString &style : QFontDatabase::styles(family)) {
        Style s;
        s.caption = styleCaption(style, s.order);
        // The size only serves to build a font whose weight and style can be read.
        const QFont font = QFontDatabase::font(family, style, 12);
        s.weight = font.weight();
        s.slant = font.style();
        // Different style names with one caption ("Regular" and "Book" both give 標準) keep only the
        // first.
        const bool known = std::any_of(styles.cbegin(), styles.cend(), [&](const Style &other) {
            return other.caption == s.caption;
        });
        if (!known)
            styles << s;
    }
    // A face with no styles gets one normal entry, so the list always has a current item below.
    if (styles.isEmpty())
        styles << Style{0, text("標準"), QFont::Normal, QFont::StyleNormal};
    std::stable_sort(styles.begin(), styles.end(), [](const Style &a, const Style &b) {
        return a.order < b.order;
    });

    const QSignalBlocker blocker(m_styleList);
    m_styleList->clear();
    int best = 0;
    int bestDistance = INT_MAX;
    for (const Style &s : styles) {
        auto *item = new QListWidgetItem(s.caption, m_styleList);
        item->setData(WeightRole, s.weight);
        item->setData(SlantRole, s.slant);
        // A slant mismatch costs 1000, more than any weight difference between QFont weights. For
        // a previous bold italic (700, italic): 標準 (400) costs 1300, 斜体 300, 太字 1000, 太字 斜体 0, so
        // 太字 斜体 is chosen. Ties keep the earlier, lower-order style.
        const int distance = std::abs(s.weight - weight) + (s.slant == slant ? 0 : 1000);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = m_styleList->count() - 1;
        }
    }
    m_styleList->setCurrentRow(best);
    m_styleEdit->setText(m_styleList->currentItem()->text());
}

void FontDialog::faceChosen()
{
    m_faceEdit->setText(currentFace());
    fillStyles();
    updateSample();
}

QString FontDialog::currentFace() const
{
    const QListWidgetItem *current = m_faceList->currentItem();
    // Falls back to the edit's text only when the face list has no current item.
    return current ? current->text() : m_faceEdit->text();
}

QStringList FontDialog::faces() const
{
    QStringList result;
    for (int i = 0; i < m_faceList->count(); ++i)
        result << m_faceList->item(i)->text();
    return result;
}

QFont FontDialog::selectedFont() const
{
    // An unchanged face keeps every other attribute of the request; a different face starts from a
    // fresh QFont.
    QFont font = m_requested;
    const QString face = currentFace();
    if (face != m_requested.family())
        font = QFont(face);
    // toInt gives 0 for text that is not a number, which keeps the size the font already had.
    const int size = m_sizeEdit->text().toInt();
    if (size > 0)
        font.setPointSize(size);
    if (const QListWidgetItem *style = m_styleList->currentItem()) {
        font.setWeight(QFont::Weight(style->data(WeightRole).toInt()));
        font.setStyle(QFont::Style(style->data(SlantRole).toInt()));
    }
    font.setStrikeOut(m_strikeOut->isChecked());
    font.setUnderline(m_underline->isChecked());
    return font;
}

QColor FontDialog::selectedColor() const
{
    // The color comes from the item data that the constructor attached to each entry.
    return m_colorBox->currentData().value<QColor>();
}

void FontDialog::updateSample()
{
    m_sample->setFont(selectedFont());
    QPalette palette = m_sample->palette();
    // A QLabel draws its text in the WindowText color of its palette.
    palette.setColor(QPalette::WindowText, selectedColor());
    m_sample->setPalette(palette);
}

} // namespace platform
