/*
 * Checks how the JDK's bin folder is found on a Unix-like system. FindJdkBinDir tries JAVA_HOME
 * first, then each PATH entry holding a usable javac (followed through its links), and then the
 * JVM folder: its default first, otherwise in the order JdkFolderOrder gives. Each test builds a
 * throwaway tree with FakeSystem, whose places() turns root-relative names into the
 * JdkSearchPlaces the search reads. AdoptFoundJdk fills only an empty folder and reports it
 * through a status callback. The JdkAtStart fixture shows the main window doing the same at
 * startup and keeping the result across a restart.
 */
#include "integration/JdkSearch.h"
#include "integration/SdkLocation.h"

#include "tests/support/MainFormFixture.h"

#include <QCloseEvent>
#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace integration;

namespace {

// A folder of fake JDKs and command folders, built with real links.
class FakeSystem
{
public:
    // Roots the tree at a fresh folder named "system"; every helper below takes names relative to
    // it.
    FakeSystem()
        : root(testenv::freshDir("system"))
    {}

    // A JDK home under `home` (relative to the root) whose bin holds the given tools.
    void jdk(const QString &home, QStringList tools = {"javac", "java"}) const
    {
        // Each tool is written as a small executable shell script, so a JDK here is just a home
        // whose bin holds javac; the jre-only home leaves javac out.
        for (const QString &tool : tools)
            file(home + "/bin/" + tool, 0755);
    }
    // Creates the parent folders, writes a script line, then applies `mode`, so a test can make a
    // javac that exists but is not executable (0644).
    void file(const QString &name, int mode) const
    {
        QDir(root).mkpath(QFileInfo(root + "/" + name).path());
        testenv::writeFile(root + "/" + name, "#!/bin/sh\n");
        // ASSERT_EQ in a void helper returns only from the helper, not from the calling test, so a
        // failed chmod is reported and the test goes on.
        ASSERT_EQ(::chmod((root + "/" + name).toUtf8().constData(), mode_t(mode)), 0);
    }
    // A symbolic link `name` (relative to the root) to `target` as written.
    void link(const QString &name, const QString &target) const
    {
        // The target is stored as written, so a relative target such as "../usr/..." resolves
        // against the link's own folder, not the root.
        QDir(root).mkpath(QFileInfo(root + "/" + name).path());
        ASSERT_EQ(::symlink(target.toUtf8().constData(), (root + "/" + name).toUtf8().constData()), 0)
            << name.toStdString();
    }
    // A relative name given to mkpath is created under the root; used for empty PATH folders and
    // for a folder named javac.
    void folder(const QString &name) const { QDir(root).mkpath(name); }

    // Gives the absolute paths the tests expect, e.g. "opt/jdk-21/bin" becomes
    // <root>/opt/jdk-21/bin.
    platform::FilePath at(const QString &name) const
    {
        return platform::FilePath::fromQt(root + "/" + name);
    }
    // A PATH whose entries are folders under the root (an entry starting with "." stays as it
    // is, relative).
    std::string path(const QStringList &entries) const
    {
        QStringList full;
        for (const QString &entry : entries)
            full << (entry.isEmpty() || entry.startsWith('.') ? entry : root + "/" + entry);
        return full.join(':').toStdString();
    }
    JdkSearchPlaces places(const QString &javaHome,
                           const QStringList &path,
                           const QString &jvm = "usr/lib/jvm") const
    {
        // An empty javaHome stands for an unset JAVA_HOME; the JVM folder defaults to usr/lib/jvm
        // under the root, and names like "none" give one that does not exist.
        return {javaHome.isEmpty() ? platform::FilePath() : at(javaHome), this->path(path), at(jvm)};
    }

    // Absolute path of the tree, also spliced into absolute link targets.
    QString root;
};

// A JAVA_HOME without javac, or one that is gone, falls through to PATH, and a javac on PATH wins
// even though the JVM folder holds a newer JDK.
TEST(JdkSearch, JavaHomeThenPathThenTheJvmFolder)
{
    FakeSystem sys;
    sys.jdk("opt/jdk-21");
    sys.jdk("opt/jre-only", {"java"});
    sys.jdk("usr/lib/jvm/java-17-openjdk-amd64");
    // usr/bin/javac reaches java-17's javac only through a chain of two links.
    sys.link("etc/alternatives/javac", sys.root + "/usr/lib/jvm/java-17-openjdk-amd64/bin/javac");
    sys.link("usr/bin/javac", sys.root + "/etc/alternatives/javac");
    sys.jdk("usr/lib/jvm/temurin-25-jdk-amd64");
    // Serves both as a PATH entry with no javac and, in one case, as an empty JVM folder.
    sys.folder("empty");

    const struct
    {
        const char *what;
        JdkSearchPlaces places;
        const char *found; // under the root; nullptr: nothing
    } cases[] = {
        {"JAVA_HOME first", sys.places("opt/jdk-21", {"usr/bin"}), "opt/jdk-21/bin"},
        {"JAVA_HOME with a final slash", sys.places("opt/jdk-21/", {}), "opt/jdk-21/bin"},
        {"JAVA_HOME without javac: PATH",
         sys.places("opt/jre-only", {"empty", "usr/bin"}),
         "usr/lib/jvm/java-17-openjdk-amd64/bin"},
        {"JAVA_HOME that is gone: PATH",
         sys.places("opt/gone", {"usr/bin"}),
         "usr/lib/jvm/java-17-openjdk-amd64/bin"},
        {"PATH before the JVM folder's newer JDK",
         sys.places("", {"usr/bin"}),
         "usr/lib/jvm/java-17-openjdk-amd64/bin"},
        {"no javac on PATH: the newest under the JVM folder",
         sys.places("", {"empty", "opt/jre-only/bin"}),
         "usr/lib/jvm/temurin-25-jdk-amd64/bin"},
        {"nothing anywhere", sys.places("opt/jre-only", {"empty"}, "empty"), nullptr},
        {"no JVM folder", sys.places("", {}, "no/such/folder"), nullptr},
    };
    for (const auto &c : cases) {
        // Each case runs a fresh search over the same tree; an empty FilePath means nothing was
        // found, and c.what labels a failure.
        const platform::FilePath found = FindJdkBinDir(c.places);
        EXPECT_EQ(found, c.found ? sys.at(c.found) : platform::FilePath()) << c.what;
    }
}

// A javac found on PATH is resolved through its links, and the folder holding the final file is
// taken as the JDK's bin; entries whose javac can't be used are skipped without ending the search.
TEST(JdkSearch, JavacOnPathIsFollowedToItsJdk)
{
    FakeSystem sys;
    sys.jdk("usr/lib/jvm/java-17-openjdk-amd64");
    sys.jdk("opt/jdk-11");
    // Absolute and relative links, through a chain, and a relative one that climbs with "..".
    sys.link("abs/javac", sys.root + "/alt/javac");
    sys.link("alt/javac", sys.root + "/usr/lib/jvm/java-17-openjdk-amd64/bin/javac");
    // Resolved from rel/, so ".." climbs to the root before descending.
    sys.link("rel/javac", "../usr/lib/jvm/java-17-openjdk-amd64/bin/javac");
    // A javac that is not a link: its own folder is the JDK's bin.
    sys.file("plain/javac", 0755);
    // Entries that must be passed over.
    sys.file("noexec/javac", 0644);
    // The target under nowhere/ is never created.
    sys.link("dangling/javac", sys.root + "/nowhere/javac");
    // Two links naming each other, so resolving either never ends at a file and the entry is
    // passed over.
    sys.link("loop/javac", "javac2");
    sys.link("loop/javac2", "javac");
    sys.folder("dir/javac");
    // A real JDK under the working directory set below, so a "." entry would find a javac if
    // relative entries were searched; the last case expects nothing.
    sys.jdk("cwd/jdk");

    const struct
    {
        const char *what;
        QStringList path;
        const char *found;
    } cases[] = {
        {"a chain of absolute links", {"abs"}, "usr/lib/jvm/java-17-openjdk-amd64/bin"},
        {"a relative link", {"rel"}, "usr/lib/jvm/java-17-openjdk-amd64/bin"},
        {"a javac that is a file", {"plain"}, "plain"},
        {"the first entry that has one", {"plain", "abs"}, "plain"},
        {"not executable, dangling, a loop, a folder: passed over",
         {"noexec", "dangling", "loop", "dir/", "opt/jdk-11/bin"},
         "opt/jdk-11/bin"},
        {"empty and relative entries are passed over", {"", "."}, nullptr},
    };
    const QString cwd = QDir::currentPath();
    // The working directory is restored after the loop; EXPECT failures don't leave the test, so
    // the restore always runs.
    QDir::setCurrent(sys.root + "/cwd/jdk/bin");
    for (const auto &c : cases) {
        // The JVM folder "none" does not exist, so only PATH can supply a result.
        const platform::FilePath found = FindJdkBinDir(sys.places("", c.path, "none"));
        EXPECT_EQ(found, c.found ? sys.at(c.found) : platform::FilePath()) << c.what;
    }
    QDir::setCurrent(cwd);
}

// Without a default, the newest JDK wins and a home without javac is skipped, even when a
// versioned link names it. A default-java folder beats any newer version.
TEST(JdkSearch, TheJvmFolderOffersItsDefaultThenTheNewest)
{
    FakeSystem sys;
    const QString jvm = "usr/lib/jvm";
    sys.jdk(jvm + "/java-1.8.0-openjdk-amd64");
    sys.jdk(jvm + "/java-11-openjdk-amd64");
    sys.jdk(jvm + "/java-17-openjdk-amd64");
    // 21.0.10 must beat 21.0.2, so version parts compare as numbers, not as text.
    sys.jdk(jvm + "/jdk-21.0.2");
    sys.jdk(jvm + "/jdk-21.0.10");
    sys.jdk(jvm + "/temurin-25-jre-amd64", {"java"}); // a runtime without a compiler
    sys.link(jvm + "/java-1.25.0-temurin", "temurin-25-jre-amd64");
    // A plain file whose name still looks like a version; it is not a JDK home and must not be
    // chosen.
    sys.file(jvm + "/.java-1.17.0-openjdk-amd64.jinfo", 0644);

    EXPECT_EQ(FindJdkBinDir(sys.places("", {}, jvm)), sys.at(jvm + "/jdk-21.0.10/bin"));

    // The system's default wins over newer ones; a link is followed to the folder it names.
    sys.link(jvm + "/java-1.11.0-openjdk-amd64", "java-11-openjdk-amd64");
    // default-java points through a second link to java-11, and the result is the real folder's
    // bin, not a link's.
    sys.link(jvm + "/default-java", "java-1.11.0-openjdk-amd64");
    EXPECT_EQ(FindJdkBinDir(sys.places("", {}, jvm)), sys.at(jvm + "/java-11-openjdk-amd64/bin"));
}

// default-java comes first, then names with a version from newest to oldest, and last the names
// without one, here in name order. jdk-21 ranks below jdk-21.0.2, the 1.8 names rank below 11, and
// x86_64 is not read as a version.
TEST(JdkSearch, FolderOrder)
{
    EXPECT_EQ(JdkFolderOrder({"java-1.8.0-openjdk-amd64",
                              "openjdk-17",
                              "zulu",
                              "java-11-openjdk-arm64",
                              "default-java",
                              "jdk-21.0.2",
                              "jdk-21.0.10",
                              "jdk-21",
                              "graalvm-jdk-x86_64",
                              "temurin-25-jdk-amd64",
                              "jdk1.8.0_202"}),
              (std::vector<std::string>{"default-java",
                                        "temurin-25-jdk-amd64",
                                        "jdk-21.0.10",
                                        "jdk-21.0.2",
                                        "jdk-21",
                                        "openjdk-17",
                                        "java-11-openjdk-arm64",
                                        "java-1.8.0-openjdk-amd64",
                                        "jdk1.8.0_202",
                                        "graalvm-jdk-x86_64",
                                        "zulu"}));
}

// AdoptFoundJdk searches only when binDir is empty. It returns true and reports one JdkFoundStatus
// line only when it filled the folder; a folder already set, even one that is gone, is left alone
// with no status.
TEST(JdkSearch, OnlyAnEmptyFolderIsFilled)
{
    FakeSystem sys;
    sys.jdk("opt/jdk");
    // Shared by the first three cases; the tree's only JDK is the JAVA_HOME.
    const JdkSearchPlaces places = sys.places("opt/jdk", {});
    const struct
    {
        const char *what;
        platform::FilePath before;
        JdkSearchPlaces places;
        platform::FilePath after;
        std::vector<std::string> status;
    } cases[] = {
        {"found", {}, places, sys.at("opt/jdk/bin"), {JdkFoundStatus(sys.at("opt/jdk/bin"))}},
        {"a chosen folder stays", fp("/home/me/jdk/bin"), places, fp("/home/me/jdk/bin"), {}},
        {"a chosen folder stays even when it is gone", fp("/gone/bin"), places, fp("/gone/bin"), {}},
        {"nothing found", {}, sys.places("", {}, "none"), {}, {}},
    };
    for (const auto &c : cases) {
        platform::FilePath binDir = c.before;
        std::vector<std::string> status;
        // The expected return follows from the expected status: true exactly when a status line is
        // reported.
        EXPECT_EQ(AdoptFoundJdk(binDir,
                                c.places,
                                [&](const std::string &s) { status.push_back(s); }),
                  !c.status.empty())
            << c.what;
        EXPECT_EQ(binDir, c.after) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
    // The found status puts the path after a fixed prefix, without quotes.
    EXPECT_EQ(utf8(JdkFoundStatus(fp("/usr/lib/jvm/java-17-openjdk-amd64/bin"))),
              "SDKが見つかりました: /usr/lib/jvm/java-17-openjdk-amd64/bin");
}

// ofThisSystem takes JAVA_HOME and PATH from the process environment and fixes the JVM folder at
// /usr/lib/jvm; a value with a space is taken whole.
TEST(JdkSearch, ThisSystemsPlacesComeFromTheEnvironment)
{
    const QByteArray javaHome = qgetenv("JAVA_HOME");
    // Both the value and whether it was set are saved, since unset and empty differ; only a
    // variable that was set is put back.
    const bool hadJavaHome = qEnvironmentVariableIsSet("JAVA_HOME");
    qputenv("JAVA_HOME", "/opt/jdk 17");
    JdkSearchPlaces places = JdkSearchPlaces::ofThisSystem();
    EXPECT_EQ(places.javaHome, fp("/opt/jdk 17"));
    EXPECT_EQ(places.path, qgetenv("PATH").toStdString());
    EXPECT_EQ(places.jvmFolder, fp("/usr/lib/jvm"));
    qunsetenv("JAVA_HOME");
    // An unset JAVA_HOME gives an empty javaHome.
    EXPECT_TRUE(JdkSearchPlaces::ofThisSystem().javaHome.isEmpty());
    if (hadJavaHome)
        qputenv("JAVA_HOME", javaHome);
}

// The main window on a machine with a JDK and no folder stored.
class JdkAtStart : public MainFormFixture
{
protected:
    void SetUp() override
    {
        sys.jdk("usr/lib/jvm/java-17-openjdk-amd64");
        // The places are set before the base SetUp builds the window, which is when the startup
        // search reads them; the tree holds one JDK in the JVM folder and PATH is empty.
        setStartupSearchPlaces(sys.places("", {}));
        MainFormFixture::SetUp();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        // Reset once the window is gone so later tests don't search this tree.
        setStartupSearchPlaces(JdkSearchPlaces{});
    }
    void restart()
    {
        // Closes the window as a user would; the close must be accepted before a new window is
        // built and shown, which then loads what was stored.
        QCloseEvent close;
        QCoreApplication::sendEvent(form.get(), &close);
        ASSERT_TRUE(close.isAccepted());
        form = std::make_unique<testenv::MainWindow>();
        form->show();
        QCoreApplication::processEvents();
    }

    FakeSystem sys;
    // Initialised after sys because members are built in declaration order.
    const platform::FilePath found = sys.at("usr/lib/jvm/java-17-openjdk-amd64/bin");
};

TEST_F(JdkAtStart, AFirstStartTakesTheFoundJdkAndSaysSo)
{
    // A first start fills the folder, shows the found status in panel 3 and updates the menu's
    // hint.
    EXPECT_EQ(form->environment().BinDir(), found);
    EXPECT_EQ(form->panelText(3), JdkFoundStatus(found));
    EXPECT_EQ(form->ToolMenuEnv->toolTip(), platform::toQt(EnvHintText(found)));

    // It is kept like a chosen folder, and 環境設定 opens on it.
    restart();
    EXPECT_EQ(form->environment().BinDir(), found);
    EXPECT_EQ(panel(3), "");
    // One cancelled folder dialog is scripted; folderStarts records where it opened.
    dialogs.folderAnswers = {std::nullopt};
    form->environment().ToolMenuEnvClick();
    EXPECT_EQ(dialogs.folderStarts, std::vector<platform::FilePath>{found});
}

// A stored empty folder counts as unset: the next start searches again, and the hint set while
// loading must follow the found folder.
TEST_F(JdkAtStart, AStoredEmptyFolderIsFilledAndItsHintFollows)
{
    form->environment().setBinDir({});
    restart(); // every value stored, "binDir" empty: the load set the hint of an empty folder
    EXPECT_EQ(form->environment().BinDir(), found);
    EXPECT_EQ(form->panelText(3), JdkFoundStatus(found));
    EXPECT_EQ(form->ToolMenuEnv->toolTip(), platform::toQt(EnvHintText(found)));
}

TEST_F(JdkAtStart, AChosenFolderIsNeverReplaced)
{
    // Both a set folder and one that no longer exists survive restarts, with no found status
    // shown.
    for (const platform::FilePath &chosen : {fp("/home/me/jdk/bin"), fp("/gone/jdk/bin")}) {
        form->environment().setBinDir(chosen);
        restart();
        EXPECT_EQ(form->environment().BinDir(), chosen);
        EXPECT_EQ(panel(3), "");
    }
}

} // namespace
