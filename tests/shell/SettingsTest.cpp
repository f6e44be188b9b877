/*
 * Tests LoadSettings and SaveSettings against a registry store kept in a file, through a fake main
 * window. The fake logs each setter it receives in `calls` and each getter it answers in `reads`.
 * Each test writes a store with SaveSettings or edits one value in it, loads into a fresh fake,
 * and compares the logged calls with an expected load order. The twelve core values are applied in
 * a fixed sequence that stops at the first missing or mistyped one (an absent string excepted).
 * The view marks, warm compile, compiler language and sample limits are read separately and still
 * applied after such a stop, and SetEnvHint runs only when the whole sequence completes.
 */
#include "shell/Settings.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Registry.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

using namespace shell;

using platform::Hive;
using platform::RegistryStore;
using platform::TRegistry;

namespace {

// A main window that records what was applied, in order.
class FakeWindow : public SettingsTarget
{
public:
    // Starts from the program's defaults, so any value a load leaves alone keeps its default, such
    // as the default font name or a sampleTimeLimit of 2000.
    SettingsValues v = defaultSettings();
    // Position of the size box before any load; a 9 after a load means FontSizeBox was never
    // applied.
    std::int32_t sizeBox = 9;
    bool navy = false;
    bool hintSet = false;
    std::vector<std::string> calls;
    mutable std::vector<std::string> reads; // getters, in the order they were asked

    std::int32_t windowWidth() const override
    {
        reads.push_back("windowWidth");
        return v.windowWidth;
    }
    std::int32_t windowHeight() const override
    {
        reads.push_back("windowHeight");
        return v.windowHeight;
    }
    std::int32_t windowLeft() const override
    {
        reads.push_back("windowLeft");
        return v.windowLeft;
    }
    std::int32_t windowTop() const override
    {
        reads.push_back("windowTop");
        return v.windowTop;
    }
    // The assignment runs while the argument is evaluated, so the value is stored before the name
    // is logged; record ignores the number it is given.
    void setWindowWidth(std::int32_t x) override { record("WindowWidth", v.windowWidth = x); }
    void setWindowHeight(std::int32_t x) override { record("WindowHeight", v.windowHeight = x); }
    void setWindowLeft(std::int32_t x) override { record("WindowLeft", v.windowLeft = x); }
    void setWindowTop(std::int32_t x) override { record("WindowTop", v.windowTop = x); }
    std::int32_t windowState() const override
    {
        reads.push_back("windowState");
        return v.windowState;
    }
    void setWindowState(std::int32_t x) override { record("WindowState", v.windowState = x); }
    // Logged as both a call and a read, so tests can place it among the getters. Changing the
    // width to 640 shows whether a save read the bounds before or after normalizing.
    void showNormal() override
    {
        calls.push_back("showNormal");
        reads.push_back("showNormal");
        v.windowState = 0;
        v.windowWidth = 640; // the restored bounds differ from the maximized ones
    }
    void processPendingMessages() override { calls.push_back("process"); }
    std::int32_t bgColor() const override
    {
        reads.push_back("bgColor");
        return v.bgColor;
    }
    void setBgColor(std::int32_t x) override { record("BGColor", v.bgColor = x); }
    std::int32_t fontColor() const override
    {
        reads.push_back("fontColor");
        return v.fontColor;
    }
    void setFontColor(std::int32_t x) override { record("FontColor", v.fontColor = x); }
    // Left out of `reads`, so the save-order test sees only fontSizeBox being read for the stored
    // FontSize.
    std::int32_t fontSize() const override { return v.fontSize; }
    void setFontSize(std::int32_t x) override { record("FontSize", v.fontSize = x); }
    std::string fontName() const override
    {
        reads.push_back("fontName");
        return v.fontName;
    }
    void setFontName(const std::string &x) override
    {
        v.fontName = x;
        calls.push_back("FontName");
    }
    std::int32_t tabPos() const override
    {
        reads.push_back("tabPos");
        return v.tabPos;
    }
    void setTabPos(std::int32_t x) override { record("TabPos", v.tabPos = x); }
    std::int32_t progType() const override
    {
        reads.push_back("progType");
        return v.progType;
    }
    void setProgType(std::int32_t x) override { record("ProgType", v.progType = x); }
    platform::FilePath binDir() const override
    {
        reads.push_back("binDir");
        return v.binDir;
    }
    void setBinDir(const platform::FilePath &x) override
    {
        v.binDir = x;
        calls.push_back("binDir");
    }
    bool warmCompile() const override
    {
        reads.push_back("warmCompile");
        return v.warmCompile;
    }
    void setWarmCompile(bool x) override { record("WarmCompile", v.warmCompile = x); }
    // Not in `calls`: it is read apart from the others.
    std::int32_t sampleTimeLimit() const override { return v.sampleTimeLimit; }
    void setSampleTimeLimit(std::int32_t x) override { v.sampleTimeLimit = x; }
    // This one and sampleHeapLimit, like sampleTimeLimit, log nothing; tests check their values
    // directly.
    std::int32_t compilerLanguage() const override { return v.compilerLanguage; }
    void setCompilerLanguage(std::int32_t x) override { v.compilerLanguage = x; }
    std::int32_t sampleHeapLimit() const override { return v.sampleHeapLimit; }
    void setSampleHeapLimit(std::int32_t x) override { v.sampleHeapLimit = x; }
    std::int32_t fontSizeBox() const override
    {
        reads.push_back("fontSizeBox");
        return sizeBox;
    }
    void setFontSizeBox(std::int32_t x) override { record("FontSizeBox", sizeBox = x); }
    void setNavyChecked(bool x) override { record("Navy", navy = x); }
    void SetEnvHint() override
    {
        hintSet = true;
        calls.push_back("SetEnvHint");
    }
    // Indexed by the option's numeric value; `at` throws rather than reading past the array.
    bool viewOption(ViewOption option) const override { return view.at(std::size_t(option)); }
    void setViewOption(ViewOption option, bool on) override
    {
        view.at(std::size_t(option)) = on;
        // Logs the option's stored name, which is what withViewOptions appends to the expected
        // calls.
        calls.push_back(viewOptionName(option));
    }

    // The editor's marks and the check while typing on, the interactions pane off, as the window
    // starts.
    std::array<bool, std::size(kViewOptions)> view{true, true, true, true, true, false, true};

private:
    void record(const char *name, std::int32_t) { calls.push_back(name); }
};

// The setter calls a complete load is expected to make, in order; "process" is the pending-message
// pass between the four bounds and the window state. Indexes into this list are the stop points of
// the missing-value and wrong-type tests, e.g. 5 for WindowState because "process" sits at 4.
const std::vector<std::string> kLoadOrder = {"WindowWidth",
                                             "WindowHeight",
                                             "WindowLeft",
                                             "WindowTop",
                                             "process",
                                             "WindowState",
                                             "BGColor",
                                             "FontColor",
                                             "FontSize",
                                             "FontName",
                                             "TabPos",
                                             "ProgType",
                                             "binDir",
                                             "FontSizeBox",
                                             "Navy",
                                             "SetEnvHint"};

// The twelve stored core values in load order, without "process"; the wrong-type test walks them
// and maps each one to its index in kLoadOrder.
const char *const kValueNames[] = {"WindowWidth",
                                   "WindowHeight",
                                   "WindowLeft",
                                   "WindowTop",
                                   "WindowState",
                                   "BGColor",
                                   "FontColor",
                                   "FontSize",
                                   "FontName",
                                   "TabPos",
                                   "ProgType",
                                   "binDir"};

class Settings : public ::testing::Test
{
protected:
    // Every test starts from a new folder; the first-start test relies on this store holding no
    // settings key yet.
    QString path = testenv::freshDir("settings") + "/registry.reg";
    RegistryStore store{path};
    TRegistry reg{Hive::CurrentUser, store};

    // A complete set of stored values, as a previous close wrote them.
    void storeAll()
    {
        // Saved while maximized (state 2): SaveSettings normalizes the window first, so the stored
        // width is showNormal's 640 rather than 800, and the stored FontSize is the size box's 14
        // rather than 12.
        FakeWindow saved;
        saved.v = {800,
                   600,
                   10,
                   20,
                   2,
                   platform::colors::clNavy,
                   65535,
                   12,
                   "IPAGothic",
                   4,
                   1,
                   fp("/opt/jdk/bin"),
                   true,
                   3500,
                   2,
                   384};
        saved.sizeBox = 14;
        SaveSettings(saved, reg);
    }
    void removeValue(const char *name)
    {
        // Edits the store file directly, bypassing TRegistry; the key lookup is dereferenced
        // unchecked, so the key must already exist, which storeAll ensures.
        auto data = store.load();
        data.find(Hive::CurrentUser, kSettingsKey)->values.erase(name);
        store.save(data);
    }
    void setValue(const char *name, platform::RegistryData::Value value)
    {
        // Replaces the value whatever its type, which lets tests store an integer where a string
        // belongs and vice versa.
        auto data = store.load();
        data.find(Hive::CurrentUser, kSettingsKey)->values[name] = value;
        store.save(data);
    }
};

// The View menu's check marks and the warm compile setting come after the twelve values, each
// read on its own.
std::vector<std::string> withViewOptions(std::vector<std::string> calls)
{
    // Marks in kViewOptions order, with WarmCompile after them as the last call of any load.
    for (const ViewOption option : kViewOptions)
        calls.push_back(viewOptionName(option));
    calls.push_back("WarmCompile");
    return calls;
}

// Calls expected when the load stops just before kLoadOrder[n]: the first n setters, then the
// separately read marks and WarmCompile. n must not exceed kLoadOrder's size; for n = 5 that is
// the four bounds and "process".
std::vector<std::string> firstCalls(std::size_t n)
{
    return withViewOptions({kLoadOrder.begin(), kLoadOrder.begin() + std::ptrdiff_t(n)});
}

} // namespace

TEST_F(Settings, FirstStartAppliesNothingAndCreatesTheKey)
{
    FakeWindow window;
    LoadSettings(window, reg);
    // With no settings key nothing is applied, not even the view marks or warm compile.
    EXPECT_TRUE(window.calls.empty());
    EXPECT_FALSE(window.hintSet);
    EXPECT_EQ(window.v.fontName, "ＭＳ ゴシック"_sj);
    // The load creates the key, as seen through a second TRegistry over the same store.
    EXPECT_TRUE(TRegistry(Hive::CurrentUser, store).KeyExists("Software\\Norvane\\Quorva"));
}

TEST_F(Settings, SavedValuesComeBackInOrder)
{
    storeAll();
    FakeWindow window;
    LoadSettings(window, reg);
    EXPECT_EQ(window.calls, withViewOptions(kLoadOrder));
    const SettingsValues expected{800,
                                  600,
                                  10,
                                  20,
                                  0,
                                  platform::colors::clNavy,
                                  65535,
                                  14,
                                  "IPAGothic",
                                  4,
                                  1,
                                  fp("/opt/jdk/bin"),
                                  true,
                                  3500,
                                  2,
                                  384};
    // Saved while maximized: state 2, bounds of the normal window; FontSize from the size box.
    EXPECT_EQ(window.v.windowState, 2);
    // 640 comes from showNormal during the save, not from the 800 the saved fake held.
    EXPECT_EQ(window.v.windowWidth, 640);
    // expected.fontSize is 14, the saved size box, not the saved font's 12.
    EXPECT_EQ(window.v.fontSize, expected.fontSize);
    EXPECT_EQ(window.v.fontName, expected.fontName);
    EXPECT_EQ(window.v.binDir, expected.binDir);
    EXPECT_EQ(window.v.tabPos, 4);
    EXPECT_EQ(window.v.progType, 1);
    EXPECT_EQ(window.v.sampleTimeLimit, expected.sampleTimeLimit);
    EXPECT_EQ(window.v.compilerLanguage, 2);
    EXPECT_EQ(window.v.sampleHeapLimit, expected.sampleHeapLimit);
    EXPECT_EQ(window.sizeBox, 14); // the box follows the editor font's size
    EXPECT_TRUE(window.navy);
    EXPECT_TRUE(window.hintSet);
}

TEST_F(Settings, AMissingValueEndsTheLoadThere)
{
    // Index of each value's call in the load order; FontName and binDir read as empty text.
    const std::pair<const char *, std::size_t> cases[] = {
        {"WindowWidth", 0},
        {"WindowHeight", 1},
        {"WindowLeft", 2},
        {"WindowTop", 3},
        {"WindowState", 5},
        {"BGColor", 6},
        {"FontColor", 7},
        {"FontSize", 8},
        {"TabPos", 10},
        {"ProgType", 11},
    };
    // The store is rebuilt on every pass, so only one value is missing at a time.
    for (const auto &[name, stop] : cases) {
        storeAll();
        removeValue(name);
        FakeWindow window;
        LoadSettings(window, reg);
        // E.g. removing TabPos (index 10) leaves the ten setters through FontName, then the marks
        // and WarmCompile.
        EXPECT_EQ(window.calls, firstCalls(stop)) << name;
        EXPECT_FALSE(window.hintSet) << name;
        // FontSizeBox and SetEnvHint come after every core value, so neither runs once the load
        // has stopped.
        EXPECT_EQ(window.sizeBox, 9) << name;
    }
}

TEST_F(Settings, AnAbsentStringReadsAsEmpty)
{
    storeAll();
    removeValue("FontName");
    FakeWindow window;
    LoadSettings(window, reg);
    std::vector<std::string> expected = kLoadOrder;
    std::erase(expected, "FontName"); // an empty name leaves the font as it is
    EXPECT_EQ(window.calls, withViewOptions(expected));
    EXPECT_EQ(window.v.fontName, "ＭＳ ゴシック"_sj);

    storeAll();
    removeValue("binDir");
    FakeWindow second;
    LoadSettings(second, reg);
    // A missing binDir still calls setBinDir, with an empty path, so the full order holds.
    EXPECT_EQ(second.calls, withViewOptions(kLoadOrder));
    EXPECT_TRUE(second.v.binDir.isEmpty());
}

TEST_F(Settings, AValueOfTheWrongTypeEndsTheLoadThere)
{
    std::size_t stop = 0;
    for (const char *name : kValueNames) {
        if (stop == 4)
            ++stop; // "process" comes between WindowTop and WindowState
        storeAll();
        // Each value is given the other type: strings an integer 7, integers the text "7". Unlike
        // an absent string, a mistyped FontName or binDir does stop the load, at indexes 9 and 12.
        const bool isString = std::string(name) == "FontName" || std::string(name) == "binDir";
        setValue(name,
                 isString ? platform::RegistryData::Value(7)
                          : platform::RegistryData::Value(QString("7")));
        FakeWindow window;
        LoadSettings(window, reg);
        EXPECT_EQ(window.calls, firstCalls(stop)) << name;
        EXPECT_FALSE(window.hintSet) << name;
        ++stop;
    }
}

TEST_F(Settings, WindowStateOutsideTheThreeStatesChangesNothing)
{
    for (const std::int32_t state : {0, 1, 2, 3, 100, -1}) {
        storeAll();
        setValue("WindowState", state);
        FakeWindow window;
        // Starting from 0, an ignored out-of-range state shows as an unchanged 0, while states 0
        // to 2 replace it.
        window.v.windowState = 0;
        LoadSettings(window, reg);
        const bool applied = state >= 0 && state <= 2;
        EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "WindowState"), applied ? 1 : 0)
            << state;
        EXPECT_EQ(window.v.windowState, applied ? state : 0) << state;
        // A state outside the range does not stop the load; everything after it, including the
        // hint, is still applied.
        EXPECT_TRUE(window.hintSet) << state;
    }
}

TEST_F(Settings, NavyCheckFollowsTheBackground)
{
    storeAll();
    // clWindow in place of storeAll's clNavy; the load unchecks the Navy item the fake starts with
    // checked.
    setValue("BGColor", platform::colors::clWindow);
    FakeWindow window;
    window.navy = true;
    LoadSettings(window, reg);
    EXPECT_FALSE(window.navy);
}

TEST_F(Settings, EmptyBinDirRoundTrip)
{
    FakeWindow saved;
    // A default fake has an empty binDir; the save still writes it, as an empty string, so a later
    // load applies it instead of stopping.
    SaveSettings(saved, reg);
    const auto data = store.load();
    const auto &values
        = const_cast<platform::RegistryData &>(data).find(Hive::CurrentUser, kSettingsKey)->values;
    ASSERT_TRUE(values.count("binDir"));
    EXPECT_EQ(values.at("binDir"), platform::RegistryData::Value(QString()));
    FakeWindow loaded;
    // A non-empty starting path shows that the load overwrote it with an empty one.
    loaded.v.binDir = fp("x");
    LoadSettings(loaded, reg);
    EXPECT_TRUE(loaded.v.binDir.isEmpty());
    EXPECT_TRUE(loaded.hintSet);
}

TEST_F(Settings, SaveWritesTheStateBeforeNormalizingTheWindow)
{
    FakeWindow window;
    window.v.windowState = 2;
    window.v.windowWidth = 1920;
    window.sizeBox = 30;
    window.v.fontSize = 11;
    SaveSettings(window, reg);
    // A save applies no setting; only showNormal and the message pass reach `calls`.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"showNormal", "process"}));
    // The state is read first, before showNormal, and the bounds only after it, so a maximized
    // window stores state 2 with its normal bounds.
    EXPECT_EQ(window.reads,
              (std::vector<std::string>{"windowState",
                                        "showNormal",
                                        "windowWidth",
                                        "windowHeight",
                                        "windowLeft",
                                        "windowTop",
                                        "bgColor",
                                        "fontColor",
                                        "fontSizeBox",
                                        "fontName",
                                        "tabPos",
                                        "progType",
                                        "binDir",
                                        "warmCompile"}));
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
    EXPECT_EQ(reg.ReadInteger("WindowState"), 2);
    // Width read after showNormal changed it from 1920 to 640.
    EXPECT_EQ(reg.ReadInteger("WindowWidth"), 640);
    EXPECT_EQ(reg.ReadInteger("FontSize"), 30); // the size box, not the font
    EXPECT_EQ(reg.ReadString("FontName"), "ＭＳ ゴシック"_sj);
}

TEST_F(Settings, AFailedSaveNamesTheFileAndTheReasonAndWritesNothing)
{
    const QString dir = testenv::freshDir("blocked");
    // A plain file where the store's folder must go makes every write below it fail.
    testenv::writeFile(dir + "/cfg", "not a folder");
    const QString path = dir + "/cfg/registry.reg";
    TRegistry blocked(Hive::CurrentUser, RegistryStore(path));
    FakeWindow window;
    window.v.windowState = 2;
    try {
        SaveSettings(window, blocked);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error &e) {
        // The message names the full path, then gives the reason on its own line.
        EXPECT_EQ(utf8(e.what()),
                  "設定ファイル " + path.toStdString()
                      + " に書き込めません。\nパスの途中にフォルダではないファイルがあります。");
    }
    // The failed save leaves the blocking file's content as it was.
    EXPECT_EQ(testenv::readFile(dir + "/cfg"), "not a folder");
}

TEST_F(Settings, ViewCheckMarksComeBackAfterTheTwelveValues)
{
    FakeWindow saved;
    // Alternating marks that differ from the fake's defaults at several positions, so a round trip
    // that dropped them would fail.
    saved.view = {false, true, false, true, false, true, false};
    SaveSettings(saved, reg);
    FakeWindow loaded;
    LoadSettings(loaded, reg);
    EXPECT_EQ(loaded.view, saved.view);

    // Stored as integers beside the twelve, which keep their names and types.
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
    EXPECT_EQ(reg.ReadInteger("LineNumbers"), 0);
    EXPECT_EQ(reg.ReadInteger("SyntaxColor"), 1);
    EXPECT_EQ(reg.ReadInteger("InteractionsPane"), 1);
    // TabPos 5 is the default fake's tab position, still stored as an integer under its own name.
    EXPECT_EQ(reg.ReadInteger("TabPos"), 5);
}

TEST_F(Settings, ViewCheckMarksAreReadEachOnItsOwn)
{
    // A store written before the check marks existed: the twelve load as before, all marks stay.
    storeAll();
    // Every mark removed, as in a store written before they were saved.
    for (const ViewOption option : kViewOptions)
        removeValue(viewOptionName(option));
    FakeWindow old;
    LoadSettings(old, reg);
    std::vector<std::string> twelveThenWarmCompile = kLoadOrder;
    twelveThenWarmCompile.push_back("WarmCompile");
    // With no marks stored, no mark setter is called at all and the rest of the load is unchanged.
    EXPECT_EQ(old.calls, twelveThenWarmCompile);
    EXPECT_EQ(old.view, (std::array{true, true, true, true, true, false, true}));

    // One mistyped mark keeps its state; the others and the twelve values are still applied.
    storeAll();
    // A text LineNumbers leaves that mark at its starting true, while CaretLine's stored 0 is
    // applied.
    setValue("LineNumbers", platform::RegistryData::Value(QString("0")));
    setValue("CaretLine", 0);
    FakeWindow mistyped;
    LoadSettings(mistyped, reg);
    EXPECT_EQ(mistyped.view, (std::array{true, true, true, false, true, false, true}));
    EXPECT_TRUE(mistyped.hintSet);

    // A load that ends early among the twelve still applies the marks.
    storeAll();
    // TabPos missing stops the core load, yet ErrorMarks' stored 0 is still applied.
    removeValue("TabPos");
    setValue("ErrorMarks", 0);
    FakeWindow early;
    LoadSettings(early, reg);
    EXPECT_FALSE(early.view[std::size_t(ViewOption::ErrorMarks)]);
    EXPECT_FALSE(early.hintSet);
}

TEST_F(Settings, TheWarmCompileSettingComesLastAndReadsAsOnWhenAbsentOrMistyped)
{
    struct Case
    {
        const char *what;
        std::optional<platform::RegistryData::Value> stored; // none: a store without it
        bool expected;
    };
    // Only an integer turns it off; absence or text leaves it on.
    const Case cases[] = {
        {"off", platform::RegistryData::Value(0), false},
        {"on", platform::RegistryData::Value(1), true},
        {"absent", std::nullopt, true},
        {"text", platform::RegistryData::Value(QString("0")), true},
    };
    for (const Case &c : cases) {
        storeAll();
        if (c.stored)
            setValue("WarmCompile", *c.stored);
        else
            removeValue("WarmCompile");
        FakeWindow window;
        LoadSettings(window, reg);
        EXPECT_EQ(window.v.warmCompile, c.expected) << c.what;
        EXPECT_TRUE(window.hintSet) << c.what << ": the values before it are all applied";
    }

    // A load that ends early among the twelve still applies it.
    storeAll();
    removeValue("TabPos");
    setValue("WarmCompile", 0);
    FakeWindow early;
    LoadSettings(early, reg);
    EXPECT_FALSE(early.v.warmCompile);
    EXPECT_FALSE(early.hintSet);

    FakeWindow off;
    off.v.warmCompile = false;
    // The off setting is written as the integer 0.
    SaveSettings(off, reg);
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
    EXPECT_EQ(reg.ReadInteger("WarmCompile"), 0);
}

TEST_F(Settings, TheCompilersLanguageIsTheSystemsUnlessAStoredNumberNamesAnother)
{
    struct Case
    {
        const char *what;
        std::optional<platform::RegistryData::Value> stored; // none: a store without it
        std::int32_t expected;
    };
    // Besides 0, only 1 and 2 are kept; any other number, text or absence gives 0.
    const Case cases[] = {
        {"Japanese", platform::RegistryData::Value(1), 1},
        {"English", platform::RegistryData::Value(2), 2},
        {"the system's", platform::RegistryData::Value(0), 0},
        {"absent", std::nullopt, 0},
        {"no language", platform::RegistryData::Value(3), 0},
        {"negative", platform::RegistryData::Value(-1), 0},
        {"text", platform::RegistryData::Value(QString("1")), 0},
    };
    for (const Case &c : cases) {
        storeAll();
        if (c.stored)
            setValue("CompilerLanguage", *c.stored);
        else
            removeValue("CompilerLanguage");
        FakeWindow window;
        LoadSettings(window, reg);
        EXPECT_EQ(window.v.compilerLanguage, c.expected) << c.what;
        // No language value, valid or not, cuts the core load short.
        EXPECT_EQ(window.calls, withViewOptions(kLoadOrder)) << c.what;
    }
}

TEST_F(Settings, AStoreWithoutTheSampleTimeLimitLoadsEverythingElseAndKeepsTwoSeconds)
{
    storeAll();
    removeValue("SampleTimeLimit");
    FakeWindow window;
    LoadSettings(window, reg);
    EXPECT_EQ(window.calls, withViewOptions(kLoadOrder));
    EXPECT_TRUE(window.hintSet);
    // With the value absent, the starting 2000 stays.
    EXPECT_EQ(window.v.sampleTimeLimit, 2000);

    // Nor does a limit that is no time at all.
    storeAll();
    // A stored 0 is rejected the same way and also leaves 2000.
    setValue("SampleTimeLimit", std::int32_t(0));
    FakeWindow zero;
    LoadSettings(zero, reg);
    EXPECT_EQ(zero.v.sampleTimeLimit, 2000);

    // Read on its own: a load that ends early among the twelve still applies it.
    storeAll();
    removeValue("TabPos");
    setValue("SampleTimeLimit", std::int32_t(5000));
    FakeWindow early;
    LoadSettings(early, reg);
    EXPECT_EQ(early.v.sampleTimeLimit, 5000);
}

TEST_F(Settings, AStoreWithoutASampleHeapLimitKeeps256Megabytes)
{
    // Absent, zero and negative limits each leave the starting 256.
    for (const std::optional<std::int32_t> stored : {std::optional<std::int32_t>(),
                                                     std::optional<std::int32_t>(0),
                                                     std::optional<std::int32_t>(-1)}) {
        storeAll();
        if (stored)
            setValue("SampleHeapLimit", *stored);
        else
            removeValue("SampleHeapLimit");
        FakeWindow window;
        LoadSettings(window, reg);
        EXPECT_EQ(window.calls, withViewOptions(kLoadOrder));
        // value_or(999) only labels the absent case in failure output.
        EXPECT_EQ(window.v.sampleHeapLimit, 256) << stored.value_or(999);
    }
}
