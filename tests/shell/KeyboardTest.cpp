// The main window from the keyboard and for a screen reader: command keys wherever the focus is,
// the message pane reached and used with keys, mnemonics, and a name for every control.

#include "tests/support/MainFormFixture.h"

#include "platform/FilePath.h"
#include "toolchain/MessagePane.h"
#include "toolchain/RunMessages.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {

class KeyboardTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The pane with `count` run messages, each leading to a line of `file`.
    void fillPane(int count, const platform::FilePath &file = {})
    {
        std::vector<toolchain::Message> messages;
        for (int i = 1; i <= count; ++i) {
            toolchain::Message message;
            message.text = "message " + std::to_string(i);
            message.file = file;
            message.line = i;
            message.head = true;
            messages.push_back(message);
        }
        form->java().pane().clear();
        form->java().pane().append(messages);
        form->CompileListBox->show();
        QCoreApplication::processEvents();
    }

    static void press(QKeyCombination key)
    {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }
};

// The commands' keys act once wherever the focus is in the window: the editor, which hands menu
// keys on itself, and the message pane, which does not.
TEST_F(KeyboardTest, CommandKeysActOnceWhereverTheFocusIs)
{
    form->ToolMenuStop->setEnabled(true);
    const std::pair<QKeyCombination, QAction *> commands[] = {
        {Qt::CTRL | Qt::Key_F9, form->ToolMenuCompile},
        {QKeyCombination(Qt::Key_F9), form->ToolMenuDo},
        {QKeyCombination(Qt::Key_F8), form->ToolMenuSamples},
        {Qt::CTRL | Qt::Key_F2, form->ToolMenuStop},
    };
    fillPane(3);
    for (QWidget *focus : {static_cast<QWidget *>(form->SourceRichEd),
                           static_cast<QWidget *>(form->CompileListBox)}) {
        for (const auto &[key, item] : commands) {
            SCOPED_TRACE(focus->objectName().toStdString() + " "
                         + QKeySequence(key).toString().toStdString());
            focus->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }));
            // Nothing to compile or run: each command says so, in its own box.
            dialogs.messageAnswers = {platform::MsgResult::OK, platform::MsgResult::OK};
            QSignalSpy triggered(item, &QAction::triggered);
            press(key);
            EXPECT_EQ(triggered.count(), 1);
            form->ToolMenuStop->setEnabled(true);
            form->CompileListBox->show();
        }
    }
}

TEST_F(KeyboardTest, F6GoesBetweenTheEditorAndAShownPane)
{
    form->SourceRichEd->setFocus();
    press(QKeyCombination(Qt::Key_F6)); // no pane to go to
    EXPECT_TRUE(form->SourceRichEd->hasFocus());

    fillPane(2);
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(form->CompileListBox->hasFocus());
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_TRUE(form->SourceRichEd->hasFocus());
    EXPECT_EQ(text(), ""); // F6 never reaches the text
}

TEST_F(KeyboardTest, ReturnOnAMessageGoesToItsLineAsADoubleClickDoes)
{
    const platform::FilePath main = path("Main.java");
    testenv::writeFile(main.toQt(), "class Main {\r\n  int x;\r\n  int y;\r\n}\r\n");
    form->files().OpenFileIntoPage(main);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        fillPane(3, main);
        form->CompileListBox->setFocus();
        form->CompileListBox->setCurrentRow(2);
        form->SourceRichEd->setSelStart(0);
        press(QKeyCombination(key));
        EXPECT_EQ(form->SourceRichEd->selText(), "  int y;");
    }
}

// A screen reader finds a message where the pane shows it, after the pane has scrolled too.
TEST_F(KeyboardTest, TheScreenReaderFindsMessagesWhereTheyAreAfterScrolling)
{
    fillPane(60);
    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(form->CompileListBox);
    ASSERT_TRUE(pane);
    form->CompileListBox->scrollToItem(form->CompileListBox->item(50));
    QCoreApplication::processEvents();
    for (const int row : {0, 50, 59}) {
        SCOPED_TRACE(row);
        QListWidgetItem *item = form->CompileListBox->item(row);
        const QRect shown = form->CompileListBox->visualItemRect(item);
        const QRect global(form->CompileListBox->viewport()->mapToGlobal(shown.topLeft()),
                           shown.size());
        QAccessibleInterface *child = pane->child(row);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->text(QAccessible::Name), item->text());
        EXPECT_EQ(child->rect(), global);
        if (form->CompileListBox->viewport()->rect().contains(shown.center())) {
            QAccessibleInterface *at = pane->childAt(global.center().x(), global.center().y());
            ASSERT_TRUE(at);
            EXPECT_EQ(at->text(QAccessible::Name), item->text());
        }
    }
}

TEST_F(KeyboardTest, TheProgramTypeMenuAndTheSelectorAreOneChoice)
{
    ASSERT_EQ(form->ProgTypeComboBox->currentIndex(), 0);
    EXPECT_TRUE(form->ToolMenuApplet->isChecked());
    form->ToolMenuApplication->trigger();
    EXPECT_EQ(form->ProgramType(), 1);
    EXPECT_FALSE(form->ToolMenuApplet->isChecked());
    form->ProgTypeComboBox->setCurrentIndex(0);
    EXPECT_TRUE(form->ToolMenuApplet->isChecked());
    EXPECT_FALSE(form->ToolMenuApplication->isChecked());
    form->ToolMenuApplet->trigger(); // choosing the checked one again keeps it
    EXPECT_TRUE(form->ToolMenuApplet->isChecked());
    EXPECT_EQ(form->ProgramType(), 0);
}

// Alt and a menu's letter, then an item's letter: within one menu no two items share a letter,
// nor two menus of the menu bar.
TEST_F(KeyboardTest, NoTwoItemsOfAMenuShareTheirLetter)
{
    const auto letter = [](const QString &text) -> QChar {
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    const std::function<void(const QString &, const QList<QAction *> &)> check =
        [&](const QString &where, const QList<QAction *> &items) {
            std::map<QChar, QString> taken;
            for (QAction *item : items) {
                if (item->isSeparator())
                    continue;
                const QString text = item->menu() ? item->menu()->title() : item->text();
                if (const QChar c = letter(text); !c.isNull()) {
                    const auto [at, fresh] = taken.emplace(c, text);
                    EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << text.toStdString()
                                       << "\" and \"" << at->second.toStdString() << "\"";
                }
                if (item->menu())
                    check(item->menu()->title(), item->menu()->actions());
            }
        };
    check("MainMenu", form->MainMenu->actions());
    check("PopupMenu1", form->PopupMenu1->actions());
}

// Every control a screen reader reaches is named, icon-only buttons and arrows included.
TEST_F(KeyboardTest, EveryControlHasAnAccessibleName)
{
    fillPane(1);
    int checked = 0;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(form.get()) || widget->window() != form.get())
            continue;
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
        if (!control)
            continue;
        switch (control->role()) {
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::PageTabList:
            break;
        default:
            continue;
        }
        ++checked;
        EXPECT_FALSE(control->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    EXPECT_GT(checked, 10); // the tool bar's buttons at least were seen
}

} // namespace
