/*
 * Checks the platform dialog layer in three ways. Pure helpers turn a bar-separated filter string
 * of caption and pattern pairs into Qt name filters, and match a chosen filter back to its pair. A
 * scripted provider records message boxes and errors. Qt's own file, folder and message dialogs
 * are inspected while they are modal. The live checks rely on whileShown, which queues a
 * zero-delay timer before the blocking show call so the inspection runs inside the dialog's event
 * loop. shownFiles then polls the detail view until the folder listing matches, and request
 * objects carry the filter index and file name back out.
 */
#include "platform/Dialogs.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Translations.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include "documents/SaveRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <map>

TEST(Dialogs, FilterBecomesQtNameFiltersAndCaptions)
{
    // Each pair is a caption followed by its patterns. Semicolons between patterns become spaces
    // inside the parentheses Qt expects, so "*.html;*.htm" becomes "(*.html *.htm)".
    EXPECT_EQ(platform::qtNameFilters("Javaソース|*.java|HTML|*.html;*.htm|すべて|*.*"_sj),
              (QStringList{"Javaソース (*.java)", "HTML (*.html *.htm)", "すべて (*.*)"}));
    // Qt reads the patterns from the last parentheses; the caption in front is shown alone.
    EXPECT_EQ(platform::qtNameFilters("Java (*.java)|*.java|Web （*.htm）|*.html;*.htm"_sj),
              (QStringList{"Java (*.java) (*.java)", "Web （*.htm） (*.html *.htm)"}));
    // filterCaptions keeps only the caption half of each pair. A caption that already holds
    // parentheses, even full-width ones, comes back unchanged, with no pattern list added.
    EXPECT_EQ(platform::filterCaptions("Java (*.java)|*.java|Web （*.htm）|*.html;*.htm"_sj),
              (QStringList{"Java (*.java)", "Web （*.htm）"}));
    // An empty filter yields no Qt filters, not one empty entry.
    EXPECT_TRUE(platform::qtNameFilters("").isEmpty());
    // A trailing caption with no pattern after it is dropped, both from the Qt names and from the
    // captions.
    EXPECT_EQ(platform::qtNameFilters("odd|*.a|dangling"), QStringList{"odd (*.a)"});
    EXPECT_EQ(platform::filterCaptions("odd|*.a|dangling"), QStringList{"odd"});
}

// The filter the user left the dialog on is remembered for the next one, whichever way Qt names it.
TEST(Dialogs, TheChosenFilterIsFoundByItsCaptionOrItsWholeName)
{
    // This filter has three pairs, so valid indexes run from 1 to 3. The index is 1-based, and 0
    // means the selected text matched no pair.
    const std::string filter = "Java (*.java)|*.java|Web （*.htm）|*.html;*.htm|すべて|*.*"_sj;
    const struct
    {
        const char *selected;
        // The expected 1-based position of the pair, or 0 when the text names no filter.
        int index;
    } cases[] = {
        {"Web （*.htm）", 2},
        {"Web （*.htm） (*.html *.htm)", 2},
        {"Java (*.java)", 1},
        {"Java (*.java) (*.java)", 1},
        {"すべて (*.*)", 3},
        {"Web", 0},
        {"", 0},
    };
    // A bare "Web" or an empty text matches neither a whole caption nor a caption with its
    // appended patterns, so both give 0. Each failure prints the text that was tried.
    for (const auto &c : cases)
        EXPECT_EQ(platform::chosenFilterIndex(filter, QString::fromUtf8(c.selected)), c.index)
            << c.selected;
}

TEST(Dialogs, MessageBoxAndErrorsGoThroughTheInstalledProvider)
{
    // Constructing ScriptedDialogs makes it the provider that platform::dialogs() returns, as the
    // next check confirms. The answer queued in messageAnswers is what messageBox gives back.
    ScriptedDialogs scripted;
    EXPECT_EQ(&platform::dialogs(), &scripted);
    scripted.messageAnswers.push_back(platform::MsgResult::No);
    // messageBox takes the body before the title. The record checked below shows that the two are
    // not swapped on the way to the provider.
    EXPECT_EQ(platform::messageBox(nullptr,
                                   "本文"_sj,
                                   "題"_sj,
                                   platform::MsgButtons::YesNo,
                                   platform::MsgIcon::Question),
              platform::MsgResult::No);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].title, "題");
    EXPECT_EQ(scripted.messages[0].text, "本文");
    EXPECT_EQ(scripted.messages[0].icon, platform::MsgIcon::Question);

    // guarded runs the callable and hands a thrown platform::Error to the provider as an error
    // report, instead of letting it escape. The scripted provider keeps only the message text.
    platform::guarded([] { throw platform::Error("書けません"_sj); });
    EXPECT_EQ(scripted.errors, std::vector<std::string>{"書けません"});
}

namespace {

// Runs `inspect` on the dialog that Qt's own provider shows for `show`, once it is up.
template<typename Dialog>
void whileShown(const std::function<void()> &show, const std::function<void(Dialog &)> &inspect)
{
    bool inspected = false;
    // A zero-delay timer fires only once an event loop runs. Here that is the modal loop entered
    // inside show(), so the lambda finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        inspected = true;
        inspect(*dialog);
        // If inspect already closed the dialog, for example with accept, the reject is skipped.
        // Otherwise reject ends the modal loop so that show() can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    show();
    // inspected stays false when the timer never ran, or when it found no active modal widget of
    // type Dialog.
    EXPECT_TRUE(inspected);
}

// The rows of the file dialog's detail view, once the folder is read: name -> texts of the
// name, size, type and date columns.
std::map<QString, QStringList> shownFiles(QFileDialog &dialog, QStringList names)
{
    // The detail view is found by the object name Qt's widget-based file dialog gives it.
    auto *view = dialog.findChild<QTreeView *>("treeView");
    std::map<QString, QStringList> rows;
    QStringList shown;
    // Both lists are sorted, so the comparison ignores the order in which the model lists its
    // entries.
    names.sort();
    const auto read = [&] {
        rows.clear();
        shown.clear();
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QStringList texts;
            // Four columns are read (name, size, type, date), and each row is keyed by its name
            // column.
            for (int column = 0; column < 4; ++column)
                texts << model->index(row, column, view->rootIndex()).data().toString();
            rows[texts.front()] = texts;
            shown << texts.front();
        }
        shown.sort();
        return shown == names;
    };
    // The listing fills in asynchronously, so read is polled for up to 5000 ms until exactly the
    // expected names appear. On timeout, the message shows the last listing read, and those last
    // rows are still returned.
    EXPECT_TRUE(QTest::qWaitFor(read, 5000)) << "the list shows " << shown.join(", ").toStdString()
                                             << " instead of " << names.join(", ").toStdString();
    return rows;
}

class QtFileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder, so every listing is compared against exactly these three
        // files and sub.
        dir = testenv::freshDir("dialog");
        for (const char *name : {"Hello.java", "page.html", "notes.txt"})
            testenv::writeFile(dir + "/" + name, "class Hello {}\r\n");
        // The subfolder appears in every listing below, whatever filter is active.
        QDir(dir).mkdir("sub");
    }
    QString dir;
};

TEST_F(QtFileDialogs, ShowTheCaptionsAndFilterByThePatterns)
{
    platform::FileDialogRequest request;
    request.filter = documents::saverules::openFilter();
    // filterIndex is 1-based into the filter's pairs, the same numbering chosenFilterIndex
    // returns.
    request.filterIndex = 1;
    request.fileName = platform::FilePath::fromQt(dir + "/Hello.java");
    whileShown<QFileDialog>(
        [&] { EXPECT_TRUE(platform::dialogs().openFile(request)); },
        [&](QFileDialog &dialog) {
            auto *types = dialog.findChild<QComboBox *>("fileTypeCombo");
            ASSERT_TRUE(types);
            QStringList captions;
            for (int i = 0; i < types->count(); ++i)
                captions << types->itemText(i);
            // The combo shows the captions exactly as written, without the pattern list Qt would
            // otherwise append. The last caption spells out all four patterns itself.
            EXPECT_EQ(captions.join(" | ").toStdString(),
                      "ソースファイル (*.java) | HTMLファイル （*.htm;*.html） | "
                      "テキストファイル （*.txt） | "
                      "すべてのファイル (*.java;*.htm;*.html;*.txt)");
            // Filter 1 lets only Hello.java through, even though the folder holds three files.
            shownFiles(dialog, {"sub", "Hello.java"});

            // The user picks the text files: only they are listed.
            types->setFocus();
            // Two Down presses move from the first entry to the third, the text files. They change
            // the selection the way a user would, rather than through setCurrentIndex.
            QTest::keyClick(types, Qt::Key_Down);
            QTest::keyClick(types, Qt::Key_Down);
            EXPECT_EQ(types->currentText().toStdString(), "テキストファイル （*.txt）");
            shownFiles(dialog, {"sub", "notes.txt"});
            dialog.findChild<QLineEdit *>("fileNameEdit")->setText("notes.txt");
            // Accepting with a file name typed writes both the chosen file and the filter the
            // dialog was left on back into request.
            static_cast<QDialog &>(dialog).accept();
        });
    // The filter in use when the dialog closed comes back as 3, so the next dialog can start on
    // it.
    EXPECT_EQ(request.filterIndex, 3);
    EXPECT_EQ(request.fileName, platform::FilePath::fromQt(dir + "/notes.txt"));

    // The save dialog starts on the filter it is given.
    request.filter = documents::saverules::saveFilter();
    // In the save filter, index 3 is the HTML entry, so the dialog opens filtered to *.html and
    // lists only page.html and sub.
    request.filterIndex = 3;
    request.fileName = platform::FilePath::fromQt(dir + "/page.html");
    // saveFile returns false because whileShown rejects the dialog after the inspection.
    whileShown<QFileDialog>([&] { EXPECT_FALSE(platform::dialogs().saveFile(request)); },
                            [&](QFileDialog &dialog) {
                                EXPECT_EQ(dialog.findChild<QComboBox *>("fileTypeCombo")
                                              ->currentText()
                                              .toStdString(),
                                          "HTMLファイル （*.html）");
                                shownFiles(dialog, {"sub", "page.html"});
                            });
}

// Under LANG=C, Qt's file dialog wrote the folder type, sizes and dates in English.
TEST_F(QtFileDialogs, SpeakJapaneseWhateverTheSystemLocale)
{
    // The translations are installed before any dialog is built, so Qt's own texts in it (folder
    // type, sizes, dates) appear in Japanese.
    platform::installJapaneseTranslations();
    // Expected values are formatted with an explicit Japanese locale, independent of the system
    // locale, so the check holds under LANG=C.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QFileInfo hello(dir + "/Hello.java");
    platform::FileDialogRequest request;
    request.filter = documents::saverules::openFilter();
    // Index 4 is the all-files entry, so every file in the folder is listed.
    request.filterIndex = 4;
    request.fileName = platform::FilePath::fromQt(hello.filePath());
    whileShown<QFileDialog>(
        [&] { platform::dialogs().openFile(request); },
        [&](QFileDialog &dialog) {
            auto rows = shownFiles(dialog, {"sub", "Hello.java", "page.html", "notes.txt"});
            EXPECT_EQ(rows["sub"].at(2).toStdString(), "フォルダ");
            EXPECT_EQ(rows["Hello.java"].at(1).toStdString(),
                      japanese.formattedDataSize(hello.size()).toStdString());
            EXPECT_EQ(rows["Hello.java"].at(3).toStdString(),
                      japanese.toString(hello.lastModified(), QLocale::ShortFormat).toStdString());
            // The type column is only required to start with "Java " and to contain no
            // untranslated "source".
            EXPECT_TRUE(rows["Hello.java"].at(2).startsWith("Java "))
                << rows["Hello.java"].at(2).toStdString();
            EXPECT_FALSE(rows["Hello.java"].at(2).contains("source"))
                << rows["Hello.java"].at(2).toStdString();
        });
    // The folder browser is the same dialog.
    whileShown<QFileDialog>(
        [&] {
            // The folder browser lists only the subfolder here, and its type column carries the
            // same translated folder type.
            platform::dialogs().browseFolder(nullptr,
                                             "フォルダの参照"_sj,
                                             platform::FilePath::fromQt(dir));
        },
        [&](QFileDialog &dialog) {
            EXPECT_EQ(shownFiles(dialog, {"sub"})["sub"].at(2).toStdString(), "フォルダ");
        });
}

// The JDK folder browser opens where the current folder is, so that OK keeps it.
TEST_F(QtFileDialogs, FolderBrowserOpensOnTheGivenFolder)
{
    const QString sub = dir + "/sub";
    const struct
    {
        QString start;
        QString opensOn;
    } cases[] = {
        {sub, sub},
        {sub + "/", sub},
        {dir + "/gone/bin", dir}, // a folder since removed: the nearest one still there
        {dir + "/Hello.java", dir},
    };
    for (const auto &c : cases) {
        whileShown<QFileDialog>(
            [&] {
                platform::dialogs().browseFolder(nullptr,
                                                 "フォルダの参照"_sj,
                                                 platform::FilePath::fromQt(c.start));
            },
            [&](QFileDialog &dialog) {
                // absolutePath has no trailing slash, so both sub and "sub/" must compare equal to
                // sub.
                EXPECT_EQ(dialog.directory().absolutePath(), c.opensOn) << c.start.toStdString();
            });
    }
    // Confirming at once chooses the folder it opened on.
    std::optional<platform::FilePath> chosen;
    // The timer is queued directly because this check needs browseFolder's return value, which
    // whileShown does not pass on.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QMetaObject::invokeMethod(dialog, "accept"); // the "選択" button
    });
    chosen = platform::dialogs().browseFolder(nullptr,
                                              "フォルダの参照"_sj,
                                              platform::FilePath::fromQt(sub));
    // Accepting without choosing anything returns the folder the browser opened on.
    EXPECT_EQ(chosen, platform::FilePath::fromQt(sub));
}

// Each line of a message stays one line, however long, as long as the screen can show it.
TEST(QtMessageBox, BreaksLinesOnlyWhereTheTextDoes)
{
    // availableGeometry leaves out the desktop's panels, so the box must fit in the space that
    // remains.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string longPath = "/home/gakusei/Quorva/work/jikken/dai3shou/Hello.java";
    std::string tooWide = "/";
    // The path grows by "folder/" until it is twice the screen width in the application font. It
    // then cannot fit on one line, whatever the screen size.
    while (QFontMetrics(QApplication::font()).horizontalAdvance(platform::toQt(tooWide))
           < 2 * screen.width())
        tooWide += "folder/";
    const struct
    {
        const char *what;
        QString text;
        bool fitsTheScreen;
    } cases[] = {
        {"the save question", documents::saverules::saveChangesQuestion(fp(longPath)), true},
        {"a short message", QStringLiteral("コンパイルするコードがありません。     "), true},
        {"a line wider than the screen",
         documents::saverules::saveChangesQuestion(fp(tooWide)),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        whileShown<QMessageBox>(
            [&] {
                platform::messageBox(nullptr,
                                     c.text,
                                     "Quorva",
                                     platform::MsgButtons::YesNoCancel,
                                     platform::MsgIcon::Warning);
            },
            [&](QMessageBox &box) {
                // Pending layout events run first, so the label's geometry is final before it is
                // measured.
                QCoreApplication::processEvents();
                auto *label = box.findChild<QLabel *>("qt_msgbox_label");
                ASSERT_TRUE(label);
                // frameGeometry includes the window frame, so the whole window must fit within the
                // screen's width.
                EXPECT_LE(box.frameGeometry().width(), screen.width());
                EXPECT_TRUE(box.rect().contains(label->geometry()));
                if (c.fitsTheScreen) {
                    const QFontMetrics metrics(label->font());
                    // The text is split only at its own newlines. Each line must fit within the
                    // label's content width, which means Qt did not have to wrap it.
                    for (QString line : c.text.split('\n')) {
                        while (line.endsWith(' '))
                            line.chop(1);
                        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                            << line.toStdString();
                    }
                } else {
                    // The too-wide line must wrap: the label must be at least as tall as its
                    // wrapped text needs at its width, so no line is clipped.
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                }
                // A picture of the save question is saved into the build directory for visual
                // inspection.
                if (c.what == std::string("the save question")) {
                    EXPECT_TRUE(box.grab().save(QString(QUORVA_BINARY_DIR) + "/save-question.png"));
                }
            });
    }
}

} // namespace
