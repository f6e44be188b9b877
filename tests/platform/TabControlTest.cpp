/*
 * Checks a tab bar that emits changing while the old tab is still current, before the selection
 * moves. It also checks that a click on the tab already current adds nothing, and that a mouse
 * wheel does not switch tabs.
 */
#include "platform/TabControl.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

TEST(TabControl, AClickSaysChangingBeforeTheSelectionMovesAndTheWheelSwitchesNothing)
{
    platform::TabControl tabs;
    for (const char *caption : {"untitled.java", "unit1.java", "unit2.java"})
        tabs.addTab(caption);
    tabs.resize(400, 30);
    tabs.show();
    std::string order;
    // The handler reads currentIndex, so the recorded text shows whether the selection had moved
    // yet; "changing(0)" means it had not.
    QObject::connect(&tabs, &platform::TabControl::changing, [&] {
        order += "changing(" + std::to_string(tabs.currentIndex()) + ") ";
    });
    QObject::connect(&tabs, &QTabBar::currentChanged, [&](int index) {
        order += "changed(" + std::to_string(index) + ") ";
    });

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    // This second click on tab 2 must add nothing to the recorded order.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center()); // the current tab
    EXPECT_EQ(order, "changing(0) changed(2) ");

    QWheelEvent wheel(tabs.tabRect(1).center(),
                      tabs.mapToGlobal(tabs.tabRect(1).center()),
                      {},
                      {0, 120},
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // A wheel step of 120 over tab 1, sent straight to the bar, must leave tab 2 current.
    QCoreApplication::sendEvent(&tabs, &wheel);
    EXPECT_EQ(tabs.currentIndex(), 2);
}
