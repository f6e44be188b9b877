// What Quorva reads from a JDK's release file, and what it tells a learner with a JDK too old for
// a compact source file or too new for applets.
#include "toolchain/JdkRelease.h"

#include "tests/support/MainFormFixture.h"
#include "tests/support/ModalCloser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <sys/stat.h>

using namespace toolchain;

namespace {

// A JDK's home with the given release file and a bin folder with a javac that must never run.
platform::FilePath fakeJdk(const QString &name, const std::string &release)
{
    const QString home = testenv::freshDir(name);
    QDir().mkpath(home + "/bin");
    testenv::writeFile(home + "/release", release);
    testenv::writeFile(home + "/bin/javac", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
    ::chmod((home + "/bin/javac").toLocal8Bit().constData(), 0755);
    return platform::FilePath::fromQt(home) / "bin";
}

const char *const jdk26Release = "IMPLEMENTOR=\"Debian\"\n"
                                 "JAVA_VERSION_DATE=\"2026-03-17\"\n"
                                 "JAVA_VERSION=\"26\"\n"
                                 "MODULES=\"java.base java.desktop jdk.compiler\"\n";

const std::vector<std::string> compactSource = {"void main() {",
                                                "    IO.println(\"Hello\");",
                                                "}"};

} // namespace

TEST(JdkRelease, TheFeatureVersionAndTheModulesSayWhatTheJdkCanDo)
{
    struct Case
    {
        const char *release;
        int feature;
        bool applets;
        bool compact;
    };
    const Case cases[] = {
        // The date comes first in Debian's files and must not pass for the version.
        {"JAVA_VERSION_DATE=\"2026-11-17\"\nJAVA_VERSION=\"21.0.13.1\"\nMODULES=\"java.base "
         "java.desktop\"\n",
         21,
         true,
         false},
        {"JAVA_VERSION=\"25.0.3\"\r\nMODULES=\"java.base java.desktop jdk.compiler\"\r\n", 25, true, true},
        {"JAVA_VERSION=\"17\"\n", 17, true, false},
        {"JAVA_VERSION=\"1.8.0_412\"\n", 8, true, false},
        {"JAVA_VERSION=\"26-ea\"\n", 26, false, true},
        // Made with jlink without java.desktop: no applets whatever its version.
        {"JAVA_VERSION=\"21\"\nMODULES=\"java.base java.compiler jdk.compiler\"\n", 21, false, false},
        // Nothing known: nothing refused.
        {"", 0, true, false},
        {"JAVA_VERSION=\"next\"\n", 0, true, false},
        {"JAVA_VERSION=\"25x\"\n", 0, true, false},
        {"MODULES=\"java.desktopx\"\n", 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        const JdkRelease jdk = ParseJdkRelease(c.release);
        EXPECT_EQ(jdk.feature, c.feature);
        EXPECT_EQ(HasAppletApi(jdk), c.applets);
        EXPECT_EQ(SupportsCompactSource(jdk), c.compact);
    }
}

TEST(JdkRelease, ACompactSourceIsExplainedOnlyWithAJdkKnownToBeOlderThan25)
{
    const platform::FilePath jdk17 = fakeJdk("jdk17", "JAVA_VERSION=\"17.0.13\"\n");
    const platform::FilePath jdk25 = fakeJdk("jdk25", "JAVA_VERSION=\"25.0.1\"\n");
    const platform::FilePath unknown = fakeJdk("jdk-unknown", "IMPLEMENTOR=\"x\"\n");
    const auto note = CompactSourceNote(jdk17, compactSource);
    ASSERT_TRUE(note);
    const QString shown = platform::cp932::decodeLocal(*note);
    EXPECT_TRUE(shown.contains("Java 25 から使える書き方で、選ばれている JDK (Java 17) では"))
        << shown.toStdString();
    EXPECT_FALSE(CompactSourceNote(jdk25, compactSource));
    EXPECT_FALSE(CompactSourceNote(unknown, compactSource));
    EXPECT_FALSE(CompactSourceNote(fp("/nonexistent/bin"), compactSource));
    EXPECT_FALSE(CompactSourceNote(jdk17, {"class A { public static void main(String[] a) { } }"}));
}

TEST(JdkRelease, AReleaseFileThatIsAFifoOrHugeIsReadAsUnknownWithoutWaiting)
{
    const QString home = testenv::freshDir("jdk-fifo");
    QDir().mkpath(home + "/bin");
    ASSERT_EQ(::mkfifo((home + "/release").toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(ReadJdkRelease(platform::FilePath::fromQt(home) / "bin").feature, 0);
    const QString big = testenv::freshDir("jdk-big");
    QDir().mkpath(big + "/bin");
    testenv::writeFile(big + "/release",
                       "JAVA_VERSION=\"26\"\n" + std::string(1 << 20, '#') + "\n");
    EXPECT_EQ(ReadJdkRelease(platform::FilePath::fromQt(big) / "bin").feature, 0);
}

class NoAppletJdkTest : public MainFormFixture
{};

TEST_F(NoAppletJdkTest, NewAndRunWithTheAppletTypeSayInJapaneseThatTheJdkHasNoApplets)
{
    const platform::FilePath jdk = fakeJdk("jdk26", jdk26Release);
    form->environment().setBinDir(jdk);
    form->ProgTypeComboBox->setCurrentIndex(0);

    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    form->FileMenuNew->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "環境エラー");
    EXPECT_NE(dialogs.messages[0].text.find("選ばれている JDK (Java 26) には、アプレットに必要な "
                                            "java.applet がないため"),
              std::string::npos)
        << dialogs.messages[0].text;
    EXPECT_EQ(text().find("Applet"), std::string::npos) << "no applet template: " << text();

    // An applet's source run with F9: told before the page chooser, and javac never starts.
    const platform::FilePath applet = path("Hello.java");
    testenv::writeFile(applet.toQt(),
                       "import java.applet.Applet;\r\npublic class Hello extends Applet { }\r\n");
    form->files().OpenFileIntoPage(applet);
    dialogs.messageAnswers.push_back(platform::MsgResult::OK);
    // The applet page chooser must not come; should it, it is closed so the test goes on.
    {
        const ModalCloser chooser;
        form->java().ToolMenuDoClick();
        EXPECT_EQ(chooser.closed(), 0);
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text);
    EXPECT_FALSE(QFile::exists((jdk / "javac.ran").toQt()));

    // New beside a main page that has text adds an empty page: no applet work.
    form->FileMenuNew->trigger();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(pageCount(), 2);
}

TEST_F(NoAppletJdkTest, AnApplicationIsNoAppletWorkWhateverTheJdk)
{
    form->environment().setBinDir(fakeJdk("jdk26", jdk26Release));
    form->ProgTypeComboBox->setCurrentIndex(1);
    form->FileMenuNew->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_NE(text().find("public static void main"), std::string::npos) << text();
}
