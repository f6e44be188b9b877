/*
 * Exercises the settings store that keeps registry-style keys in a REGEDIT4 text file.
 * RegistryData parses and serializes that text and finds, creates and removes keys per hive.
 * RegistryStore loads and saves it at a path, and TRegistry opens one key of a hive, reads and
 * writes typed values and saves them on CloseKey. The file fixture puts the store path in a quorva
 * subfolder under testenv::freshDir, so the first CloseKey must create that folder. Later tests
 * cover damaged text, merging with hand edits, leaving an unchanged file alone, and the messages a
 * failed write gives.
 */
#include "platform/Registry.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

#include "tests/support/Faults.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::Hive;
using platform::RegistryData;
using platform::RegistryStore;
using platform::TRegistry;

namespace {

// Copies text.size() bytes rather than stopping at a NUL, so the cases that hold '\0' bytes reach
// the parser whole.
QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Throws instead of returning a default, so a missing key or value fails its EXPECT with a message
// naming it rather than comparing as an empty value.
RegistryData::Value valueOf(RegistryData &data, Hive hive, const char *key, const std::string &name)
{
    RegistryData::Key *k = data.find(hive, key);
    if (!k)
        throw std::runtime_error(std::string("no key ") + key);
    auto it = k->values.find(name);
    if (it == k->values.end())
        throw std::runtime_error("no value " + name);
    return it->second;
}

// Members initialise in declaration order: path uses dir, store uses path, and reg works on store
// in the CurrentUser hive.
class RegistryFile : public ::testing::Test
{
protected:
    QString dir = testenv::freshDir("registry");
    QString path = dir + "/quorva/registry.reg";
    RegistryStore store{path};
    TRegistry reg{Hive::CurrentUser, store};
};

} // namespace

TEST(RegistryData, SerializesTheRegeditForm)
{
    RegistryData data;
    auto &key = data.create(Hive::CurrentUser, "\\Software\\Norvane\\Quorva");
    key.values["WindowWidth"] = 700;
    key.values["FontName"] = QString("ＭＳ ゴシック");
    key.values[""] = QString("C:\\a \"b\"");
    data.create(Hive::ClassesRoot, ".java").values[""] = QString("java_auto_file");

    // The section created second comes out first. Within a key the unnamed value is written as @
    // and sorts first. A backslash or quote inside text is escaped with a backslash. 700 is
    // written as eight hex digits, 000002bc (2*256 + 11*16 + 12 = 700).
    const QByteArray expected = "REGEDIT4\n\n"
                                "[HKEY_CLASSES_ROOT\\.java]\n"
                                "@=\"java_auto_file\"\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n"
                                "@=\"C:\\\\a \\\"b\\\"\"\n"
                                "\"FontName\"=\"ＭＳ ゴシック\"\n"
                                "\"WindowWidth\"=dword:000002bc\n\n";
    EXPECT_EQ(data.serialize(), expected);
}

TEST(RegistryData, RoundTripKeepsEveryValueAndType)
{
    // Covers dword edges (a value with the top bit set, -1 and the largest int), text with
    // escapes, line breaks, bytes not valid in any encoding, and characters CP932 lacks. It also
    // covers a name holding a quote and a backslash, and text that looks like a number but must
    // stay text.
    const std::vector<std::pair<std::string, RegistryData::Value>> values = {
        {"Zero", 0},
        {"Navy", 8388608},
        {"Window", std::int32_t(0x80000005)},
        {"Minus", -1},
        {"Max", 0x7fffffff},
        {"Empty", QString()},
        {"Escapes", QString("a\\b\"c\\\\\"")},
        {"Japanese", QString("表示ソース 変更あり")},
        {"Lines", QString("one\r\ntwo\nthree")},
        {"Damaged", platform::toQt(std::string("\x82\xff\x80 \x81", 5))},
        {"CP932 cannot hold", QString("/home/café한국/jdk\U0001F600")},
        {"名前\"x\\y"_sj, QString("value")},
        {"Number text", QString("700")},
    };
    RegistryData data;
    auto &key = data.create(Hive::CurrentUser, "Software\\表\\Quorva"_sj);
    for (const auto &[name, value] : values)
        key.values[name] = value;

    // A round trip must give back each value with its type, and serializing the parsed data again
    // must give the same bytes.
    RegistryData back = RegistryData::parse(data.serialize());
    for (const auto &[name, value] : values)
        EXPECT_EQ(valueOf(back, Hive::CurrentUser, ("Software\\表\\Quorva"_sj).c_str(), name), value)
            << name;
    EXPECT_EQ(back.serialize(), data.serialize());
}

TEST(RegistryData, DamagedTextKeepsWhatCanBeRead)
{
    struct Case
    {
        const char *what;
        std::string text;
    };
    // Every case keeps this one good value and ends with "After". Expecting exactly those two
    // values means each damaged line is dropped without taking its neighbours.
    const std::string header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"Good\"=dword:00000001\n";
    // "dword:123456789" has nine digits, one too many. A file cut off inside a line drops only
    // that line. A missing REGEDIT4 header and CR LF line ends are still read.
    const Case cases[] = {
        {"unknown line", header + "this is not a value\n\"After\"=\"ok\"\n"},
        {"bad dword",
         header
             + "\"Bad\"=dword:xyz\n\"Bad2\"=dword:123456789\n\"Bad3\"=dword:-1\n"
               "\"Bad4\"=dword:0x10\n\"After\"=\"ok\"\n"},
        {"missing closing quote", header + "\"Bad\"=\"no end\n\"After\"=\"ok\"\n"},
        {"missing name quote", header + "\"Bad=\"x\"\n\"After\"=\"ok\"\n"},
        {"text after string", header + "\"Bad\"=\"x\" y\n\"After\"=\"ok\"\n"},
        {"binary value", header + "\"Bad\"=hex:01,02\n\"After\"=\"ok\"\n"},
        {"no header", "[HKEY_CURRENT_USER\\K]\n\"Good\"=dword:00000001\n\"After\"=\"ok\"\n"},
        {"CR LF lines",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:00000001\r\n"
         "\"After\"=\"ok\"\r\n"},
        {"garbage bytes", header + std::string("\x00\xff\xfe\x01\n", 5) + "\"After\"=\"ok\"\n"},
        {"truncated", header + "\"After\"=\"ok\"\n\"Cut\"=\"half"},
        {"truncated dword", header + "\"After\"=\"ok\"\n\"Cut\"=dwo"},
    };
    for (const Case &c : cases) {
        RegistryData data = RegistryData::parse(bytes(c.text));
        ASSERT_NE(data.find(Hive::CurrentUser, "K"), nullptr) << c.what;
        const auto &values = data.find(Hive::CurrentUser, "K")->values;
        EXPECT_EQ(values.size(), 2u) << c.what;
        EXPECT_EQ(values.at("Good"), RegistryData::Value(1)) << c.what;
        EXPECT_EQ(values.at("After"), RegistryData::Value(QString("ok"))) << c.what;
    }
}

// A store grown large opens and closes in the time it takes to pass over its bytes: a key the
// program never reads is written back with its own lines, which read as they did.
TEST(RegistryData, AKeyNotReadIsWrittenWithItsOwnLinesAndReadsTheSame)
{
    // Other uses CR LF and holds a comment and a line that is no value. The
    // "[HKEY_CURRENT_USER\\B" header lacks its bracket. The last section differs from Other only
    // in case, so its indented line joins Other.
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n; a teacher's note\r\n"
                             "\"A\"=\"1\"\r\nnot a value\r\n\r\n\"B\"=dword:00000002\r\n\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Mine]\n\"X\"=dword:00000001\n"
                             "[HKEY_CURRENT_USER\\B\n\"Lost\"=dword:00000003\n"
                             "[HKEY_CURRENT_USER\\other]\n  \"A\"=\"3\"";
    RegistryData data = RegistryData::parse(bytes(text));
    // create returns the existing Mine, and adding Y makes Mine be written out from its values.
    data.create(Hive::CurrentUser, "Mine").values["Y"] = 2;
    const QByteArray written = data.serialize();
    // Mine is rewritten in LF form and comes first by name. Other keeps its first spelling and its
    // own lines, the later section's line is appended to them, and the run of blank CR LF lines
    // after B shrinks to one.
    EXPECT_EQ(written,
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Mine]\n\"X\"=dword:00000001\n\"Y\"=dword:00000002\n\n"
              "[HKEY_CURRENT_USER\\Other]\n; a teacher's note\r\n\"A\"=\"1\"\r\nnot a value\r\n"
              "\r\n\"B\"=dword:00000002\r\n  \"A\"=\"3\"\n\n");
    // Written again and again, the text neither grows nor changes.
    EXPECT_EQ(RegistryData::parse(written).serialize(), written);
    // The later section's value wins, as when every line was read at once.
    for (RegistryData read : {RegistryData::parse(bytes(text)), RegistryData::parse(written)}) {
        // Looking up "OTHER" also shows that section names match without regard to ASCII case.
        ASSERT_NE(read.find(Hive::CurrentUser, "OTHER"), nullptr);
        EXPECT_EQ(read.find(Hive::CurrentUser, "OTHER")->values,
                  (std::map<std::string, RegistryData::Value, platform::RegistryNameLess>{
                      {"A", QString("3")}, {"B", 2}}));
        // The broken B header makes no key, and its "Lost" value goes nowhere.
        EXPECT_FALSE(read.exists(Hive::CurrentUser, "B"));
    }
}

TEST(RegistryData, ValuesOfAnUnreadableSectionAreNotGivenToAnotherKey)
{
    // B's header lacks its bracket, so "Lost" must not be added to A. C's section is in a hive
    // this test never reads, and it must not show up under CurrentUser. D afterwards must parse
    // normally.
    const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"InA\"=dword:00000001\n"
                             "[HKEY_CURRENT_USER\\B\n\"Lost\"=dword:00000002\n"
                             "[HKEY_LOCAL_MACHINE\\C]\n\"Foreign\"=dword:00000003\n"
                             "[HKEY_CLASSES_ROOT\\D]\n\"InD\"=\"d\"\n";
    RegistryData data = RegistryData::parse(bytes(text));
    ASSERT_NE(data.find(Hive::CurrentUser, "A"), nullptr);
    EXPECT_EQ(data.find(Hive::CurrentUser, "A")->values.size(), 1u);
    EXPECT_FALSE(data.exists(Hive::CurrentUser, "B"));
    EXPECT_FALSE(data.exists(Hive::CurrentUser, "C"));
    ASSERT_NE(data.find(Hive::ClassesRoot, "D"), nullptr);
    EXPECT_EQ(data.find(Hive::ClassesRoot, "D")->values.size(), 1u);
}

TEST(RegistryData, RandomBytesDoNotCrash)
{
    std::string garbage;
    // A fixed seed makes the garbage the same on every run. Nine of the ten picks are characters
    // the format gives meaning to, and the tenth is an arbitrary byte from the high bits of the
    // seed.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char pick[] = {'[', ']', '"', '\\', '=', '@', '\n', ':', 'd', char(seed >> 24)};
        garbage += pick[(seed >> 16) % 10];
    }
    for (const std::string &text :
         {garbage, "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n" + garbage, std::string(1, '\0')}) {
        RegistryData data = RegistryData::parse(bytes(text));
        RegistryData::parse(data.serialize());
    }
}

TEST(RegistryData, KeysIgnoreAsciiCaseButNotDoubleByteCharacters)
{
    RegistryData data;
    data.create(Hive::CurrentUser, "\\Software\\Norvane\\Quorva").values["A"] = 1;
    // A leading or trailing backslash and ASCII case are both ignored when a key is looked up.
    EXPECT_NE(data.find(Hive::CurrentUser, "SOFTWARE\\norvane\\QUORVA\\"), nullptr);
    // create on a key that exists under another spelling returns the same object instead of adding
    // a second key.
    EXPECT_EQ(&data.create(Hive::CurrentUser, "software\\NORVANE\\quorva"),
              data.find(Hive::CurrentUser, "Software\\Norvane\\Quorva"));
    EXPECT_TRUE(data.exists(Hive::CurrentUser, "software"));  // parents exist implicitly
    EXPECT_FALSE(data.exists(Hive::ClassesRoot, "software")); // but only in their hive
    // "Soft" is only a prefix of "Software", not a whole name, so it is no parent.
    EXPECT_FALSE(data.exists(Hive::CurrentUser, "Soft"));

    // 0x83 0x41 and 0x83 0x61 are two different kana; their trail bytes are not letters.
    data.create(Hive::CurrentUser, "\x83\x41");
    EXPECT_FALSE(data.exists(Hive::CurrentUser, "\x83\x61"));
}

TEST(RegistryData, RemoveTakesSubkeysAndNothingElse)
{
    RegistryData data;
    data.create(Hive::ClassesRoot, ".java");
    data.create(Hive::ClassesRoot, "java_auto_file");
    data.create(Hive::ClassesRoot, "java_auto_file\\DefaultIcon");
    data.create(Hive::ClassesRoot, "java_auto_file\\shell\\open\\command");
    data.create(Hive::ClassesRoot, "java_auto_file2");
    data.create(Hive::CurrentUser, "java_auto_file");

    // Removal ignores a leading backslash and case, and takes every key below. "java_auto_file2"
    // shares the prefix but survives, as does the same name in CurrentUser.
    EXPECT_TRUE(data.remove(Hive::ClassesRoot, "\\JAVA_auto_file"));
    EXPECT_FALSE(data.exists(Hive::ClassesRoot, "java_auto_file"));
    EXPECT_FALSE(data.exists(Hive::ClassesRoot, "java_auto_file\\shell"));
    EXPECT_TRUE(data.exists(Hive::ClassesRoot, "java_auto_file2"));
    EXPECT_TRUE(data.exists(Hive::ClassesRoot, ".java"));
    EXPECT_TRUE(data.exists(Hive::CurrentUser, "java_auto_file"));
    EXPECT_FALSE(data.remove(Hive::ClassesRoot, "java_auto_file"));
    // Removing the root of the hive is refused.
    EXPECT_FALSE(data.remove(Hive::ClassesRoot, "\\"));
}

TEST_F(RegistryFile, AKeyThatOpenKeyCreatesIsWrittenByCloseKey)
{
    // Without create, a missing key cannot be opened; with create it opens, but nothing reaches
    // disk before CloseKey.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Norvane\\Quorva", false));
    EXPECT_TRUE(reg.OpenKey("\\Software\\Norvane\\Quorva", true));
    EXPECT_FALSE(QFile::exists(path));
    reg.CloseKey(); // the folder is created
    // A key with no values is still written as a header followed by a blank line.
    EXPECT_EQ(testenv::readFile(path),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n\n");
    // A new TRegistry on the same store sees the parent key, so the key came from the file just
    // written.
    EXPECT_TRUE(TRegistry(Hive::CurrentUser, store).KeyExists("Software\\Norvane"));
    EXPECT_FALSE(TRegistry(Hive::ClassesRoot, store).KeyExists("Software"));
}

TEST_F(RegistryFile, TypedReadsAndWrites)
{
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", true));
    reg.WriteInteger("WindowWidth", 700);
    reg.WriteString("FontName", "ＭＳ ゴシック"_sj);
    reg.WriteString("binDir", "");
    EXPECT_EQ(reg.ReadInteger("WindowWidth"), 700); // what was written reads back before the close
    reg.CloseKey();

    TRegistry other(Hive::CurrentUser, store);
    // Key and value names are both found regardless of ASCII case.
    ASSERT_TRUE(other.OpenKey("SOFTWARE\\Norvane\\Quorva", false));
    EXPECT_EQ(other.ReadInteger("WindowWidth"), 700);
    EXPECT_EQ(other.ReadInteger("windowwidth"), 700);
    EXPECT_EQ(other.ReadString("FontName"), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(other.ReadString("binDir"), "");
    EXPECT_TRUE(other.ValueExists("binDir"));
    // Wrong type and absence.
    EXPECT_EQ(other.ReadString("WindowWidth"), std::nullopt);
    EXPECT_EQ(other.ReadInteger("FontName"), std::nullopt);
    EXPECT_EQ(other.ReadInteger("Missing"), std::nullopt);
    EXPECT_EQ(other.ReadString("Missing"), "");
    EXPECT_FALSE(other.ValueExists("Missing"));
    // Overwriting keeps one value, now of the new type, under the name first written.
    other.WriteString("windowWIDTH", "wide");
    other.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", false));
    EXPECT_EQ(reg.ReadInteger("WindowWidth"), std::nullopt);
    EXPECT_EQ(reg.ReadString("WindowWidth"), "wide");
    RegistryData stored = store.load();
    const auto &values = stored.find(Hive::CurrentUser, "Software\\Norvane\\Quorva")->values;
    // Three values: binDir, FontName and WindowWidth. They are ordered without regard to case,
    // since a case-sensitive order would put binDir last, and the overwritten value kept the
    // spelling WindowWidth.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values.begin()->first, "binDir");
    EXPECT_EQ(std::prev(values.end())->first, "WindowWidth");
}

TEST_F(RegistryFile, ReadsSeeHandEditsAndTheCloseWritesOnlyWhatWasWritten)
{
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", true));
    reg.WriteInteger("TabPos", 5);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", false));
    // ProgType is written after reopening, and then the file is replaced by hand with a new TabPos
    // and a binDir, but no ProgType.
    reg.WriteInteger("ProgType", 1);
    testenv::writeFile(path,
                       "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quorva]\n"
                       "\"TabPos\"=dword:00000008\n\"binDir\"=\"/opt/jdk 17/bin\"\n");
    // Reads go to the file as it is now, not to a copy taken at OpenKey, while values written but
    // not yet closed still win.
    EXPECT_EQ(reg.ReadInteger("TabPos"), 8);
    EXPECT_EQ(reg.ReadString("binDir"), "/opt/jdk 17/bin");
    EXPECT_EQ(reg.ReadInteger("ProgType"), 1); // not in the file yet, but written
    // The close adds only ProgType to the current file, so the hand-edited TabPos and binDir
    // survive.
    reg.CloseKey();

    TRegistry other(Hive::CurrentUser, store);
    ASSERT_TRUE(other.OpenKey("Software\\Norvane\\Quorva", false));
    EXPECT_EQ(other.ReadInteger("TabPos"), 8);
    EXPECT_EQ(other.ReadString("binDir"), "/opt/jdk 17/bin"); // the hand edit was not overwritten
    EXPECT_EQ(other.ReadInteger("ProgType"), 1);
}

// The close writes the window's values each time; a store that already holds them is left as
// it is (the same file, not a copy put in its place), a change replaces it.
TEST_F(RegistryFile, ValuesWrittenAsTheyAreLeaveTheFileAlone)
{
    // Returns the file's inode, or 0 when stat fails. The same inode means the same file was kept;
    // a new one means another file took its place.
    const auto inode = [&] {
        struct stat st
        {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", true));
    reg.WriteInteger("WindowWidth", 700);
    reg.CloseKey();
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    const std::string written = testenv::readFile(path);

    TRegistry again(Hive::CurrentUser, store);
    ASSERT_TRUE(again.OpenKey("Software\\Norvane\\Quorva", false));
    again.WriteInteger("WindowWidth", 700);
    again.CloseKey();
    // Writing a value equal to the stored one leaves the same file with the same bytes.
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(testenv::readFile(path), written);

    ASSERT_TRUE(again.OpenKey("Software\\Norvane\\Quorva", false));
    again.WriteInteger("WindowWidth", 800);
    again.CloseKey();
    EXPECT_NE(inode(), first);
    TRegistry check(Hive::CurrentUser, store);
    ASSERT_TRUE(check.OpenKey("Software\\Norvane\\Quorva", false));
    EXPECT_EQ(check.ReadInteger("WindowWidth"), 800);
}

TEST_F(RegistryFile, WritesWithoutAnOpenKeyFail)
{
    EXPECT_THROW(reg.WriteInteger("A", 1), platform::Error);
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.CloseKey();
    EXPECT_THROW(reg.WriteString("A", "x"), platform::Error);
    EXPECT_EQ(reg.ReadInteger("A"), std::nullopt);
}

TEST_F(RegistryFile, DeleteKeyRemovesSubkeys)
{
    TRegistry classes(Hive::ClassesRoot, store);
    for (const char *key :
         {".java", "java_auto_file\\DefaultIcon", "java_auto_file\\shell\\open\\command"}) {
        ASSERT_TRUE(classes.OpenKey(key, true));
        classes.WriteString("", "x");
    }
    EXPECT_TRUE(classes.KeyExists("java_auto_file\\shell"));
    EXPECT_TRUE(classes.DeleteKey("\\Java_Auto_File"));
    EXPECT_FALSE(classes.KeyExists("java_auto_file"));
    EXPECT_FALSE(classes.KeyExists("java_auto_file\\shell\\open\\command"));
    EXPECT_TRUE(classes.KeyExists(".java"));
    EXPECT_FALSE(classes.DeleteKey("java_auto_file"));
    // The deleted key is gone from the file, too.
    EXPECT_EQ(RegistryData::parse(bytes(testenv::readFile(path)))
                  .exists(Hive::ClassesRoot, "java_auto_file"),
              false);
}

// What CloseKey says when the file cannot be written, from a child process as nobody or not.
std::string closeKeyError(TRegistry &reg)
{
    try {
        reg.CloseKey();
        // Returning "written" on success makes a missing error show up in the comparison as that
        // word instead of an empty message.
        return "written";
    } catch (const platform::Error &e) {
        return e.what();
    }
}

TEST_F(RegistryFile, AFailedWriteNamesTheFileAndTheReasonAndLeavesTheOldFileWhole)
{
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", true));
    reg.WriteInteger("TabPos", 5);
    reg.CloseKey();
    const std::string before = testenv::readFile(path);

    // The store's folder belongs to someone else.
    const auto write = [&] {
        // A new TRegistry is built inside the lambda, so when run as nobody the whole open, write
        // and close happen in the child.
        TRegistry mine(Hive::CurrentUser, store);
        mine.OpenKey("Software\\Norvane\\Quorva", true);
        mine.WriteInteger("TabPos", 6);
        mine.WriteInteger("ProgType", 1);
        return closeKeyError(mine);
    };
    std::string said;
    // Permissions do not stop the superuser, so then the write runs as nobody. Otherwise the file
    // and folder lose write permission, which is given back afterwards.
    if (faults::isSuperuser()) {
        said = faults::asNobody(write);
    } else {
        // The file read-only too: a writable file in a read-only folder is written in place.
        QFile::setPermissions(path, QFile::ReadOwner);
        QFile::setPermissions(dir + "/quorva", QFile::ReadOwner | QFile::ExeOwner);
        said = write();
        QFile::setPermissions(dir + "/quorva",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The message names the settings file's path and, on a second line, the reason, here a lack of
    // permission.
    EXPECT_EQ(utf8(said),
              "設定ファイル " + path.toStdString()
                  + " に書き込めません。\nアクセスする権限がありません。");
    EXPECT_EQ(testenv::readFile(path), before);
}

TEST_F(RegistryFile, AFullDiskIsTheReasonGiven)
{
    // Mounted over the test folder. When it cannot be mounted the test is skipped, not failed.
    faults::SmallTmpfs tmpfs(dir);
    if (!tmpfs.mounted)
        GTEST_SKIP() << "no small tmpfs can be mounted here (needs the superuser)";
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Quorva", true));
    // A 100000-byte value, meant to exceed what the small filesystem holds.
    reg.WriteString("binDir", std::string(100000, 'x'));
    EXPECT_EQ(utf8(closeKeyError(reg)),
              "設定ファイル " + path.toStdString()
                  + " に書き込めません。\nディスクの空き容量が足りません。");
    // After the failure no partial file is left at the path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RegistryStore, AFolderThatCannotBeMadeIsTheReasonGiven)
{
    const QString dir = testenv::freshDir("blocked");
    // A plain file named quorva stands where the store's folder must go, so making the folder
    // fails with its own reason.
    testenv::writeFile(dir + "/quorva", "a file where the folder should be");
    const QString path = dir + "/quorva/registry.reg";
    TRegistry reg(Hive::CurrentUser, RegistryStore(path));
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteInteger("A", 1);
    EXPECT_EQ(utf8(closeKeyError(reg)),
              "設定ファイル " + path.toStdString()
                  + " に書き込めません。\nパスの途中にフォルダではないファイルがあります。");
}

// A FIFO or a runaway file where the settings belong is no settings file: Quorva starts with its
// defaults at once instead of waiting for a writer or filling the memory.
TEST(RegistryStore, AFifoOrAHugeFileGivesAnEmptyStore)
{
    const QString dir = testenv::freshDir("settings-refused");
    const QString fifo = dir + "/fifo.reg";
    // A FIFO with no writer: load must return at once instead of blocking on the open or the read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir + "/huge.reg";
    testenv::writeFile(huge, "[HKEY_CURRENT_USER\\K]\r\n\"A\"=dword:00000001\r\n");
    // Extends the file to 3 GiB (3 << 30) of zeros after a valid key, so finding no key K shows
    // the whole file was refused rather than read in part.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), off_t(3) << 30), 0);
    for (const QString &path : {fifo, huge})
        EXPECT_FALSE(RegistryStore(path).load().exists(Hive::CurrentUser, "K"))
            << path.toStdString();
}

TEST(RegistryStore, DefaultFileIsInTheConfigFolder)
{
    // The expected path is built from XDG_CONFIG_HOME as the environment holds it.
    EXPECT_EQ(RegistryStore::defaultFilePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/quorva/registry.reg");
}
