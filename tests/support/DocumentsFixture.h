#pragma once

#include "tests/support/FakeWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include "documents/DocumentsHost.h"
#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "editor/EditCommands.h"
#include "editor/EditorHost.h"
#include "editor/KeyRules.h"
#include "editor/Keys.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/SourceRichEd.h"
#include "platform/TabControl.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

// The pages and the file commands over a real editor and tab strip in a throwaway home, with the
// editor's key handling that keeps the status panels, and dialogs answered by a script.
class DocumentsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = testenv::freshDir("home");
        auto *layout = new QVBoxLayout(&widget);
        tabs = new platform::TabControl(&widget);
        editor = new platform::SourceRichEd(&widget);
        layout->addWidget(tabs);
        layout->addWidget(editor);
        widget.resize(700, 500);
        window = std::make_unique<FakeWindow>(widget, *editor);
        edits = std::make_unique<editor::EditCommands>(*editor,
                                                       editor::EditControls{},
                                                       menuBar,
                                                       contextMenu);
        keys = std::make_unique<editor::Keys>(*editor, *edits, *window);
        pages = std::make_unique<documents::Pages>(*editor, *tabs, keys->TrackChanges(), *window);
        files = std::make_unique<documents::FileCommands>(*pages, reopen);
        // As the main window connects them.
        QObject::connect(tabs, &platform::TabControl::changing, [this] {
            platform::guarded([&] { pages->TabControl1Changing(); });
        });
        QObject::connect(tabs, &QTabBar::currentChanged, [this] {
            platform::guarded([&] { pages->TabControl1Change(); });
        });
        QObject::connect(editor, &platform::SourceRichEd::changed, [this] {
            keys->SourceRichEdChange();
        });
        QObject::connect(editor, &platform::SourceRichEd::selectionChange, [this] {
            keys->SourceRichEdSelectionChange();
        });
        editor->onKeyPress = [this](char &key) { keys->SourceRichEdKeyPress(key); };
        widget.show();
        keys->setInsertMode(true);
        start();
    }

    // The window's start-up, as far as the documents take part in it.
    void start()
    {
        files->startWork(platform::FilePath::fromQt(home) / "");
        files->startHistory(platform::FilePath::fromQt(home) / "");
        keys->TrackChanges().set(true);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        files.reset();
        pages.reset();
    }

    // The documents as a new run of the program finds them: the recent-files list written at
    // the end and read at the start, one empty main page.
    void restart()
    {
        files->endHistory();
        files.reset();
        pages.reset();
        pages = std::make_unique<documents::Pages>(*editor, *tabs, keys->TrackChanges(), *window);
        files = std::make_unique<documents::FileCommands>(*pages, reopen);
        start();
    }

    // A path in the throwaway home; `name` is UTF-8.
    platform::FilePath path(const std::string &name) const
    {
        return platform::FilePath::fromQt(home) / name;
    }
    std::string text() const { return editor->text(); }
    int pageCount() const { return tabs->count(); }
    int currentPage() const { return tabs->currentIndex(); }
    std::string tabCaption(int i) const { return tabs->tabText(i).toStdString(); }
    std::string panel(int i) const { return utf8(window->panels.at(std::size_t(i))); }
    std::string caption() const { return window->caption.toStdString(); }
    // Types text into the editor as the user would.
    void type(const QString &typed) { QTest::keyClicks(editor, typed); }
    // A user's click on tab i.
    void clickTab(int i)
    {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QCoreApplication::processEvents();
    }

    QString home;
    ScriptedDialogs dialogs;
    QWidget widget;
    platform::TabControl *tabs = nullptr;
    platform::SourceRichEd *editor = nullptr;
    QMenuBar menuBar;
    QMenu contextMenu;
    QMenu reopen;
    std::unique_ptr<FakeWindow> window;
    std::unique_ptr<editor::EditCommands> edits;
    std::unique_ptr<editor::Keys> keys;
    std::unique_ptr<documents::Pages> pages;
    std::unique_ptr<documents::FileCommands> files;
};
