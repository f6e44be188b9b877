/*
 * Drives the main window through its fixture to check the state it starts in, its menus, tool bar
 * and status bar, and how a close asks about modified pages and writes settings and history. It
 * also covers how file names from the command line or with odd bytes are opened and shown, and how
 * view marks, page keys and undo behave. The fixture supplies form, dialogs with queued answers
 * and recorded messages, and helpers such as type, text, panel and path. Settings are read back
 * through TRegistry, and one test counts writes to the settings file through inotify.
 */
#include "tests/support/MainFormFixture.h"

#include "integration/JdkSearch.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <functional>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

using namespace shell;

namespace {

using MainFormTest = MainFormFixture;

TEST_F(MainFormTest, StartsWithTheUntitledMainPage)
{
    const platform::FilePath untitled = path("work/untitled.java");
    // The caption shows the native path of the untitled file under work/, then the page kind in
    // brackets.
    EXPECT_EQ(caption(), "Quorva - " + untitled.native() + " [ メイン ]");
    // UntitledPath and WorkDir agree with the caption, and the work folder already exists on disk.
    EXPECT_EQ(form->files().UntitledPath(), untitled);
    EXPECT_EQ(form->files().WorkDir(), path("work/"));
    EXPECT_TRUE(platform::paths::directoryExists(form->files().WorkDir()));
    EXPECT_EQ(form->pages().CurrentFile(), untitled);
    EXPECT_EQ(form->pages().currentPath(), untitled);
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(tabCaption(0), "untitled.java");
    EXPECT_TRUE(form->CompileListBox->isHidden());
    EXPECT_EQ(form->FontEdit->text(), "9");
    EXPECT_EQ(form->ProgTypeComboBox->currentIndex(), 0);
    EXPECT_EQ(form->ProgTypeComboBox->currentText().toStdString(), "アプレット");
    EXPECT_EQ(panel(0), "       1:   1");
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(panel(2), "挿入");
    EXPECT_EQ(panel(3), "");
    // The keys object starts in insert mode with change tracking on and a tab position of 5, the
    // value a completed close later stores as TabPos.
    EXPECT_TRUE(form->keys().InsertMode());
    EXPECT_TRUE(form->keys().TrackChanges().on());
    EXPECT_EQ(form->keys().TabPos(), 5);
    EXPECT_TRUE(form->environment().BinDir().isEmpty());
    EXPECT_EQ(form->width(), 700);
    EXPECT_EQ(form->height(), 500);
    EXPECT_EQ(form->x(), 221); // the form's position, not the screen's corner
    EXPECT_EQ(form->y(), 138);
    // The batch file used for running lives in the private temporary folder.
    EXPECT_EQ(form->java().BatchPath(), platform::folders::privateTempDir() + "~$$.sh");
    // The settings key exists after the first start even though nothing was written yet.
    platform::TRegistry registry;
    EXPECT_TRUE(registry.KeyExists("\\Software\\Norvane\\Quorva"));
}

TEST_F(MainFormTest, MenusCarryTheirCaptionsAndShortcuts)
{
    struct Item
    {
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    const Item items[] = {
        {"FileMenuNew", "新規作成(&N)", "Ctrl+N"},
        {"FileMenuOpen", "開く(&O)...", "Ctrl+O"},
        {"FileMenuSave", "上書き保存(&S)", "Ctrl+S"},
        {"FileMenuSaveAs", "名前を付けて保存(&A)...", ""},
        {"FileMenuSaveAll", "すべて保存（&V）", ""},
        {"FileMenuClose", "閉じる（&C）", ""},
        {"FileMenuCloseAll", "すべて閉じる（&L）", ""},
        {"FileMenuPrintSetup", "ページ設定(&T)...", ""},
        {"FileMenuPrint", "印刷(&P)", "Ctrl+P"},
        {"FileMenuExit", "終了(&X)", ""},
        {"EditMenuUndo", "元に戻す(&U)", "Ctrl+Z"},
        {"EditMenuCut", "切り取り(&T)", "Ctrl+X"},
        {"EditMenuCopy", "コピー(&C)", "Ctrl+C"},
        {"EditMenuPaste", "貼り付け(&P)", "Ctrl+V"},
        {"EditMenuDel", "削除（&D）", "Ctrl+Del"},
        {"EditMenuSelAll", "すべて選択(&L)", ""},
        {"SearchMenuFind", "検索（&F）...", "Ctrl+F"},
        {"SearchMenuReplace", "置換（&R）...", "Ctrl+R"},
        {"ViewMenuFont", "フォント設定（&F）...", ""},
        {"ViewMenuColor", "背景色(&B)", ""},
        {"ViewMenuClearHis", "履歴をクリア", ""},
        {"ViewMenuTab", "タブ位置（&T）...", ""},
        {"ViewMenuLineNumbers", "行番号(&L)", ""},
        {"ViewMenuSyntaxColor", "Java の色分け(&J)", ""},
        {"ViewMenuBrackets", "対応する括弧(&M)", ""},
        {"ViewMenuCaretLine", "カーソル行の強調(&H)", ""},
        {"ViewMenuErrorMarks", "エラー行の印(&E)", ""},
        {"ViewMenuNextPage", "次のページ(&N)", "Ctrl+Tab"},
        {"ViewMenuPrevPage", "前のページ(&P)", "Ctrl+Shift+Tab"},
        {"ViewMenuPane", "メッセージ欄とエディタの切り替え(&W)", "F6"},
        {"ToolMenuCompile", "コンパイル（&C）", "Ctrl+F9"},
        {"ToolMenuApplet", "アプレット(&A)", ""},
        {"ToolMenuApplication", "アプリケーション(&P)", ""},
        {"ToolMenuDo", "実行(&R)", "F9"},
        {"ToolMenuEnv", "環境設定(&E)...", ""},
        {"ToolMenuSetLink", "ファイルの関連付け（&A）", ""},
        {"ToolMenuDelLink", "関連付けの削除（&D）", ""},
        {"HelpMenuHelp", "Quorva について(&H)", ""},
        {"HelpMenuAbout", "バージョン情報(&A)", ""},
        {"UndoItem", "元に戻す(&U)", "Ctrl+Z"},
        {"CutItem", "切り取り(&T)", "Ctrl+X"},
        {"CopyItem", "コピー(&C)", "Ctrl+C"},
        {"PasteItem", "貼り付け(&P)", "Ctrl+V"},
        {"DelItem", "削除（&D）", "Ctrl+Del"},
        {"SelAllItem", "すべて選択（&L）", ""},
        {"CloseItem", "このページを閉じる（&W）", "Ctrl+F4"},
    };
    for (const Item &item : items) {
        SCOPED_TRACE(item.name);
        // Each action is looked up by object name, so a renamed action fails here by name before
        // its caption or shortcut is compared; an empty shortcut string means none is set.
        auto *action = form->findChild<QAction *>(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.caption);
        // QKeySequence::toString gives the portable form such as "Ctrl+Shift+Tab", which is what
        // the table holds.
        EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcut);
    }

    const std::pair<const char *, const char *> menus[] = {{"FileMenu", "ファイル(&F)"},
                                                           {"EditMenu", "編集(&E)"},
                                                           {"SearchMenu", "検索（&S）"},
                                                           {"ViewMenu", "表示（&V）"},
                                                           {"ToolMenu", "ツール(&T)"},
                                                           {"HelpMenu", "ヘルプ(&H)"},
                                                           {"FileMenuReopen", "開き直す（&R）"},
                                                           {"ToolMenuProgType",
                                                            "プログラムタイプ(&P)"}};
    for (const auto &[name, title] : menus) {
        // Submenus such as the reopen list and the program type choice are QMenu children found
        // the same way, by object name.
        auto *menu = form->findChild<QMenu *>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(menu->title().toStdString(), title);
    }

    // The context menu in its order, separators included.
    QStringList popup;
    for (QAction *action : form->PopupMenu1->actions())
        popup << (action->isSeparator() ? "-" : action->objectName());
    // A "-" stands for each separator, so one string checks the order and the grouping together.
    EXPECT_EQ(popup.join(' ').toStdString(),
              "UndoItem - CutItem CopyItem PasteItem DelItem - SelAllItem - CloseItem");
}

TEST_F(MainFormTest, ToolBarButtonsHaveHintsAndVisibleIcons)
{
    const std::pair<const char *, const char *> buttons[] = {{"NewButton", "新規作成"},
                                                             {"OpenButton", "開く"},
                                                             {"SaveButton", "上書き保存"},
                                                             {"PrintButton", "印刷"},
                                                             {"CutButton", "切り取り"},
                                                             {"CopyButton", "コピー"},
                                                             {"PasteButton", "貼り付け"},
                                                             {"UndoButton", "元に戻す"},
                                                             {"RunButton", "実行"}};
    for (const auto &[name, hint] : buttons) {
        auto *button = form->findChild<QToolButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip().toStdString(), hint);
        // A null 16x16 pixmap would mean the icon has nothing to draw at tool bar size.
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << name;
    }
}

TEST_F(MainFormTest, ClosingAsksForEveryModifiedPageLastFirstAndCancelKeepsTheWindow)
{
    type("main");
    form->files().FileMenuNewClick(); // a second page, unit1.java
    type("second");
    ASSERT_EQ(pageCount(), 2);

    // The first answer, No, goes to the question for unit1.java, the last page; Cancel for
    // untitled.java then stops the close, so the event stays unaccepted.
    dialogs.messageAnswers = {platform::MsgResult::No, platform::MsgResult::Cancel};
    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    // Two questions, last page first, show that each modified page was asked about in turn.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].text.find("unit1.java"), std::string::npos);
    EXPECT_NE(dialogs.messages[1].text.find("untitled.java"), std::string::npos);
    // Nothing was written: the settings are saved only by a close that goes through.
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Norvane\\Quorva", false));
    EXPECT_FALSE(registry.ValueExists("WindowState"));
}

TEST_F(MainFormTest, ACloseThatGoesThroughWritesSettingsAndHistory)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    // With no page modified, no question is shown and the close goes through.
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(dialogs.messages.empty());
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Norvane\\Quorva", false));
    // The stored geometry and tab position match the start values: 700 wide at 221,138, and tab
    // position 5.
    EXPECT_EQ(registry.ReadInteger("WindowWidth"), 700);
    EXPECT_EQ(registry.ReadInteger("WindowLeft"), 221);
    EXPECT_EQ(registry.ReadInteger("WindowTop"), 138);
    EXPECT_EQ(registry.ReadInteger("TabPos"), 5);
    // The history file is written by the same close, under the fixture's folder.
    EXPECT_TRUE(platform::paths::fileExists(path("History")));
}

// The panel widths are those of the form's font: the installed font that stands in for it, or
// a longer text, needs more, and the panel grows to it.
TEST_F(MainFormTest, NoStatusPanelCutsItsText)
{
    // Three fonts are tried: the bar's own, and the PGothic font at two sizes.
    const QFont fonts[] = {form->StatusBar->font(),
                           platform::fonts::makeFont(platform::fonts::kPGothic, -12),
                           platform::fonts::makeFont(platform::fonts::kPGothic, -20)};
    const struct
    {
        int panel;
        const char *text;
        // designWidth is the least width each panel keeps whatever its text: 65 for panels 0 and
        // 2, and 75 for panel 1.
        int designWidth;
    } texts[] = {
        {0, "       1:   1", 65},
        {0, "    1234:  43", 65},
        {0, "99999999:9999", 65},
        {0, "       7:123456", 65},
        {1, "変更あり", 75},
        {1, "", 75},
        {2, "挿入", 65},
        {2, "上書き", 65},
    };
    for (const QFont &font : fonts) {
        form->StatusBar->setFont(font);
        for (const auto &t : texts) {
            SCOPED_TRACE(font.family().toStdString() + " " + std::to_string(font.pixelSize())
                         + "px, \"" + t.text + "\"");
            // The UTF-8 literal goes through QString into the program's own string form before it
            // reaches setPanelText.
            form->setPanelText(t.panel, platform::fromQt(QString::fromUtf8(t.text)));
            const auto *label = form->findChild<QLabel *>(QString("StatusPanel%1").arg(t.panel));
            ASSERT_TRUE(label);
            // The status bar and the window lay themselves out again, a round each.
            const auto fits = [label] {
                // A label fits when it is at least as wide and as tall as its size hint; qWaitFor
                // polls this for up to 1000 ms.
                return label->width() >= label->sizeHint().width()
                       && label->height() >= label->sizeHint().height();
            };
            EXPECT_TRUE(QTest::qWaitFor(fits, 1000))
                << label->width() << "x" << label->height() << " for a text needing "
                << label->sizeHint().width() << "x" << label->sizeHint().height();
            EXPECT_GE(label->width(), t.designWidth);
        }
    }
    form->StatusBar->setFont(fonts[1]);
    form->setPanelText(0, "    1234:  43");
    QTest::qWait(50);
    // Saves a picture of the bar in the build directory for a look by eye; the test requires only
    // that the save succeeds.
    EXPECT_TRUE(form->StatusBar->grab().save(QString(QUORVA_BINARY_DIR) + "/status-bar.png"));
}

// The caret's place, shown anew with every key, paints its own panel alone while its text needs
// the same room: the status bar is neither laid out nor painted whole for it.
TEST_F(MainFormTest, TheCaretsPlacePaintsItsPanelAlone)
{
    form->show();
    // Counts Paint events per watched object and returns false, so every paint still reaches its
    // label.
    struct PaintCount : QObject
    {
        std::map<const QObject *, int> paints;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints[watched];
            return false;
        }
    } count;
    std::vector<QLabel *> panels;
    for (int i = 0; i < 4; ++i) {
        panels.push_back(form->findChild<QLabel *>(QString("StatusPanel%1").arg(i)));
        ASSERT_TRUE(panels.back());
        panels.back()->installEventFilter(&count);
    }
    // Five rounds of posted events and processing let deferred layout and update requests run
    // before the counts are read.
    const auto settle = [&] {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };
    // The panel laid out for a place of these many digits.
    for (const char *place : {"       1:   1", "      10:  10", "      10:  11"}) {
        form->setPanelText(0, place);
        settle();
    }
    // These places have as many digits as the last warm-up one, so panel 0 needs no more room and
    // only it may repaint; a paint counted on panels 1 to 3 means the bar was laid out or painted
    // whole.
    for (const char *place : {"      11:  11", "      11:  12", "      98:  76"}) {
        SCOPED_TRACE(place);
        // Cleared for each step, so each place is judged by its own paints alone.
        count.paints.clear();
        form->setPanelText(0, place);
        settle();
        EXPECT_EQ(panels[0]->text().toStdString(), place);
        EXPECT_GE(count.paints[panels[0]], 1);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(count.paints[panels[std::size_t(i)]], 0) << "panel " << i;
    }
}

// The first start's word on the JDK it found shows whole in the window as it first opens, and
// any status too long for the panel can still be read in its hint.
TEST_F(MainFormTest, TheFoundJdkShowsWholeInTheStatusBar)
{
    // The check runs at the 700x500 size the window first opens with, so a fit here means the
    // whole status shows without any resizing.
    ASSERT_EQ(form->size(), QSize(700, 500));
    const std::string found = integration::JdkFoundStatus(
        platform::FilePath::fromNative("/usr/lib/jvm/java-17-openjdk-amd64/bin"));
    const auto *label = form->findChild<QLabel *>("StatusPanel3");
    ASSERT_TRUE(label);
    for (const QFont &font :
         {form->StatusBar->font(), platform::fonts::makeFont(platform::fonts::kPGothic, -12)}) {
        SCOPED_TRACE(font.family().toStdString());
        form->StatusBar->setFont(font);
        form->setPanelText(3, found);
        QTest::qWait(20);
        // contentsRect leaves out the frame on both sides, so the size hint less twice the frame
        // width is the room the text itself needs.
        EXPECT_GE(label->contentsRect().width(), label->sizeHint().width() - 2 * label->frameWidth())
            << "the text needs " << label->sizeHint().width() << " pixels";
        // The hint repeats the panel text, so a text the panel cuts stays readable; clearing the
        // text at the end clears the hint as well.
        EXPECT_EQ(label->toolTip(), label->text());
    }
    const QString path = platform::toQt(found);
    EXPECT_TRUE(path.contains("/usr/lib/jvm/java-17-openjdk-amd64/bin")) << path.toStdString();
    EXPECT_TRUE(form->StatusBar->grab().save(QString(QUORVA_BINARY_DIR) + "/status-jdk-found.png"));
    form->setPanelText(3, "");
    EXPECT_EQ(label->toolTip(), "");
}

// Counts how often a file of a folder is written or put in place by a rename, as the system
// sees it.
class WriteWatch
{
public:
    // Opens a non-blocking inotify descriptor on the folder for files closed after writing and
    // files moved in. The second event covers a temporary file renamed over the target, so either
    // way of storing counts once.
    WriteWatch(const QString &folder, std::string name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(std::move(name))
    {
        ::inotify_add_watch(m_fd,
                            QFile::encodeName(folder).constData(),
                            IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~WriteWatch() { ::close(m_fd); }

    // Drains every queued event and adds those naming m_name to a running total, so later calls
    // return the count since construction; read fails with EAGAIN once the queue is empty, which
    // ends the loop.
    int count()
    {
        // alignas lets the buffer be read as inotify_event records; each record is followed by len
        // bytes of name, which `at` steps over along with the header.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return m_count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event with len 0 concerns the watched folder itself and carries no name, so
                // it is skipped.
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    std::string m_name;
    int m_count = 0;
};

TEST_F(MainFormTest, ACloseWritesTheSettingsFileOnce)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/quorva";
    ASSERT_TRUE(QFile::exists(folder + "/registry.reg")); // the start made the key
    WriteWatch writes(folder, "registry.reg");
    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    // One counted event means one store, whether written in place or renamed into place; more
    // means the close stored its settings more than once.
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(MainFormTest, AStoreThatCannotBeWrittenKeepsTheWindowOpenAndSaysWhy)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/quorva";
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file takes the folder's place, so registry.reg cannot be created beneath it and the
    // close must be refused with a single error naming the full path and the reason.
    testenv::writeFile(folder, "a file where the folder should be");
    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0],
              "設定ファイル " + folder.toStdString()
                  + "/registry.reg "
                    "に書き込めません。\nパスの途中にフォルダではないファイルがあります。");
}

TEST_F(MainFormTest, TheMessagePaneKeepsJavacsCaretUnderTheCharacterItMeans)
{
    // javac puts its ^ under a line of the source with one blank per character before it: in the
    // pane every ASCII character takes the same width, and a Japanese one two of them.
    const QFont font = form->CompileListBox->font();
    EXPECT_EQ(font.pixelSize(), 12);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(u' ');
    ASSERT_GT(width, 0);
    // Every printable ASCII character from space to tilde must advance exactly one space width.
    for (char16_t c = u' '; c <= u'~'; ++c)
        EXPECT_EQ(metrics.horizontalAdvance(QChar(c)), width) << char(c);
    // Both strings are 21 characters long, so with equal advances they take equal widths and the
    // caret keeps its column.
    EXPECT_EQ(metrics.horizontalAdvance("    int x = s.length;"),
              metrics.horizontalAdvance("             ^       "));
    // The Japanese face the package brings.
    EXPECT_EQ(QFontInfo(font).family(), "IPAGothic");
    // In that face the character あ advances exactly two space widths.
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("あ")), 2 * width);
}

TEST_F(MainFormTest, TabNeverMovesTheFocusOutOfTheMessagePane)
{
    form->CompileListBox->show();
    form->CompileListBox->setFocus();
    // Tab sent straight to the pane must leave the focus there rather than pass it to the next
    // control.
    QTest::keyClick(form->CompileListBox, Qt::Key_Tab);
    EXPECT_TRUE(form->CompileListBox->hasFocus());
}

TEST_F(MainFormTest, TheCommandLineFileOpensAsTheMainPageWithItsJavaName)
{
    QDir(home).mkpath("My Programs");
    testenv::writeFile(home + "/My Programs/Hello.java", "class Hello {}\r\n");
    form->files().FileMenuNewClick(); // something in the main page, which the command line replaces
    // The two arguments join to "My Programs/Hello.txt" under home, and .txt is replaced, so the
    // existing Hello.java opens and one page is left.
    form->OpenCommandLineFile({path("My").native(), "Programs/Hello.txt"});
    EXPECT_EQ(pageCount(), 1);
    EXPECT_EQ(text(), "class Hello {}\r\n");
    EXPECT_EQ(tabCaption(0), "Hello.java");
    EXPECT_EQ(form->pages().CurrentFile(), path("My Programs/Hello.java"));

    dialogs.messageAnswers = {platform::MsgResult::OK};
    // Missing.java does not exist, so one message names it, the page is left empty, and the
    // caption falls back to the bare program name.
    form->OpenCommandLineFile({path("Missing").native()});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(path("Missing.java").native()), std::string::npos);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(caption(), "Quorva");

    // A name CP932 cannot hold, with its extension forced.
    testenv::writeFile(home + QString::fromUtf8("/Ünïcödé 표.java"), "class B {}\r\n");
    // The name holds characters CP932 cannot, yet it opens with .java appended and its text
    // loaded.
    form->OpenCommandLineFile({path("Ünïcödé 표").native()});
    EXPECT_EQ(form->pages().CurrentFile(), path("Ünïcödé 표.java"));
    EXPECT_EQ(text(), "class B {}\r\n");
}

} // namespace

TEST_F(MainFormTest, ViewMenuCheckMarksSwitchWhatTheEditorShowsAndAreKept)
{
    platform::SourceRichEd &editor = *form->SourceRichEd;
    const struct
    {
        QAction *item;
        std::function<bool()> shown;
    } items[] = {
        {form->ViewMenuLineNumbers, [&] { return editor.lineNumbersShown(); }},
        {form->ViewMenuSyntaxColor, [&] { return editor.colouringShown(); }},
        {form->ViewMenuBrackets, [&] { return editor.bracketsMatched(); }},
        {form->ViewMenuCaretLine, [&] { return editor.caretLineShown(); }},
        {form->ViewMenuErrorMarks, [&] { return editor.errorMarksShown(); }},
    };
    // Each item starts checkable and checked with its feature shown, and one trigger turns the
    // feature off.
    for (const auto &[item, shown] : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(shown());
        item->trigger();
        EXPECT_FALSE(shown());
    }
    // Only colouring is back on, so the reopened window must show it alone, which shows that each
    // mark is stored on its own.
    form->ViewMenuSyntaxColor->trigger(); // on again

    QCloseEvent close;
    QCoreApplication::sendEvent(form.get(), &close);
    ASSERT_TRUE(close.isAccepted());
    // A fresh window after the accepted close reads the stored marks; a margin width of 0 shows
    // the line-number margin is really gone, not just unchecked.
    form = std::make_unique<testenv::MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    platform::SourceRichEd &next = *form->SourceRichEd;
    EXPECT_FALSE(form->ViewMenuLineNumbers->isChecked());
    EXPECT_FALSE(next.lineNumbersShown());
    EXPECT_EQ(next.marginWidth(), 0);
    EXPECT_TRUE(form->ViewMenuSyntaxColor->isChecked());
    EXPECT_TRUE(next.colouringShown());
    EXPECT_FALSE(next.bracketsMatched());
    EXPECT_FALSE(next.caretLineShown());
    EXPECT_FALSE(next.errorMarksShown());
}

TEST_F(MainFormTest, PageKeysGoRoundThePagesAsATabClickDoes)
{
    type("main");
    form->files().FileMenuNewClick();
    type("one");
    form->files().FileMenuNewClick();
    type("two");
    ASSERT_EQ(pageCount(), 3);
    ASSERT_EQ(currentPage(), 2);

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        const char *text;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0, "main\r\n"}, // from the last page on to the first
        {Qt::Key_PageDown, Qt::ControlModifier, 1, "one\r\n"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, "main\r\n"},
        {Qt::Key_PageUp, Qt::ControlModifier, 2, "two\r\n"},
        {Qt::Key_Tab, Qt::ControlModifier, 0, "main\r\n"},
    };
    // Ctrl+Tab and Ctrl+PageDown go to the next page, while Ctrl+Shift+Tab and Ctrl+PageUp go to
    // the previous one, wrapping at both ends; from page 0, PageUp reaches page 2.
    for (const auto &step : steps) {
        // The keys go to the editor, which must hand them on to the window rather than insert a
        // tab.
        QTest::keyClick(form->SourceRichEd, step.key, step.modifiers);
        EXPECT_EQ(currentPage(), step.page) << step.text;
        EXPECT_EQ(text(), step.text);
        EXPECT_EQ(panel(1), "変更あり"); // each page keeps its mark through the switch
    }
    // No tab character went into any page.
    EXPECT_EQ(form->pages().PageLines(1), std::vector<std::string>{"one"});
}

TEST_F(MainFormTest, ANameThatIsNotUtf8IsShownWithItsBytesAndKeptAsItIs)
{
    // As file managers show it: the byte that is no character as "\\xE9"; a tab shows "&".
    const platform::FilePath file = path("R&D caf\xE9.java");
    // replaceContent gives a false value when the write succeeded.
    ASSERT_FALSE(platform::files::replaceContent(file, "class A {}\r\n"));
    form->files().OpenFileIntoPage(file);
    EXPECT_EQ(form->pages().CurrentFile(), file);
    // The tab caption doubles the & so it is not taken as a mnemonic, and the byte E9 shows as the
    // text \xE9; the window caption and panel 3 keep a single &.
    EXPECT_EQ(tabCaption(0), "R&&D caf\\xE9.java");
    EXPECT_EQ(caption(), "Quorva - " + home.toStdString() + "/R&D caf\\xE9.java [ メイン ]");
    EXPECT_EQ(panel(3), home.toStdString() + "/R&D caf\\xE9.java を開きました。");

    dialogs.messageAnswers = {platform::MsgResult::OK};
    // A missing file whose name has the same byte is reported with that byte shown the same way.
    form->files().OpenFileIntoPage(path("gone\xE9.java"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("/gone\\xE9.java"), std::string::npos)
        << dialogs.messages[0].text;
}

TEST_F(MainFormTest, UndoGoesOnAfterASaveAndTheMarkFollowsTheSavedText)
{
    const platform::FilePath file = path("A.java");
    testenv::writeFile(home + "/A.java", "abc\r\n");
    form->files().OpenFileIntoPage(file);
    form->SourceRichEd->setSelStart(3);
    type("d");
    // Saving clears the modified mark but keeps the undo history, so Undo stays enabled after the
    // save.
    form->files().FileMenuSaveClick();
    ASSERT_EQ(panel(1), "");
    // The edit commands are updated first, so the menu item's enabled state reflects the editor
    // after the save.
    form->edits().UpdateEditCommands();
    EXPECT_TRUE(form->EditMenuUndo->isEnabled());

    QTest::keyClick(form->SourceRichEd, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "abc\r\n");
    // The mark is measured against the saved text: undoing past the save sets it, redoing back
    // clears it, and isModified agrees.
    EXPECT_EQ(panel(1), "変更あり"); // the text is no longer the saved one
    form->SourceRichEd->redo();
    EXPECT_EQ(text(), "abcd\r\n");
    EXPECT_EQ(panel(1), ""); // back at the saved text
    form->SourceRichEd->undo();
    EXPECT_EQ(panel(1), "変更あり");
    EXPECT_TRUE(form->SourceRichEd->isModified());
}
