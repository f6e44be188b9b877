#include "tests/support/WindowManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// A window manager names a window of its own on the root window, and that window names itself
// the same way; one that ended leaves a name that is gone or, once its id is given out again,
// belongs to a window that does not name itself.
bool displayHasWindowManager()
{
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const auto match = id.match(run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}));
    if (!match.hasMatch())
        return false;
    bool alive = false;
    const auto own = id.match(
        run("xprop", {"-id", match.captured(1), "_NET_SUPPORTING_WM_CHECK"}, &alive));
    return alive && own.hasMatch() && own.captured(1) == match.captured(1);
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

    // openbox names itself on the root window before it is ready to manage windows, and a new
    // openbox often gets the window id the last one left on the root window: the name alone
    // cannot tell a ready window manager. What it runs after its start-up can.
    static QTemporaryDir readyDir;
    const QString ready = readyDir.filePath("ready");
    g_openbox = new QProcess;
    g_openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g_openbox->start(openbox,
                     {"--config-file",
                      QStringLiteral(QUORVA_TEST_DATA_DIR "/openbox/rc.xml"),
                      "--startup",
                      "touch " + ready});
    qAddPostRoutine(stopOpenbox);
    if (!g_openbox->waitForStarted(10000))
        return "openbox did not start: " + g_openbox->errorString().toStdString();
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(ready); }, 60000))
        return "openbox did not finish its start-up within a minute";
    if (!displayHasWindowManager())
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

void clickAt(const QPoint &globalPoint)
{
    bool ok = false;
    run("xdotool",
        {"mousemove",
         QString::number(globalPoint.x()),
         QString::number(globalPoint.y()),
         "click",
         "1"},
        &ok);
    EXPECT_TRUE(ok) << "xdotool click at " << globalPoint.x() << "," << globalPoint.y();
}

void clickMaximiseButton(const QWidget &window)
{
    // openbox's own theme: the buttons sit at the right end of the title bar, close outermost,
    // maximise next to it, each 12 pixels wide, centred 10 pixels below the frame's top.
    const QRect frame = window.frameGeometry();
    clickAt({frame.right() - 26, frame.top() + 10});
}

void minimise(const QWidget &window)
{
    bool ok = false;
    run("xdotool", {"windowminimize", QString::number(window.winId())}, &ok);
    EXPECT_TRUE(ok) << "xdotool windowminimize";
}

void activate(const QWidget &window)
{
    bool ok = false;
    run("xdotool", {"windowactivate", QString::number(window.winId())}, &ok);
    EXPECT_TRUE(ok) << "xdotool windowactivate";
}

bool makeActive(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return false;
    // A window manager just started, or a loaded machine, can let the first request pass; the
    // user would click again, and so does this.
    for (int attempt = 0; attempt < 3; ++attempt) {
        window.activateWindow();
        if (QTest::qWaitForWindowActive(&window, 2000))
            return true;
        activate(window);
        if (QTest::qWaitForWindowActive(&window, 2000))
            return true;
    }
    return false;
}

void moveWindow(const QWidget &window, const QPoint &topLeft)
{
    bool ok = false;
    run("xdotool",
        {"windowmove",
         QString::number(window.winId()),
         QString::number(topLeft.x()),
         QString::number(topLeft.y())},
        &ok);
    EXPECT_TRUE(ok) << "xdotool windowmove";
}

namespace {

// xprop's "NAME = a, b" or "NAME: window id # 0x1"; "NAME:  not found." when unset.
QStringList propertyValues(const QString &printed)
{
    qsizetype at = printed.indexOf(QStringLiteral(" = "));
    if (at < 0)
        at = printed.indexOf(QStringLiteral(" # "));
    if (at < 0)
        return {};
    return printed.mid(at + 3).trimmed().split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

} // namespace

QStringList windowProperty(const QWidget &window, const char *name)
{
    return propertyValues(
        run("xprop",
            {"-notype", "-id", QString::number(window.winId()), QString::fromLatin1(name)}));
}

WId transientFor(const QWidget &window)
{
    const QStringList ids = windowProperty(window, "WM_TRANSIENT_FOR");
    return ids.isEmpty() ? 0 : ids.front().toULongLong(nullptr, 16);
}

bool isMinimised(const QWidget &window)
{
    return windowProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
}

QList<WId> stackingOrder()
{
    QList<WId> order;
    for (const QString &id :
         propertyValues(run("xprop", {"-notype", "-root", "_NET_CLIENT_LIST_STACKING"})))
        order << id.toULongLong(nullptr, 16);
    return order;
}

bool isAbove(const QWidget &upper, const QWidget &lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype up = order.indexOf(upper.winId());
    const qsizetype down = order.indexOf(lower.winId());
    return up >= 0 && down >= 0 && up > down;
}

void expectOnlyACloseBox(const QWidget &window)
{
    EXPECT_EQ(windowProperty(window, "_NET_WM_WINDOW_TYPE").value(0), "_NET_WM_WINDOW_TYPE_DIALOG");
    const QStringList actions = windowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.join(' ').toStdString();
    for (const char *never :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(actions.contains(never)) << never;
    // The Motif hints: which functions the window offers (flags bit 0), among them minimise
    // (bit 3), maximise (bit 4) and close (bit 5).
    const QStringList motif = windowProperty(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 2) << "no _MOTIF_WM_HINTS";
    const uint flags = motif[0].toUInt(nullptr, 16);
    const uint functions = motif[1].toUInt(nullptr, 16);
    EXPECT_TRUE(flags & 0x1);
    EXPECT_TRUE(functions & 0x20) << "no close";
    EXPECT_FALSE(functions & 0x8) << "minimise";
    EXPECT_FALSE(functions & 0x10) << "maximise";
}

void expectMinimisedOnlyWith(const QWidget &window, const QWidget &owner)
{
    minimise(window);
    // A window manager that keeps such a window from being minimised leaves it as it was.
    if (QTest::qWaitFor([&] { return isMinimised(window); }, 2000)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return isMinimised(owner); }))
            << "minimised alone while the window it belongs to waits for it";
    }
    activate(owner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isMinimised(owner) && !isMinimised(window); }))
        << "not back with the window it belongs to";
    EXPECT_TRUE(isAbove(window, owner));
}

} // namespace testenv::x11
