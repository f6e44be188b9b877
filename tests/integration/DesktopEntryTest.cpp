// What a learner's desktop shows of Quorva: the desktop entry and the AppStream metainfo that the
// package installs, in Japanese as the interface is, and the entry the association writes.

#include "integration/Association.h"
#include "platform/Desktop.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

using namespace integration;

namespace {

const QString kPackaging = QStringLiteral(QUORVA_PACKAGING_DIR);
const QString kAppId = QStringLiteral("io.github.norvane.quorva");

QString readText(const QString &path)
{
    return QString::fromStdString(testenv::readFile(path));
}

// The keys of the entry's [Desktop Entry] group.
std::map<QString, QString> desktopKeys(const QString &text)
{
    std::map<QString, QString> keys;
    bool inGroup = false;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == u"[Desktop Entry]";
        else if (inGroup && line.contains(u'='))
            keys[line.section(u'=', 0, 0)] = line.section(u'=', 1);
    }
    return keys;
}

bool hasJapanese(const QString &text)
{
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    return text.contains(japanese);
}

// Each element's text under `path` ("component/summary"), with its xml:lang ("" when none).
std::vector<std::pair<QString, QString>> xmlTexts(const QString &xml, const QString &path)
{
    std::vector<std::pair<QString, QString>> found;
    QXmlStreamReader reader(xml);
    QStringList where;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            where << reader.name().toString();
            if (where.join(u'/') == path) {
                const QString lang = reader.attributes().value(QStringLiteral("xml:lang")).toString();
                const QString version
                    = reader.attributes().value(QStringLiteral("version")).toString();
                // Reading the text consumes the element's end.
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                found.emplace_back(lang, version.isEmpty() ? text.simplified() : version);
                where.removeLast();
            }
        } else if (reader.isEndElement()) {
            where.removeLast();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

QString inLanguage(const std::vector<std::pair<QString, QString>> &texts, const QString &lang)
{
    for (const auto &[l, text] : texts) {
        if (l == lang)
            return text;
    }
    return {};
}

TEST(DesktopEntry, SpeaksJapanese)
{
    const auto keys = desktopKeys(readText(kPackaging + "/" + kAppId + ".desktop"));
    for (const char *key : {"Name", "Name[ja]", "GenericName", "Comment", "Keywords"})
        EXPECT_FALSE(keys.count(key) == 0 || keys.at(key).isEmpty()) << key;
    for (const char *key : {"GenericName[ja]", "Comment[ja]", "Keywords[ja]"}) {
        ASSERT_TRUE(keys.count(key)) << key;
        EXPECT_TRUE(hasJapanese(keys.at(key))) << key << ": " << keys.at(key).toStdString();
    }
    EXPECT_TRUE(keys.at("Keywords").endsWith(u';'));
    EXPECT_TRUE(keys.at("Keywords[ja]").endsWith(u';'));
    EXPECT_EQ(keys.at("Exec"), "quorva %f");
    EXPECT_EQ(keys.at("MimeType"), "text/x-java;");
}

TEST(DesktopEntry, MetainfoSpeaksJapaneseAndNamesTheEntry)
{
    const QString xml = readText(kPackaging + "/" + kAppId + ".metainfo.xml");
    EXPECT_EQ(inLanguage(xmlTexts(xml, "component/id"), ""), kAppId);
    EXPECT_EQ(inLanguage(xmlTexts(xml, "component/launchable"), ""), kAppId + ".desktop");
    for (const char *element : {"component/name", "component/summary", "component/description/p"})
        EXPECT_FALSE(inLanguage(xmlTexts(xml, element), "").isEmpty()) << element;
    for (const char *element :
         {"component/summary", "component/description/p", "component/keywords/keyword"})
        EXPECT_TRUE(hasJapanese(inLanguage(xmlTexts(xml, element), "ja"))) << element;
    EXPECT_FALSE(inLanguage(xmlTexts(xml, "component/name"), "ja").isEmpty());
}

// The package's texts that carry the version move with the program's.
TEST(DesktopEntry, PackageTextsCarryTheProgramsVersion)
{
    const QString xml = readText(kPackaging + "/" + kAppId + ".metainfo.xml");
    const auto releases = xmlTexts(xml, "component/releases/release");
    ASSERT_FALSE(releases.empty());
    EXPECT_EQ(releases.front().second, QUORVA_VERSION) << "the newest release comes first";
    EXPECT_TRUE(readText(kPackaging + "/changelog")
                    .startsWith(QStringLiteral("quorva (" QUORVA_VERSION ") ")));
    EXPECT_TRUE(readText(kPackaging + "/quorva.1")
                    .contains(QStringLiteral("\"Quorva " QUORVA_VERSION "\"")));
}

// A user who associates .java files gets the installed entry with this program's command, under
// the same name, so the menu keeps one Quorva with its Japanese names.
TEST(DesktopEntry, TheAssociationWritesTheInstalledEntryWithItsOwnCommand)
{
    EXPECT_EQ(QString::fromLatin1(platform::desktop::kDesktopFileName), kAppId + ".desktop");
    const QString installed = readText(kPackaging + "/" + kAppId + ".desktop");
    const QString written = platform::desktop::desktopEntry("/opt/学習/quorva");
    auto expected = desktopKeys(installed);
    expected["Exec"] = "/opt/学習/quorva %f";
    // Once the program is removed, the entry left behind opens no file.
    expected["TryExec"] = "/opt/学習/quorva";
    EXPECT_EQ(desktopKeys(written), expected);
    EXPECT_TRUE(platform::desktop::desktopEntry("/opt/a\\b c/quorva")
                    .contains(QStringLiteral("\nTryExec=/opt/a\\\\b c/quorva\n")));
}

// The tool's exit status and what it wrote; -1 where the tool is not installed.
std::pair<int, QString> runTool(const char *tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {-1, QString()};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool;
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

TEST(DesktopEntry, DesktopFileValidates)
{
    const auto [status, output] = runTool("desktop-file-validate",
                                          {kPackaging + "/" + kAppId + ".desktop"});
    if (status < 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(status, 0) << output.toStdString();
}

// appstreamcli's findings ("W: id:line: tag ..."), errors, warnings and notes, by their tags.
QStringList appstreamFindings(const QString &output)
{
    static const QRegularExpression finding(QStringLiteral("^[EWI]: [^ ]*: ([a-z0-9-]+)"),
                                            QRegularExpression::MultilineOption);
    QStringList tags;
    for (auto it = finding.globalMatch(output); it.hasNext();)
        tags << it.next().captured(1);
    return tags;
}

// Both Debian 12's appstreamcli (0.16) and Debian 13's (1.0) accept the metainfo. Quorva has no web
// page to name yet, and AppStream 1.0 fails a file without a homepage URL: where it does, that
// must be its one finding (0.16 knows no such tag, so no --override can say it for both).
TEST(DesktopEntry, MetainfoValidates)
{
    const auto [status, output] = runTool("appstreamcli",
                                          {"validate",
                                           "--no-net",
                                           kPackaging + "/" + kAppId + ".metainfo.xml"});
    if (status < 0)
        GTEST_SKIP() << "appstreamcli is not installed";
    if (status != 0) {
        EXPECT_EQ(appstreamFindings(output), QStringList{"url-homepage-missing"})
            << output.toStdString();
    }
}

} // namespace
