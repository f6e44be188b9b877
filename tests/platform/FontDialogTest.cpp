/*
 * Drives the program's own font dialog in two ways: modally through
 * platform::dialogs().chooseFont, and as a FontDialog constructed directly whose child widgets are
 * found by object name. runRealDialog queues a zero-delay timer before the blocking chooseFont
 * call, so the callback runs while the dialog is modal, then accepts the dialog if it is still
 * open. The FontRequest passed in is updated in place with the chosen font and colour. The checks
 * cover the initial selection, the fixed-pitch filter, the colour box with its custom entry, and
 * how face, style, size and effects combine into the selected QFont.
 */
#include "platform/FontDialog.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using platform::FontDialog;

namespace {

QString utf(const char *text)
{
    return QString::fromUtf8(text);
}

// An installed face as the dialog lists it: fontconfig gives some faces a name in the user's
// language ("IPAゴシック" under a Japanese locale).
QString listed(const char *face)
{
    // QFontInfo reports the family fontconfig actually matched, which may be a localized name.
    // Comparisons therefore use the name the list would show.
    return QFontInfo(QFont(utf(face))).family();
}

platform::FontRequest gothic(int points, const QColor &color)
{
    platform::FontRequest request;
    request.font = QFont(utf(platform::fonts::kGothic));
    request.font.setPointSize(points);
    request.color = color;
    // Every request built here asks for fixed-pitch faces only, which narrows the face list.
    request.fixedPitchOnly = true;
    return request;
}

// Every text the dialog's lists and boxes offer, whatever kind of list they are.
QStringList offered(const QWidget &dialog)
{
    QStringList texts;
    // Reads only column 0 of each view's top-level rows. A view without a model contributes
    // nothing.
    for (const QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
    }
    return texts;
}

// Shows the font dialog the program uses (not a scripted one); `act` runs on the open dialog,
// then it is closed with OK unless `act` closed it.
bool runRealDialog(platform::FontRequest &request, const std::function<void(QDialog &)> &act)
{
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // ADD_FAILURE is used because the lambda returns nothing. It records the failure and
            // leaves chooseFont to return on its own.
            ADD_FAILURE() << "no modal font dialog";
            return;
        }
        act(*dialog);
        // If act did not close the dialog, it is closed with OK.
        if (dialog->isVisible())
            dialog->accept();
    });
    // Returns chooseFont's result, which is true here whenever the dialog was closed with OK.
    return platform::dialogs().chooseFont(request);
}

} // namespace

TEST(FontDialog, OpensOnTheRequestedFaceAndOkWithoutAChoiceGivesItBack)
{
    // Two sizes are tried; each must come back unchanged after OK when nothing was chosen.
    for (const int points : {9, 36}) {
        platform::FontRequest request = gothic(points, QColor(255, 0, 0));
        QStringList shown;
        ASSERT_TRUE(runRealDialog(request, [&](QDialog &dialog) { shown = offered(dialog); }));
        EXPECT_EQ(request.font.family(), utf(platform::fonts::kGothic));
        EXPECT_EQ(request.font.pointSize(), points);
        // OK with no choice adds no style and no effect to the requested font.
        EXPECT_FALSE(request.font.bold() || request.font.italic() || request.font.underline()
                     || request.font.strikeOut());
        EXPECT_EQ(request.color, QColor(255, 0, 0));
        EXPECT_TRUE(shown.contains(utf(platform::fonts::kGothic)))
            << shown.join(", ").toStdString();
    }

    // Constructed without being shown, so its initial widget state can be read directly.
    FontDialog dialog(gothic(12, Qt::black));
    EXPECT_EQ(dialog.findChild<QListWidget *>("FaceList")->currentItem()->text(),
              utf(platform::fonts::kGothic));
    EXPECT_EQ(dialog.findChild<QLineEdit *>("FaceEdit")->text(), utf(platform::fonts::kGothic));
    EXPECT_EQ(dialog.findChild<QLineEdit *>("SizeEdit")->text(), "12");
    EXPECT_EQ(dialog.findChild<QLineEdit *>("StyleEdit")->text(), utf("標準"));
}

TEST(FontDialog, FixedPitchOnlyListsNoProportionalFace)
{
    platform::FontRequest request = gothic(9, Qt::black);
    QStringList shown;
    runRealDialog(request, [&](QDialog &dialog) { shown = offered(dialog); });
    // Both fixed-pitch faces must be offered.
    for (const QString &fixed : {listed("IPAGothic"), utf(platform::fonts::kGothic)})
        EXPECT_TRUE(shown.contains(fixed)) << fixed.toStdString();
    // No proportional face, either installed under its listed name or named by the program's
    // constant, may be offered.
    for (const QString &proportional :
         {listed("IPAPGothic"), listed("DejaVu Sans"), utf(platform::fonts::kPGothic)})
        EXPECT_FALSE(shown.contains(proportional)) << proportional.toStdString();

    request.fixedPitchOnly = false;
    // faces() gives the face list without showing the dialog. With the fixed-pitch limit off,
    // proportional faces appear.
    const QStringList all = FontDialog(request).faces();
    EXPECT_TRUE(all.contains(listed("IPAPGothic")));
    EXPECT_TRUE(all.contains(utf(platform::fonts::kPGothic)));
    for (const QString &face : all)
        EXPECT_FALSE(face.contains("Symbol") || face.contains('[')) << face.toStdString();

    // isFixedPitch is a static check made from the family name alone.
    EXPECT_TRUE(FontDialog::isFixedPitch("IPAGothic"));
    EXPECT_TRUE(FontDialog::isFixedPitch("DejaVu Sans Mono"));
    EXPECT_FALSE(FontDialog::isFixedPitch("IPAPGothic"));
}

TEST(FontDialog, ColourBoxSetsTheTextColour)
{
    platform::FontRequest request = gothic(9, QColor(255, 0, 0));
    QString opened;
    runRealDialog(request, [&](QDialog &dialog) {
        auto *colors = dialog.findChild<QComboBox *>("ColorBox");
        ASSERT_NE(colors, nullptr);
        opened = colors->currentText();
        // The colour is chosen by its label; 青 comes back as pure blue, (0, 0, 255).
        colors->setCurrentIndex(colors->findText(utf("青")));
    });
    // A pure red request opens with 赤 selected in the colour box.
    EXPECT_EQ(opened, utf("赤"));
    EXPECT_EQ(request.color, QColor(0, 0, 255));

    // A colour that is none of the sixteen is offered as it is and comes back unchanged.
    FontDialog custom(gothic(9, QColor(10, 20, 30)));
    auto *colors = custom.findChild<QComboBox *>("ColorBox");
    // The 16 basic colours plus one custom entry, added because (10, 20, 30) is none of them.
    EXPECT_EQ(colors->count(), 17);
    EXPECT_EQ(colors->currentText(), utf("カスタム"));
    EXPECT_EQ(custom.selectedColor(), QColor(10, 20, 30));
    EXPECT_EQ(FontDialog::basicColors().size(), 16);
}

TEST(FontDialog, TakesTheChosenFaceStyleSizeAndEffects)
{
    FontDialog dialog(gothic(9, Qt::black));
    auto *faces = dialog.findChild<QListWidget *>("FaceList");
    // value(0) gives a null item if the face is not installed, so this relies on DejaVu Sans Mono
    // being present.
    faces->setCurrentItem(faces->findItems("DejaVu Sans Mono", Qt::MatchExactly).value(0));
    auto *styles = dialog.findChild<QListWidget *>("StyleList");
    styles->setCurrentItem(styles->findItems(utf("太字 斜体"), Qt::MatchExactly).value(0));
    // Selecting the list row alone is enough for selectedFont to report the size.
    dialog.findChild<QListWidget *>("SizeList")->setCurrentRow(5); // 14
    dialog.findChild<QCheckBox *>("UnderlineBox")->setChecked(true);
    dialog.findChild<QCheckBox *>("StrikeOutBox")->setChecked(true);
    QFont font = dialog.selectedFont();
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_EQ(styles->count(), 4); // 標準, 斜体, 太字, 太字 斜体: no simulated styles

    // Typing a size not in the list; typing the start of a face selects it.
    auto *size = dialog.findChild<QLineEdit *>("SizeEdit");
    size->clear();
    // 13 is typed into the size edit even though it is not in the list, and selectedFont still
    // takes it.
    QTest::keyClicks(size, "13");
    auto *face = dialog.findChild<QLineEdit *>("FaceEdit");
    face->clear();
    const QString mincho = listed("IPAMincho");
    for (const QChar c : mincho.left(4)) {
        // Key events that carry only text are sent one character at a time, so the face edit's
        // type-to-select runs. The first four characters of IPAMincho's listed name are enough to
        // select it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(face, &press);
    }
    font = dialog.selectedFont();
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_EQ(font.family(), mincho);
    // Bold was chosen for the earlier face. After switching to a face with no real bold,
    // selectedFont drops bold rather than simulating it.
    EXPECT_FALSE(font.bold()) << "IPAMincho has no bold of its own";
}
