/*
 * Tests the commands that create and delete the .java file association. They are checked against
 * the registry's store file, the desktop entry in the applications folder, and the user's
 * mimeapps.list. The tests cover what CreateAssociation writes, what DeleteAssociation removes,
 * and that failures throw and leave files as they were. The pure helpers that edit mimeapps text
 * and quote the Exec path are tested on their own, along with the message texts. The fixture
 * deletes the store, the applications folder and mimeapps.list before each test.
 */
#include "integration/Association.h"
#include "platform/Desktop.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Registry.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace integration;

using namespace platform::desktop;
using platform::Hive;
using platform::TRegistry;

namespace {

class Association : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts without a store, desktop entry or mimeapps.list.
        QFile::remove(platform::RegistryStore::defaultFilePath());
        QDir(applicationsDir()).removeRecursively();
        QFile::remove(mimeAppsPath());
    }

    // Reads a key's unnamed default value under ClassesRoot, or returns nullopt when the key
    // cannot be opened. It opens with false, unlike the true used when keys must be made, so a
    // lookup here does not add the key.
    static std::optional<std::string> defaultValue(const std::string &key)
    {
        TRegistry reg(Hive::ClassesRoot);
        if (!reg.OpenKey(key, false))
            return std::nullopt;
        return reg.ReadString("");
    }
    static QString read(const QString &path)
    {
        return QString::fromStdString(testenv::readFile(path));
    }
};

} // namespace

TEST_F(Association, CreateWritesTheFourKeysAndTheDesktopEntry)
{
    // The program path mixes a blank and a non-ASCII folder, so both the registry values and the
    // desktop entry must carry it through unchanged.
    const platform::FilePath program = fp("/opt/My Tools/表/quorva");
    EXPECT_FALSE(AssociationKeyExists());
    CreateAssociation(program, "java");
    EXPECT_TRUE(AssociationKeyExists());
    EXPECT_EQ(defaultValue(".java"), "java_auto_file");
    EXPECT_EQ(defaultValue("java_auto_file"), "java ファイル"_sj);
    // The icon value quotes the whole path together with the icon index 0 after the comma.
    EXPECT_EQ(defaultValue("java_auto_file\\DefaultIcon"), "\"/opt/My Tools/表/quorva,0\""_sj);
    EXPECT_EQ(defaultValue("java_auto_file\\shell\\open\\command"),
              "\"/opt/My Tools/表/quorva\" \"%1\""_sj);

    const QString entry = read(applicationsDir() + "/io.github.norvane.quorva.desktop");
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"Type=Application\n",
                             "Name=Quorva\n",
                             "Exec=\"/opt/My Tools/表/quorva\" %f\n",
                             "Icon=quorva\n",
                             "MimeType=text/x-java;\n",
                             "Terminal=false\n"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;
    // With no list there before, the file holds only the default section with this one line.
    EXPECT_EQ(read(mimeAppsPath()),
              "[Default Applications]\ntext/x-java=io.github.norvane.quorva.desktop;\n");
}

TEST_F(Association, ExistingKeysKeepTheirOtherValuesAndSubkeys)
{
    TRegistry reg(Hive::ClassesRoot);
    // Opening the subkey with creation makes both .java and OpenWithList. The second OpenKey then
    // makes .java the current key for the writes that follow.
    ASSERT_TRUE(reg.OpenKey(".java\\OpenWithList", true));
    ASSERT_TRUE(reg.OpenKey(".java", true));
    reg.WriteString("", "other_file");
    reg.WriteString("Content Type", "text/plain");
    CreateAssociation(fp("/usr/bin/quorva"), "java");
    EXPECT_EQ(defaultValue(".java"), "java_auto_file");
    ASSERT_TRUE(reg.OpenKey(".java", false));
    EXPECT_EQ(reg.ReadString("Content Type"), "text/plain");
    EXPECT_TRUE(reg.KeyExists(".java\\OpenWithList"));
}

TEST_F(Association, DeleteRemovesEverythingOfOurs)
{
    testenv::writeFile(
        mimeAppsPath(),
        "# mine\n[Added Associations]\ntext/x-java=io.github.norvane.quorva.desktop;\n\n"
        "[Default Applications]\ntext/html=firefox.desktop;\n"
        "text/x-java=gedit.desktop;\n");
    CreateAssociation(fp("/usr/bin/quorva"), "java");
    // Our desktop file goes first in the existing default line, ahead of gedit, while the comment
    // and the Added Associations section stay untouched.
    EXPECT_EQ(read(mimeAppsPath()),
              "# mine\n[Added Associations]\ntext/x-java=io.github.norvane.quorva.desktop;\n\n"
              "[Default Applications]\ntext/html=firefox.desktop;\n"
              "text/x-java=io.github.norvane.quorva.desktop;gedit.desktop;\n");

    EXPECT_TRUE(DeleteAssociation("java"));
    EXPECT_FALSE(AssociationKeyExists());
    TRegistry reg(Hive::ClassesRoot);
    for (const char *key : {".java",
                            "java_auto_file",
                            "java_auto_file\\DefaultIcon",
                            "java_auto_file\\shell\\open\\command"})
        EXPECT_FALSE(reg.KeyExists(key)) << key;
    EXPECT_FALSE(QFile::exists(applicationsDir() + "/io.github.norvane.quorva.desktop"));
    // Only our default goes; the user's other lines stay.
    EXPECT_EQ(read(mimeAppsPath()),
              "# mine\n[Added Associations]\ntext/x-java=io.github.norvane.quorva.desktop;\n\n"
              "[Default Applications]\ntext/html=firefox.desktop;\n"
              "text/x-java=gedit.desktop;\n");
}

TEST_F(Association, DeleteRemovesAnotherProgramsExtensionKey)
{
    TRegistry reg(Hive::ClassesRoot);
    ASSERT_TRUE(reg.OpenKey(".java", true));
    reg.WriteString("", "someone_else");
    reg.CloseKey();
    // AssociationKeyExists reports the .java key even when its default names another program's
    // class, and deletion removes that key as well.
    EXPECT_TRUE(AssociationKeyExists());
    EXPECT_TRUE(DeleteAssociation("java"));
    EXPECT_FALSE(AssociationKeyExists());
}

TEST_F(Association, ARegistryWriteErrorEndsTheCommand)
{
    // The store's folder cannot be made: a file stands in its place.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is pointed at a folder where a plain file named quorva blocks the store's
    // folder. The command must throw before it writes any desktop entry, and the variable is set
    // back afterwards.
    const QString blocked = testenv::freshDir("blockedconfig");
    testenv::writeFile(blocked + "/quorva", "x");
    qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
    EXPECT_THROW(CreateAssociation(fp("/usr/bin/quorva"), "java"), platform::Error);
    EXPECT_FALSE(QFile::exists(applicationsDir() + "/io.github.norvane.quorva.desktop"));
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
}

// A mimeapps.list that is there but cannot be read is not taken for an empty one and written
// over with only Quorva's line: the command fails and the file stays as it was. A FIFO never
// makes the window wait.
TEST_F(Association, AMimeAppsListThatCannotBeReadIsLeftAlone)
{
    const QByteArray mimeApps = QFile::encodeName(mimeAppsPath());
    // Two unreadable lists are tried. One is a FIFO, on which a plain read would wait for a
    // writer. The other is a regular file extended by truncate to off_t(3) << 30 bytes, which is 3
    // GiB.
    for (const bool fifo : {true, false}) {
        QFile::remove(mimeAppsPath());
        if (fifo) {
            ASSERT_EQ(::mkfifo(mimeApps.constData(), 0600), 0);
        } else {
            testenv::writeFile(mimeAppsPath(), "[Default Applications]\ntext/html=firefox;\n");
            ASSERT_EQ(::truncate(mimeApps.constData(), off_t(3) << 30), 0);
        }
        EXPECT_THROW(CreateAssociation(fp("/usr/bin/quorva"), "java"), platform::Error);
        struct stat st
        {};
        ASSERT_EQ(::stat(mimeApps.constData(), &st), 0);
        // stat afterwards shows the FIFO is still a FIFO and the large file still has its full
        // size, so neither was replaced.
        EXPECT_EQ(S_ISFIFO(st.st_mode), fifo);
        if (!fifo) {
            EXPECT_EQ(st.st_size, off_t(3) << 30);
        }
    }
    // Removes the 3 GiB file so it does not stay behind after the test.
    QFile::remove(mimeAppsPath());
}

TEST(AssociationMimeApps, DefaultSectionIsMadeWhereMissing)
{
    const struct
    {
        const char *before;
        const char *after;
    } cases[] = {
        {"", "[Default Applications]\ntext/x-java=quorva.desktop;\n"},
        {"[Added Associations]\na/b=x.desktop;",
         "[Added Associations]\na/b=x.desktop;\n\n[Default "
         "Applications]\ntext/x-java=quorva.desktop;\n"},
        {"[Default Applications]\na/b=x.desktop;\n[Other]\n",
         "[Default Applications]\ntext/x-java=quorva.desktop;\na/b=x.desktop;\n[Other]\n"},
        {"[Default Applications]\ntext/x-java=quorva.desktop;\n",
         "[Default Applications]\ntext/x-java=quorva.desktop;\n"},
        {"[Other]\ntext/x-java=x.desktop;\n[Default Applications]\n",
         "[Other]\ntext/x-java=x.desktop;\n[Default Applications]\ntext/x-java=quorva.desktop;\n"},
    };
    // The cases show where withDefault puts the line. An empty text gets a new section. A text
    // without the section gets one after a blank line, with the missing final newline added. In an
    // existing section the line goes first. An identical existing line is left alone. A matching
    // line in another section does not count.
    for (const auto &c : cases)
        EXPECT_EQ(withDefault(c.before, "text/x-java", "quorva.desktop"), c.after) << c.before;
    // Removal takes only our entry, and only from the defaults.
    EXPECT_EQ(withoutDefault("[Default Applications]\ntext/x-java=gedit.desktop;\n",
                             "text/x-java",
                             "quorva.desktop"),
              "[Default Applications]\ntext/x-java=gedit.desktop;\n");
    // Where ours was the only desktop file, the whole line goes and the other lines stay.
    EXPECT_EQ(withoutDefault("[Default Applications]\ntext/x-java=quorva.desktop;\nz=y\n",
                             "text/x-java",
                             "quorva.desktop"),
              "[Default Applications]\nz=y\n");
}

TEST(AssociationExec, QuotesSoThatOnlyQuorvaRunsWithTheOneFile)
{
    const struct
    {
        const char *path;
        const char *exec; // as it stands in the file
    } cases[] = {
        {"/usr/bin/quorva", "/usr/bin/quorva"},
        {"/opt/my tools/quorva", "\"/opt/my tools/quorva\""},
        {"/opt/100%/quorva", "/opt/100%%/quorva"},
        {"/opt/a b%f/q", "\"/opt/a b%%f/q\""},
        {"/opt/$HOME/q", "\"/opt/\\\\$HOME/q\""},
        {"/opt/`id`/q", "\"/opt/\\\\`id\\\\`/q\""},
        {"/opt/\"x\"/q", "\"/opt/\\\\\"x\\\\\"/q\""},
        {"/opt/a\\b/q", "\"/opt/a\\\\\\\\b/q\""},
        {"/opt/x;rm -rf ~/q", "\"/opt/x;rm -rf ~/q\""},
        {"/opt/it's/q", "\"/opt/it's/q\""},
    };
    // Plain paths stay bare, and a percent sign is always doubled. Paths here with blanks, quotes,
    // dollars, backticks, backslashes or shell characters are put in double quotes. Inside the
    // quotes, a dollar, backtick, quote or backslash gets a backslash, and the file's own string
    // escaping then doubles it. For example, /opt/$HOME/q becomes "/opt/\\$HOME/q" in the file.
    for (const auto &c : cases)
        EXPECT_EQ(execArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST_F(Association, DesktopEntryValidates)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // The path carries a quote, a dollar, a percent sign and a backslash together, so the
    // validator sees all the escaping at once. The merged output is printed if validation fails.
    CreateAssociation(fp("/opt/my \"odd\" $tools/100%/a\\b/quorva"), "java");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {applicationsDir() + "/io.github.norvane.quorva.desktop"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

TEST(AssociationTexts, Messages)
{
    // The texts are compared after conversion to UTF-8, and the trailing blanks are part of the
    // messages.
    EXPECT_EQ(utf8(AssociationTitle()), "関連付け");
    EXPECT_EQ(utf8(AssociationCreatedText()),
              "ファイルの関連付けが終了しました。\n\n\".java\" ファイルをダブルクリックして\n"
              "Quorvaを起動できるようになりました。     ");
    EXPECT_EQ(utf8(AssociationDeletedText()),
              "ファイルの関連付けを削除しました。\n\n\".java\" ファイルをダブルクリックしても\n"
              "Quorvaを起動することができなくなりました。     ");
}
