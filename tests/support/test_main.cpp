#include "tests/support/TestEnv.h"

#include "integration/JdkSearch.h"
#include "platform/Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testenv::root();
    // Without an X display, a program meant for one still runs, and its tests say why they skip.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorva");
    platform::fonts::installSubstitutions();
    // Main windows start as on a machine without a JDK, unless a test gives them one.
    integration::setStartupSearchPlaces(integration::JdkSearchPlaces{});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
