#pragma once

#include "platform/Colors.h"
#include "platform/FilePath.h"

#include <cstdint>
#include <string>

namespace platform {
class TRegistry;
}

namespace shell {

// The user's settings: the twelve stored values, loaded at start-up and written at close, and
// after them the check marks of what the editor shows besides the text, whether compiles use
// the warm compiler, the samples' time limit, and the language javac and java speak.

// What a first start (nothing stored) shows.
struct SettingsValues
{
    std::int32_t windowWidth = 700;
    std::int32_t windowHeight = 500;
    std::int32_t windowLeft = 221;
    std::int32_t windowTop = 138;
    std::int32_t windowState = 0; // 0 normal, 1 minimized, 2 maximized
    std::int32_t bgColor = platform::colors::clWindow;
    std::int32_t fontColor = platform::colors::clBlack;
    std::int32_t fontSize = 9;
    std::string fontName; // CP932; "ＭＳ ゴシック" (see defaultSettings())
    std::int32_t tabPos = 5;
    std::int32_t progType = 0; // 0 applet, 1 application
    platform::FilePath binDir; // empty: no SDK folder set
    bool warmCompile = true;
    std::int32_t sampleTimeLimit = 2000; // milliseconds a program may run on one sample
    std::int32_t compilerLanguage = 0; // javac's and java's: 0 the system's, 1 Japanese, 2 English
    std::int32_t sampleHeapLimit = 256;  // MB of heap a program may take on one sample
};

SettingsValues defaultSettings();

// What the View menu switches on and off in the editor, all on until the store says otherwise;
// and the interactions pane, off until then. CheckTyping: the check of a Java page while it
// is typed.
enum class ViewOption {
    LineNumbers,
    SyntaxColor,
    MatchBrackets,
    CaretLine,
    ErrorMarks,
    Interactions,
    CheckTyping
};
inline constexpr ViewOption kViewOptions[] = {ViewOption::LineNumbers,
                                              ViewOption::SyntaxColor,
                                              ViewOption::MatchBrackets,
                                              ViewOption::CaretLine,
                                              ViewOption::ErrorMarks,
                                              ViewOption::Interactions,
                                              ViewOption::CheckTyping};
// The option's value name in the store.
const char *viewOptionName(ViewOption option);

// The main window's side of loading and saving.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;

    virtual std::int32_t windowWidth() const = 0;
    virtual std::int32_t windowHeight() const = 0;
    virtual std::int32_t windowLeft() const = 0;
    virtual std::int32_t windowTop() const = 0;
    virtual void setWindowWidth(std::int32_t width) = 0;
    virtual void setWindowHeight(std::int32_t height) = 0;
    virtual void setWindowLeft(std::int32_t left) = 0;
    virtual void setWindowTop(std::int32_t top) = 0;
    // 0 normal, 1 minimized, 2 maximized; only these are ever set.
    virtual std::int32_t windowState() const = 0;
    virtual void setWindowState(std::int32_t state) = 0;
    // Puts the window into the normal state, so that it reports its restored bounds.
    virtual void showNormal() = 0;
    virtual void processPendingMessages() = 0;

    // The editor (`SourceRichEd`): colour values as stored, font size in points.
    virtual std::int32_t bgColor() const = 0;
    virtual void setBgColor(std::int32_t color) = 0;
    virtual std::int32_t fontColor() const = 0;
    virtual void setFontColor(std::int32_t color) = 0;
    virtual std::int32_t fontSize() const = 0;
    virtual void setFontSize(std::int32_t points) = 0;
    virtual std::string fontName() const = 0;
    virtual void setFontName(const std::string &name) = 0; // never called with an empty name

    virtual std::int32_t tabPos() const = 0;
    virtual void setTabPos(std::int32_t tabPos) = 0;
    virtual std::int32_t progType() const = 0; // `ProgTypeComboBox`'s index
    virtual void setProgType(std::int32_t index) = 0;
    virtual platform::FilePath binDir() const = 0;
    virtual void setBinDir(const platform::FilePath &binDir) = 0;
    // The Tool menu's check item for the warm compile server.
    virtual bool warmCompile() const = 0;
    virtual void setWarmCompile(bool on) = 0;
    // Milliseconds a program may run on one sample; only a positive value is ever set.
    virtual std::int32_t sampleTimeLimit() const = 0;
    virtual void setSampleTimeLimit(std::int32_t milliseconds) = 0;
    // The Tool menu's choice of the language of javac and java (numbered as in SettingsValues);
    // only one of those numbers is ever set.
    virtual std::int32_t compilerLanguage() const = 0;
    virtual void setCompilerLanguage(std::int32_t language) = 0;
    // MB of heap a program may take on one sample; only a positive value is ever set.
    virtual std::int32_t sampleHeapLimit() const = 0;
    virtual void setSampleHeapLimit(std::int32_t megabytes) = 0;

    // The derived display state, applied only after every value was read.
    virtual std::int32_t fontSizeBox() const = 0; // `FontUpDown`'s position
    virtual void setFontSizeBox(std::int32_t position) = 0;
    virtual void setNavyChecked(bool checked) = 0; // `ViewMenuColor`'s check mark
    virtual void SetEnvHint() = 0;

    // The View menu's check marks of what the editor shows besides the text.
    virtual bool viewOption(ViewOption option) const = 0;
    virtual void setViewOption(ViewOption option, bool on) = 0;
};

// Reads the values in their fixed order and applies each; the first missing or mistyped value
// ends the load silently, leaving it and the rest at their current (default) state. The values
// after them (the view options, the warm compile setting) are each read on their own: one that is
// missing or mistyped keeps its current state (on) and changes nothing else.
void LoadSettings(SettingsTarget &target, platform::TRegistry &registry);
// Writes every value, the view options last, all in one write of the store; when that fails, a
// registry error (platform::Error) names the file and the reason, and nothing is written.
void SaveSettings(SettingsTarget &target, platform::TRegistry &registry);

// The key under HKEY_CURRENT_USER.
inline constexpr const char *kSettingsKey = "\\Software\\Norvane\\Quorva";

} // namespace shell
