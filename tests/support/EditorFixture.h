/*
 * Builds a shown editor with an up-down size control tied to a line edit, a checkable Navy action,
 * a FakeWindow, edit commands, key handling and appearance. It wires the editor's key, change and
 * selection events and the two controls' signals the way the main window does. Insert mode and
 * change tracking are switched on only after the widget is shown and pending events have been
 * processed.
 */
#pragma once

#include "tests/support/FakeWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include "editor/Appearance.h"
#include "editor/EditCommands.h"
#include "editor/Keys.h"
#include "platform/Errors.h"
#include "platform/SourceRichEd.h"
#include "platform/UpDown.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// The editor's key handling and appearance over a real editor, with the View menu's colour item
// and the tool bar's size box of their own, and dialogs answered by a script.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        auto *layout = new QVBoxLayout(&widget);
        editor = new platform::SourceRichEd(&widget);
        sizeEdit = new QLineEdit(&widget);
        fontSize = new platform::TUpDown(&widget);
        layout->addWidget(editor);
        layout->addWidget(sizeEdit);
        layout->addWidget(fontSize);
        // The size box runs from 8 to 30 and starts at 9.
        fontSize->setRange(8, 30);
        fontSize->setBuddy(sizeEdit);
        fontSize->setPosition(9);
        navy.setCheckable(true);
        window = std::make_unique<FakeWindow>(widget, *editor);
        edits = std::make_unique<editor::EditCommands>(*editor,
                                                       editor::EditControls{},
                                                       menuBar,
                                                       contextMenu);
        keys = std::make_unique<editor::Keys>(*editor, *edits, *window);
        appearance = std::make_unique<editor::Appearance>(*editor, *fontSize, navy, *keys, *window);
        // As the main window connects them.
        editor->onKeyDown = [this](int &key) { keys->SourceRichEdKeyDown(key); };
        editor->onKeyPress = [this](char &key) { keys->SourceRichEdKeyPress(key); };
        QObject::connect(editor, &platform::SourceRichEd::changed, [this] {
            keys->SourceRichEdChange();
        });
        QObject::connect(editor, &platform::SourceRichEd::selectionChange, [this] {
            keys->SourceRichEdSelectionChange();
        });
        // Both click handlers run inside platform::guarded, as in the main window; key, change and
        // selection handlers are called directly.
        QObject::connect(&navy, &QAction::triggered, [this] {
            platform::guarded([&] { appearance->ViewMenuColorClick(); });
        });
        QObject::connect(fontSize, &platform::TUpDown::clicked, [this] {
            platform::guarded([&] { appearance->FontUpDownClick(); });
        });
        widget.show();
        QApplication::processEvents();
        keys->setInsertMode(true);
        keys->TrackChanges().set(true);
        editor->setFocus();
    }

    platform::SourceRichEd &ed() { return *editor; }

    // A page as it is after being loaded: unmodified, no mark.
    void load(const std::string &text)
    {
        // Tracking is off while the text is set, so loading does not mark the page modified; panel
        // 1, which shows the mark, is cleared as well.
        keys->TrackChanges().set(false);
        ed().setText(text);
        keys->TrackChanges().set(true);
        window->panels[1].clear();
        ed().setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor, k, modifiers);
    }
    void type(const char *text) { QTest::keyClicks(editor, text); }
    std::string panel(int i) { return utf8(window->panels.at(std::size_t(i))); }
    void select(std::int64_t start, std::int64_t length)
    {
        ed().setSelStart(start);
        ed().setSelLength(length);
    }

    // Declared first, so the scripted dialogs outlive everything built after them.
    ScriptedDialogs dialogs;
    QWidget widget;
    platform::SourceRichEd *editor = nullptr;
    QLineEdit *sizeEdit = nullptr;
    platform::TUpDown *fontSize = nullptr;
    QAction navy;
    QMenuBar menuBar;
    QMenu contextMenu;
    // Declared after the widget, menus and action, so these objects are destroyed before the
    // editor and controls they hold references to.
    std::unique_ptr<FakeWindow> window;
    std::unique_ptr<editor::EditCommands> edits;
    std::unique_ptr<editor::Keys> keys;
    std::unique_ptr<editor::Appearance> appearance;
};
