/*
 * Checks the help window and the version box by driving their widgets in-process with QTest. It
 * covers the help text's layout of lines, sections, bullets and items, and the fixed size, fonts,
 * colours and control places of both windows. It also checks which keys close each window, and
 * that each menu command builds a fresh window centred on the screen. The help text is read both
 * straight from THelpForm::helpText() and through the form's text widget, so any edit to the text
 * must keep the counts asserted here. Screenshots are saved in the build directory.
 */
#include "info/About.h"
#include "info/Help.h"

#include "tests/support/Labels.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace info;

namespace {

// Finds a descendant by object name. findChild searches recursively, which is why controls inside
// Panel1 are found from the box. A missing child only records a non-fatal failure and returns
// null, so callers must still check the pointer before using it.
template<typename T>
T *child(QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no " << name;
    return found;
}

// Centre of the primary screen's available area. That area leaves out desktop panels, so it is the
// place a centred window should sit.
QPoint screenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Saves a rendering of the widget as a PNG in the build directory. A failed save is a non-fatal
// expectation, so the rest of the test still runs.
void saveShot(QWidget &form, const char *file)
{
    EXPECT_TRUE(form.grab().save(QString(QUORVA_BINARY_DIR) + "/" + file, "PNG"));
}

// Splitting on a newline turns a final newline into an empty last element. The count of 91
// therefore pins both the content and how the text ends, and the first element being empty means
// the text opens with a newline.
TEST(HelpText, HasItsLinesSectionsBulletsAndItems)
{
    const QStringList lines = THelpForm::helpText().split('\n');
    EXPECT_EQ(lines.size(), 91);
    EXPECT_EQ(lines.front(), "");

    const char *headings[] = {"【概要】",
                              "【なぜコンソールアプリなのか？】",
                              "【Quorva 独特の機能】",
                              "※注意"};
    // previous starts at -1, so the first heading may sit at index 0. A missing heading makes
    // indexOf return -1, which is never greater than previous, so that case fails too. Each later
    // heading must come after the one before it.
    int previous = -1;
    for (const char *heading : headings) {
        const int at = lines.indexOf(QString::fromUtf8(heading));
        EXPECT_GT(at, previous) << heading;
        if (at > 1) {
            EXPECT_EQ(lines[at - 1], "") << heading << ": two empty lines between sections";
            EXPECT_EQ(lines[at - 2], "") << heading;
        }
        previous = at;
    }
    // Each bullet must be a whole line indented by exactly seven spaces, because contains()
    // compares complete list elements.
    for (const char *bullet :
         {"●処理速度を重視する開発", "●コンパクトな設計", "●Java の基本的な学習"})
        EXPECT_TRUE(lines.contains("       " + QString::fromUtf8(bullet))) << bullet;

    const char *items[] = {"■コードペイン",
                           "■コンパイルペイン",
                           "■入力中のエラー",
                           "■印刷",
                           "■コンパイル",
                           "■実行",
                           "■サンプルで確かめる",
                           "■デバッグ実行",
                           "■背景色",
                           "■プログラムタイプ",
                           "■環境設定",
                           "■ファイルの関連付け",
                           "■関連付けの削除",
                           "■対話ペイン"};
    // Each item must start exactly one line, followed by its separator. A duplicated or renamed
    // item fails, and mentioning the item inside another line does not count, because startsWith
    // anchors the match at the line's start.
    for (const char *item : items) {
        const QString start = QString::fromUtf8(item) + " ： ";
        EXPECT_EQ(std::count_if(lines.begin(),
                                lines.end(),
                                [&](const QString &line) { return line.startsWith(start); }),
                  1)
            << item;
    }
    // Inside the features and the notes, a line is an item, a note or a continuation.
    const int features = lines.indexOf(QString::fromUtf8("【Quorva 独特の機能】"));
    const int notes = lines.indexOf(QString::fromUtf8("※注意"));
    // Runs from just after the features heading to the end, so the notes section is checked as
    // well. Only the notes heading itself is skipped. Continuation lines are recognised by two
    // leading ASCII spaces or a leading full-width space (U+3000).
    for (int i = features + 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (i == notes || line.isEmpty())
            continue;
        EXPECT_TRUE(line.startsWith(QString::fromUtf8("■"))
                    || line.startsWith(QString::fromUtf8("●")) || line.startsWith("  ")
                    || line.startsWith(QChar(0x3000)))
            << line.toStdString();
    }
    // Counts the bullet-marked lines from the notes heading to the end: exactly three notes.
    EXPECT_EQ(std::count_if(lines.begin() + notes,
                            lines.end(),
                            [](const QString &line) {
                                return line.startsWith(QString::fromUtf8("●"));
                            }),
              3);
}

TEST(HelpText, SaysThatBlanksInFolderPathsDoNoHarm)
{
    // On Linux every folder Quorva uses may have blanks in its path (the JDK's, the sources',
    // Quorva's own); the compile and run with such folders are tested with the real JDK.
    const QStringList lines = THelpForm::helpText().split('\n');
    const int notes = lines.indexOf(QString::fromUtf8("※注意"));
    // Only the notes section is searched, and exactly one line in it may mention blanks. That line
    // must match in full.
    const QStringList blanks = lines.mid(notes).filter(QString::fromUtf8("空白"));
    ASSERT_EQ(blanks.size(), 1);
    EXPECT_EQ(blanks[0], QString::fromUtf8("●フォルダのパスに空白があっても、そのまま使えます。"));
}

// Quorva finds the JDK by itself at its start: the help says where it looks, in the search's
// order, and no longer that the user must give the bin folder first.
TEST(HelpText, SaysWhereTheJdkIsLookedForAtTheStart)
{
    // simplified() folds every whitespace run into a single space, and remove(' ') then drops
    // those spaces. The order checks therefore hold however the help wraps or spaces these
    // phrases. A missing phrase gives -1, which fails its greater-than check against the phrase
    // before it.
    const QString text = THelpForm::helpText().simplified().remove(' ');
    const qsizetype javaHome = text.indexOf("$JAVA_HOME");
    const qsizetype path = text.indexOf("PATHにあるjavac");
    const qsizetype jvm = text.indexOf("/usr/lib/jvm");
    EXPECT_GE(javaHome, 0);
    EXPECT_GT(path, javaHome);
    EXPECT_GT(jvm, path);
    // The old instruction must not appear anywhere in the text.
    EXPECT_FALSE(text.contains(QString::fromUtf8("binのパスを指定すれば")));
}

TEST(HelpForm, IsAFixedReadOnlyTextWithoutContextMenu)
{
    THelpForm form;
    EXPECT_EQ(form.objectName(), "HelpForm");
    EXPECT_EQ(form.windowTitle(), "Quorva");
    EXPECT_EQ(form.size(), QSize(428, 303));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form.font().pixelSize(), 12);

    auto *memo = child<QPlainTextEdit>(form, "Memo1");
    ASSERT_TRUE(memo);
    // Shown before the geometry and scroll-bar checks, because isVisible() is false for every
    // child of a hidden window, and the layout is only real once the window is shown.
    form.show();
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 428, 303));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 226, 203));
    EXPECT_EQ(memo->toPlainText(), THelpForm::helpText());
    // One block per line, matching the 91 lines counted from the raw text.
    EXPECT_EQ(memo->document()->blockCount(), 91);
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0) << "the text is longer than the window";
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
    // An empty joined list means no label in the form cuts off its text.
    EXPECT_EQ(labelsCuttingTheirText(form).join("; ").toStdString(), "");
    saveShot(form, "help.png");

    // Typing, Delete and Return must leave the text as it was. This proves the widget resists
    // keyboard edits, not just that its read-only flag is set.
    memo->setFocus();
    QTest::keyClicks(memo, "abc");
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), THelpForm::helpText());
}

TEST(HelpForm, EscapeDoesNothingTheCloseBoxCloses)
{
    THelpForm form;
    form.open();
    // Escape goes both to the text widget and to the form, since either one may hold the focus. A
    // QDialog normally rejects on Escape, so the form staying visible shows that Escape is not
    // taken as a reject here.
    QTest::keyClick(form.findChild<QPlainTextEdit *>("Memo1"), Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST(AboutBox, ShowsItsControlsWhereTheyBelong)
{
    TAboutBox box;
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("バージョン情報"));
    EXPECT_EQ(box.size(), QSize(281, 135));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));

    const struct
    {
        const char *name;
        QRect geometry;
        const char *text;
    } controls[] = {
        {"Panel1", {8, 8, 265, 89}, nullptr},
        {"ProgramIcon", {24, 16, 33, 33}, nullptr},
        {"ProductName", {106, 12, 96, 31}, "Quorva "},
        {"Comments", {120, 46, 65, 12}, "Version 0.4.2"},
        {"Notice", {54, 66, 171, 12}, "Java 学習用エディタ"},
        {"OKButton", {104, 104, 75, 25}, "OK"},
    };
    for (const auto &c : controls) {
        QWidget *widget = child<QWidget>(box, c.name);
        ASSERT_TRUE(widget);
        const auto *label = qobject_cast<QLabel *>(widget);
        // Labels with text are checked loosely, since font metrics differ between systems. Each
        // must keep its y and be at least its designed size. A left-aligned label keeps its x,
        // while a centred one keeps its centre within one pixel. For example, ProductName at
        // {106,12,96,31} has centre x 153; grown to 110 pixels wide, it must start near x 99.
        if (label && c.text) {
            // A label may grow to its text from its place: a centred one about its centre.
            SCOPED_TRACE(c.name);
            EXPECT_EQ(widget->y(), c.geometry.y());
            EXPECT_GE(widget->width(), c.geometry.width());
            EXPECT_GE(widget->height(), c.geometry.height());
            if (label->alignment() & Qt::AlignHCenter)
                EXPECT_LE(std::abs(widget->geometry().center().x() - c.geometry.center().x()), 1);
            else
                EXPECT_EQ(widget->x(), c.geometry.x());
        } else {
            // The panel, the icon, the button and any label without text must match their designed
            // geometry exactly.
            EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        }
        if (c.text) {
            const auto *label = qobject_cast<QLabel *>(widget);
            const auto *button = qobject_cast<QPushButton *>(widget);
            // The text is read from whichever the widget is, a label or a push button.
            EXPECT_EQ(label ? label->text() : button->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    // These four controls sit inside Panel1, so the geometries checked above are relative to the
    // panel, not to the box.
    for (const char *name : {"ProgramIcon", "ProductName", "Comments", "Notice"})
        EXPECT_EQ(child<QWidget>(box, name)->parentWidget()->objectName(), "Panel1") << name;

    const auto *product = child<QLabel>(box, "ProductName");
    EXPECT_EQ(product->font().family(), "Times New Roman");
    EXPECT_EQ(product->font().pixelSize(), 27);
    EXPECT_TRUE(product->font().bold());
    EXPECT_TRUE(product->font().italic());
    EXPECT_EQ(product->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_TRUE(product->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(child<QLabel>(box, "Notice")->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(child<QLabel>(box, "ProgramIcon")->pixmap().isNull());
    // A QDialog presses its default button on Return, which is what EnterClosesEscapeDoesNot
    // relies on.
    EXPECT_TRUE(child<QPushButton>(box, "OKButton")->isDefault());

    box.show();
    // Checked only after show(), so the labels have their real sizes.
    EXPECT_EQ(labelsCuttingTheirText(box).join("; ").toStdString(), "");
    saveShot(box, "about.png");
}

// Where Qt finds no SVG plugins (Debian 13 installs them apart from the SVG library), the box
// shows the program's shipped picture rather than an empty place.
TEST(AboutBox, ShowsTheProgramsPictureWithoutQtsSvgPlugins)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    // Library paths are swapped for a folder with no plugins, so Qt cannot find the SVG image
    // plugin. The setting is process-wide, so it is restored afterwards. If a plugin was already
    // loaded earlier in this process, the SVG still renders and the test can only skip.
    QCoreApplication::setLibraryPaths({QCoreApplication::applicationDirPath() + "/no-plugins"});
    const bool svgLoaded = !QIcon(QStringLiteral(":/icons/quorva.svg")).pixmap(33, 33).isNull();
    if (!svgLoaded) {
        TAboutBox box;
        const QPixmap icon = child<QLabel>(box, "ProgramIcon")->pixmap();
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(33, 33));
    }
    // Restored before the skip, because GTEST_SKIP returns from the test at once.
    QCoreApplication::setLibraryPaths(paths);
    if (svgLoaded)
        GTEST_SKIP() << "an earlier test in this process loaded Qt's SVG plugins";
}

TEST(AboutBox, EnterClosesEscapeDoesNot)
{
    TAboutBox box;
    box.open();
    // Escape leaves the box open, while Return accepts it through its default button, so the
    // result is Accepted.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Each command builds a fresh window at the screen's centre and deletes it after closing.
TEST(InfoWindows, EachShowingIsAFreshCentredWindow)
{
    // Queues a zero-delay callback, then calls the blocking show function. The callback runs
    // inside that function's event loop: it records the modal window and its centre, then closes
    // the window. QPointer becomes null once the window is deleted, so the isNull check after the
    // call returns proves the window was deleted.
    const auto showAndClose = [](auto showModalOnce, auto close) {
        QPointer<QWidget> shown;
        QPoint centre;
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            ASSERT_TRUE(shown);
            centre = shown->geometry().center();
            close(shown.data());
        });
        showModalOnce(nullptr);
        EXPECT_TRUE(shown.isNull()) << "deleted after closing";
        // Within the few pixels a window frame adds.
        EXPECT_LE((centre - screenCentre()).manhattanLength(), 8);
    };
    // A second round shows that showing again builds and centres a new window, since the first one
    // was already deleted.
    for (int round = 0; round < 2; ++round) {
        showAndClose(&showModalOnce<TAboutBox>,
                     [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
        showAndClose(&showModalOnce<THelpForm>, [](QWidget *w) { w->close(); });
    }
}

} // namespace
