#pragma once

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "tests/support/MainWindow.h"

#include <QCoreApplication>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

// A real main window in a throwaway home and settings store, its dialogs answered by a script.
class MainFormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = testenv::freshDir("home");
        qputenv("QUORVA_HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", testenv::freshDir("config").toUtf8());
        form = std::make_unique<testenv::MainWindow>();
        form->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override { form.reset(); }

    // A path in the throwaway home; `name` is UTF-8.
    platform::FilePath path(const std::string &name) const
    {
        return platform::FilePath::fromQt(home) / name;
    }
    std::string text() const { return form->SourceRichEd->text(); }
    int pageCount() const { return form->TabControl1->count(); }
    int currentPage() const { return form->TabControl1->currentIndex(); }
    std::string tabCaption(int i) const { return form->TabControl1->tabText(i).toStdString(); }
    std::string panel(int i) const { return utf8(form->panelText(i)); }
    std::string caption() const { return form->windowTitle().toStdString(); }
    // Types text into the editor as the user would.
    void type(const QString &keys);
    // A user's click on tab i.
    void clickTab(int i);

    QString home;
    ScriptedDialogs dialogs;
    std::unique_ptr<testenv::MainWindow> form;
};

#include <QTest>

inline void MainFormFixture::type(const QString &keys)
{
    QTest::keyClicks(form->SourceRichEd, keys);
}

inline void MainFormFixture::clickTab(int i)
{
    QTest::mouseClick(form->TabControl1, Qt::LeftButton, {}, form->TabControl1->tabRect(i).center());
    QCoreApplication::processEvents();
}
