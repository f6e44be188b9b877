// The journal of the real program: Quorva is started, typed into as the user types, killed with
// SIGKILL and started again, on the X display under a window manager.

#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"

#include "documents/JournalFolder.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

using documents::journal::Page;

namespace {

const QString kProgram = QStringLiteral(QUORVA_BINARY_DIR "/quorva");

// xdotool and xmodmap, with a locale in which they read UTF-8 arguments.
QString tool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(20'000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Keys for the characters of `text` that the keyboard lacks, on key codes nobody uses, for as
// long as it lives. xdotool would otherwise borrow one key code for each such character in
// turn, and a program that reads the keyboard's new layout late sees the wrong character.
class JapaneseKeys
{
public:
    explicit JapaneseKeys(const QString &text)
    {
        const QString table = tool("xmodmap", {"-pke"}, &m_ok);
        QList<int> unused;
        static const QRegularExpression emptyLine(QStringLiteral("^keycode\\s+(\\d+) =\\s*$"));
        for (const QString &line : table.split('\n')) {
            if (const auto match = emptyLine.match(line); match.hasMatch()) {
                if (const int code = match.captured(1).toInt(); code > 8)
                    unused.append(code);
            }
        }
        QSet<QChar> done;
        for (const QChar c : text) {
            if (c.unicode() < 0x80 || done.contains(c))
                continue;
            done.insert(c);
            if (unused.isEmpty()) {
                m_ok = false;
                return;
            }
            const int code = unused.takeFirst();
            const QString keysym
                = QStringLiteral("U%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
            bool bound = false;
            tool("xmodmap", {"-e", QStringLiteral("keycode %1 = %2").arg(code).arg(keysym)}, &bound);
            m_ok = m_ok && bound;
            m_codes.append(code);
        }
    }
    ~JapaneseKeys()
    {
        for (const int code : m_codes)
            tool("xmodmap", {"-e", QStringLiteral("keycode %1 =").arg(code)});
    }
    JapaneseKeys(const JapaneseKeys &) = delete;
    JapaneseKeys &operator=(const JapaneseKeys &) = delete;

    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    QList<int> m_codes;
};

// One run of the program, with its own home and settings store.
class ProgramRun
{
public:
    explicit ProgramRun(const QString &root)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUORVA_HOME", root + "/home");
        environment.insert("XDG_CONFIG_HOME", root + "/config");
        environment.insert("XDG_DATA_HOME", root + "/data");
        environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
        environment.insert("LANG", "C.UTF-8");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(kProgram, {});
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    QString pid() const { return QString::number(m_process.processId()); }

    // The program's windows of a kind on the screen whose title matches `title`. Its menus are
    // titled as its main window is.
    enum class Kind { Main, Dialog, Menu };
    QStringList windows(Kind kind, const QString &title = "^Quorva") const
    {
        const QString found = tool("xdotool",
                                   {"search", "--onlyvisible", "--pid", pid(), "--name", title});
        QStringList of;
        for (const QString &id : found.split('\n', Qt::SkipEmptyParts)) {
            const QString type = tool("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"});
            const Kind is = type.contains("MENU")     ? Kind::Menu
                            : type.contains("DIALOG") ? Kind::Dialog
                                                      : Kind::Main;
            if (is == kind)
                of.append(id);
        }
        return of;
    }
    QString waitForWindow(Kind kind, const QString &title = "^Quorva") const
    {
        QStringList found;
        (void) QTest::qWaitFor([&] { return !(found = windows(kind, title)).isEmpty(); }, 30'000);
        return found.value(0);
    }
    QString title(const QString &window) const
    {
        return tool("xdotool", {"getwindowname", window});
    }

    // Makes the window the one the keyboard types into, as the user's click does.
    bool focus(const QString &window) const
    {
        return QTest::qWaitFor(
            [&] {
                tool("xdotool", {"windowactivate", "--sync", window});
                return tool("xdotool", {"getwindowfocus"}) == window;
            },
            30'000);
    }
    static void keys(const QStringList &names)
    {
        bool ok = false;
        tool("xdotool", QStringList{"key", "--clearmodifiers"} + names, &ok);
        EXPECT_TRUE(ok) << "xdotool key " << names.join(' ').toStdString();
    }
    static void type(const QString &text)
    {
        bool ok = false;
        tool("xdotool", {"type", text}, &ok);
        EXPECT_TRUE(ok) << "xdotool type " << text.toStdString();
    }

    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        ASSERT_TRUE(m_process.waitForFinished(10'000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::CrashExit);
    }
    bool waitForEnd() { return m_process.waitForFinished(60'000); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

// The journals in the folder, by file name, each with its pages (none when damaged).
std::map<QString, std::vector<Page>> journals(const QString &folder)
{
    std::map<QString, std::vector<Page>> found;
    for (const QString &name : QDir(folder).entryList({"*.journal"}, QDir::Files)) {
        try {
            int error = 0;
            found[name] = documents::journal::readJournal(platform::FilePath::fromQt(folder + "/"
                                                                                     + name),
                                                          error)
                              .value_or(std::vector<Page>{});
        } catch (const std::exception &) {
            // Replaced between the listing and the reading: looked at again.
        }
    }
    return found;
}

// How a journal's pages read in a failure: place, path, text.
std::vector<std::string> described(const std::vector<Page> &pages)
{
    std::vector<std::string> out;
    for (const Page &page : pages)
        out.push_back(std::to_string(page.place) + " " + page.path.native() + " "
                      + platform::toQt(page.bytes).toStdString());
    return out;
}

} // namespace

TEST(JournalOfTheRealProgram, PagesTypedBeforeASigkillComeBackAtTheNextStart)
{
    QUORVA_NEED_WINDOW_MANAGER();
    if (!QFile::exists(kProgram))
        GTEST_SKIP() << "the program is not built: " << kProgram.toStdString();
    if (QStandardPaths::findExecutable("xmodmap").isEmpty())
        GTEST_SKIP() << "xmodmap is not installed (scripts/install-deps.sh installs it)";

    const QString unnamedText = QStringLiteral("class 無題 {}");
    const QString namedText = QStringLiteral("// 変更");
    const QString newText = QStringLiteral("// 新しいページ");
    const JapaneseKeys japanese(unnamedText + namedText + newText);
    ASSERT_TRUE(japanese.ok()) << "the keyboard has no room for the Japanese characters";

    const QString root = testenv::freshDir("journal-kill");
    for (const char *sub : {"home", "config", "data", "runtime", "src"})
        QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString a = root + "/src/a.java";
    testenv::writeFile(a, "class A {\r\n}\r\n");
    // a.java is the first entry of the reopen menu.
    testenv::writeFile(root + "/home/History", a.toStdString() + "\r\n");
    const QString folder = root + "/home/journal";

    const std::vector<Page> typed = {
        {0, {}, platform::fromQt(unnamedText)},
        {1, fp(a.toStdString()), platform::fromQt(namedText) + "class A {\r\n}\r\n"},
        {2, fp((root + "/home/work/unit1.java").toStdString()), platform::fromQt(newText)},
    };
    // Waits until the run's one journal holds the first `count` pages typed.
    const auto waitForJournal = [&](std::size_t count) {
        const std::vector<Page> expected(typed.begin(), typed.begin() + std::ptrdiff_t(count));
        std::map<QString, std::vector<Page>> now;
        const bool there = QTest::qWaitFor(
            [&] {
                now = journals(folder);
                return now.size() == 1 && described(now.begin()->second) == described(expected);
            },
            30'000);
        EXPECT_TRUE(there) << testing::PrintToString(now.empty() ? std::vector<std::string>()
                                                                 : described(now.begin()->second));
        return there;
    };

    QString killedJournal;
    {
        ProgramRun first(root);
        const QString window = first.waitForWindow(ProgramRun::Kind::Main);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not come up";
        ASSERT_TRUE(first.focus(window));
        // Ctrl+F4 on the empty main page takes its name: the caption shows the title alone. Pressed
        // again while the window may not have the keys yet; on a page with no name it does nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                ProgramRun::keys({"ctrl+F4"});
                return QTest::qWaitFor([&] { return first.title(window) == "Quorva"; }, 3'000);
            },
            30'000));
        ProgramRun::type(unnamedText);
        ASSERT_TRUE(waitForJournal(1));

        // a.java from the reopen menu, as a page of its own; its open waits for the menu to close.
        const auto menus = [&](int open) {
            return QTest::qWaitFor(
                [&] { return first.windows(ProgramRun::Kind::Menu).size() == open; }, 30'000);
        };
        ProgramRun::keys({"alt+f"});
        ASSERT_TRUE(menus(1)) << "no File menu";
        ProgramRun::keys({"r"});
        ASSERT_TRUE(menus(2)) << "no reopen menu";
        ProgramRun::keys({"1"});
        ASSERT_TRUE(menus(0)) << "the menus stayed open";
        ProgramRun::type(namedText);
        ASSERT_TRUE(waitForJournal(2));

        ProgramRun::keys({"ctrl+n"});
        ProgramRun::type(newText);
        ASSERT_TRUE(waitForJournal(3));

        killedJournal = journals(folder).begin()->first;
        first.kill();
    }
    ASSERT_TRUE(QFile::exists(folder + "/" + killedJournal));

    {
        ProgramRun second(root);
        const QString question = second.waitForWindow(ProgramRun::Kind::Dialog);
        ASSERT_FALSE(question.isEmpty()) << "no restore question";
        testenv::x11::saveScreen("journal-restore-question.png");
        ASSERT_TRUE(second.focus(question));
        ProgramRun::keys({"Return"}); // はい, the default

        // The pages are back, and this run's journal holds them before the old one goes.
        std::map<QString, std::vector<Page>> now;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                now = journals(folder);
                return now.size() == 1 && !now.contains(killedJournal);
            },
            30'000));
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(described(now.begin()->second), described(typed));
        const QString window = second.waitForWindow(ProgramRun::Kind::Main);
        ASSERT_FALSE(window.isEmpty());
        testenv::x11::saveScreen("journal-restored.png");

        // Closed, and none of the three pages saved: no journal is left.
        ASSERT_TRUE(second.focus(window));
        ProgramRun::keys({"alt+f", "x"});
        for (int asked = 0; asked < 3; ++asked) {
            SCOPED_TRACE(asked);
            const QString box = second.waitForWindow(ProgramRun::Kind::Dialog);
            ASSERT_FALSE(box.isEmpty()) << "no save question";
            ASSERT_TRUE(second.focus(box));
            ProgramRun::keys({"n"}); // いいえ
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !second.windows(ProgramRun::Kind::Dialog).contains(box); }, 30'000));
        }
        ASSERT_TRUE(second.waitForEnd()) << "the window did not close";
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(testenv::readFile(a), "class A {\r\n}\r\n") << "nothing was saved";
}
