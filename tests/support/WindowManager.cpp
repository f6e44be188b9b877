#include "tests/support/WindowManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace testenv::x11 {

namespace {

QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(10000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A window manager names a live window of its own on the root window; one that was killed
// leaves the name of a window that is gone.
bool displayHasWindowManager()
{
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const auto match = id.match(run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}));
    if (!match.hasMatch())
        return false;
    bool alive = false;
    run("xprop", {"-id", match.captured(1), "_NET_WM_NAME"}, &alive);
    return alive;
}

QProcess *g_openbox = nullptr;

void stopOpenbox()
{
    if (!g_openbox)
        return;
    // Asked to end, openbox takes its name off the root window for the next program.
    g_openbox->terminate();
    if (!g_openbox->waitForFinished(5000))
        g_openbox->kill();
    g_openbox->waitForFinished(5000);
    delete g_openbox;
    g_openbox = nullptr;
}

std::string startWindowManager()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return "no X display: run the tests under xvfb-run";
    if (QGuiApplication::platformName() != "xcb")
        return "Qt runs on its '" + QGuiApplication::platformName().toStdString()
               + "' platform, not on the X display (QT_QPA_PLATFORM=xcb)";
    for (const char *tool : {"xprop", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return std::string(tool) + " is not installed (scripts/install-deps.sh installs it)";
    }
    if (displayHasWindowManager())
        return {};
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty())
        return "openbox is not installed (scripts/install-deps.sh installs it)";

    g_openbox = new QProcess;
    g_openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g_openbox->start(openbox,
                     {"--config-file", QStringLiteral(QUORVA_TEST_DATA_DIR "/openbox/rc.xml")});
    qAddPostRoutine(stopOpenbox);
    if (!g_openbox->waitForStarted(10000))
        return "openbox did not start: " + g_openbox->errorString().toStdString();
    if (!QTest::qWaitFor(displayHasWindowManager, 10000))
        return "openbox did not take over the display";
    return {};
}

} // namespace

std::string windowManager()
{
    static const std::string whyNot = startWindowManager();
    return whyNot;
}

void pressKeys(const QString &keys)
{
    bool ok = false;
    run("xdotool", {"key", "--clearmodifiers", keys}, &ok);
    EXPECT_TRUE(ok) << "xdotool key " << keys.toStdString();
}

void saveScreen(const QString &fileName)
{
    bool ok = false;
    run("import", {"-window", "root", QStringLiteral(QUORVA_BINARY_DIR "/") + fileName}, &ok);
    EXPECT_TRUE(ok) << "screenshot " << fileName.toStdString();
}

} // namespace testenv::x11
