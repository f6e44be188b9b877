// The Find and Replace windows and the boxes they raise, on a real display under a window
// manager that focuses nothing by itself. The boxes are Qt's own, answered through the X server.

#include "tests/support/MainFormFixture.h"
#include "tests/support/WindowManager.h"

#include "editor/FindDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

using namespace editor;

namespace {

namespace x11 = testenv::x11;

class SearchWindowsX11 : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QUORVA_NEED_WINDOW_MANAGER();
        MainFormFixture::SetUp();
        platform::setDialogProvider(nullptr);
        form->SourceRichEd->setText("class A { int x; }");
        ASSERT_TRUE(testenv::x11::makeActive(*form));
    }

    TFindDialog &open(TFindDialog::Kind kind)
    {
        if (kind == TFindDialog::Kind::Find)
            form->search().SearchMenuFindClick();
        else
            form->search().SearchMenuReplaceClick();
        TFindDialog &window = kind == TFindDialog::Kind::Find ? *form->search().FindDialog1()
                                                              : *form->search().ReplaceDialog1();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        return window;
    }

    void expectTheEditorHasTheKeyboard()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }))
            << "the active window is " << activeWindowName();
        EXPECT_EQ(QApplication::focusWidget(), form->SourceRichEd);
    }

    static std::string activeWindowName()
    {
        const QWidget *active = QApplication::activeWindow();
        return active ? active->windowTitle().toStdString() : "none";
    }
};

// Where the user clicks the search window while its box is up.
enum class Click {
    // Its title bar, as a user moving it does, after dragging the box aside.
    TitleBar,
    // Inside it, in the part the box leaves visible.
    Inside,
};

// Clicks `window`, which `box` partly covers, as the user does.
void clickSearchWindow(const QWidget &window, const QWidget &box, Click where)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (where == Click::TitleBar) {
        x11::moveWindow(box, {frame.left(), frame.bottom() + 40});
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.frameGeometry().top() > frame.bottom(); }))
            << "the box did not move aside";
        x11::clickAt({frame.center().x(), (frame.top() + client.top()) / 2});
        return;
    }
    const QRect covered = box.frameGeometry();
    for (int x = client.left() + 4; x < client.right() - 4; x += 5) {
        if (!covered.contains(x, client.bottom() - 2)) {
            x11::clickAt({x, client.bottom() - 2});
            return;
        }
    }
    ADD_FAILURE() << "the box covers the whole window";
}

TEST_F(SearchWindowsX11, AFoundTextIsSelectedInTheEditorWhichTakesTheKeyboard)
{
    for (const auto kind : {TFindDialog::Kind::Find, TFindDialog::Kind::Replace}) {
        SCOPED_TRACE(kind == TFindDialog::Kind::Find ? "Find" : "Replace");
        form->SourceRichEd->setSelStart(0);
        TFindDialog &window = open(kind);
        window.setFindText("int");
        x11::pressKeys("Return");
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->SourceRichEd->selLength() == 3; }));
        EXPECT_EQ(form->SourceRichEd->selStart(), 10);
        expectTheEditorHasTheKeyboard();
        EXPECT_TRUE(window.isVisible());
        window.hide();
    }
}

// A box belongs to the search window that raised it: clicking that window leaves the box above
// it and with the keyboard, so Return answers it.
TEST_F(SearchWindowsX11, ABoxStaysAboveTheSearchWindowAndKeepsTheKeyboard)
{
    TFindDialog *window = nullptr;
    Click where = Click::TitleBar;
    std::vector<std::string> titles;
    x11::WhenShown<QMessageBox> user([&](QMessageBox &box) {
        titles.push_back(box.windowTitle().toStdString());
        SCOPED_TRACE(titles.back());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }))
            << "the box did not take the keyboard: the active window is " << activeWindowName();

        clickSearchWindow(*window, box, where);
        // The window manager raises what was clicked and moves the focus in its own time.
        QTest::qWait(300);
        x11::saveScreen("search-box-after-click.png");
        EXPECT_TRUE(x11::isAbove(box, *window)) << "the search window covers its box";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }))
            << "the box lost the keyboard: the active window is " << activeWindowName();

        x11::pressKeys("Return");
        if (!QTest::qWaitFor([&] { return !box.isVisible(); })) {
            ADD_FAILURE() << "Return did not reach the box";
            box.reject();
        }
    });

    const struct
    {
        TFindDialog::Kind kind;
        const char *findText;
        const char *keys; // the user's request in the search window
        Click where;
        std::vector<std::string> titles;
    } cases[] = {
        {TFindDialog::Kind::Find, "zzz", "Return", Click::TitleBar, {"結果"}},
        {TFindDialog::Kind::Replace, "zzz", "Return", Click::TitleBar, {"結果"}},
        {TFindDialog::Kind::Replace, "zzz", "Return", Click::Inside, {"結果"}},
        // Replace All: the question, answered Yes by Return, then the count.
        {TFindDialog::Kind::Replace, "int", "alt+a", Click::TitleBar, {"確認", "結果"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys + std::string(" ") + c.findText
                     + (c.where == Click::TitleBar ? " title bar" : " inside"));
        where = c.where;
        window = &open(c.kind);
        window->setFindText(c.findText);
        window->setReplaceText("long");
        titles.clear();
        x11::pressKeys(c.keys);
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles.size() == c.titles.size(); }));
        EXPECT_EQ(titles, c.titles);
        expectTheEditorHasTheKeyboard();
        EXPECT_TRUE(window->isVisible());
        window->hide();
    }
    EXPECT_EQ(text(), "class A { long x; }");
}

} // namespace
