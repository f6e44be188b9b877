/*
 * Moves the user's settings between one registry key and a SettingsTarget. Loading reads the
 * window bounds, lets the target handle pending events, and then reads the core values in a chain
 * that stops at the first absent one. The derived display state is set only when that chain
 * completes, while the view options and toolchain values are each read on their own. Saving stores
 * the window state first, then puts the window into the normal state so that the bounds written
 * are the restored ones.
 */
#include "shell/Settings.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"

namespace shell {

SettingsValues defaultSettings()
{
    SettingsValues values;
    // Every other default comes from the member initializers; only the font name is converted at
    // run time, from UTF-8 through QString.
    values.fontName = platform::fromQt(QString::fromUtf8(platform::fonts::kGothic));
    return values;
}

const char *viewOptionName(ViewOption option)
{
    switch (option) {
    case ViewOption::LineNumbers:
        return "LineNumbers";
    case ViewOption::SyntaxColor:
        return "SyntaxColor";
    case ViewOption::MatchBrackets:
        return "MatchBrackets";
    case ViewOption::CaretLine:
        return "CaretLine";
    case ViewOption::ErrorMarks:
        return "ErrorMarks";
    case ViewOption::Interactions:
        // The stored name differs from the enumerator's; changing it here would leave values
        // stored under the old name unread.
        return "InteractionsPane";
    case ViewOption::CheckTyping:
        return "CheckTyping";
    }
    // Only a value outside the enumerators reaches here.
    return "";
}

namespace {

// Closes the key however the load ends. Loading reports nothing, not even a key that could not
// be created.
struct OpenedKey
{
    platform::TRegistry &registry;
    // A platform::Error from CloseKey is swallowed, so none leaves the destructor, even while
    // another exception unwinds.
    ~OpenedKey()
    {
        try {
            registry.CloseKey();
        } catch (const platform::Error &) {
        }
    }
};

bool loadValues(SettingsTarget &target, platform::TRegistry &registry)
{
    // Each reader calls apply only with a present value and reports whether one was present, so
    // the || and && chains below stop at the first absent value.
    const auto readInt = [&](const char *name, auto apply) {
        const auto value = registry.ReadInteger(name);
        if (value)
            apply(*value);
        return value.has_value();
    };
    const auto readString = [&](const char *name, auto apply) {
        const auto value = registry.ReadString(name);
        if (value)
            apply(*value);
        return value.has_value();
    };
    const auto readPath = [&](const char *name, auto apply) {
        const auto value = registry.ReadPath(name);
        if (value)
            apply(*value);
        return value.has_value();
    };

    // If any of the four bounds is absent, the function returns false before the target handles
    // events, and it reads nothing after WindowTop.
    if (!readInt("WindowWidth", [&](std::int32_t v) { target.setWindowWidth(v); })
        || !readInt("WindowHeight", [&](std::int32_t v) { target.setWindowHeight(v); })
        || !readInt("WindowLeft", [&](std::int32_t v) { target.setWindowLeft(v); })
        || !readInt("WindowTop", [&](std::int32_t v) { target.setWindowTop(v); }))
        return false;
    target.processPendingMessages();
    const bool complete = readInt("WindowState",
                                  [&](std::int32_t v) {
                                      // An out-of-range state such as 5 is skipped, yet it counts
                                      // as read, so the chain goes on to BGColor.
                                      if (v >= 0 && v <= 2)
                                          target.setWindowState(v);
                                  })
                          && readInt("BGColor", [&](std::int32_t v) { target.setBgColor(v); })
                          && readInt("FontColor", [&](std::int32_t v) { target.setFontColor(v); })
                          && readInt("FontSize", [&](std::int32_t v) { target.setFontSize(v); })
                          && readString("FontName",
                                        [&](const std::string &v) {
                                            // An empty stored name counts as read but leaves the
                                            // current font.
                                            if (!v.empty())
                                                target.setFontName(v);
                                        })
                          && readInt("TabPos", [&](std::int32_t v) { target.setTabPos(v); })
                          && readInt("ProgType", [&](std::int32_t v) { target.setProgType(v); })
                          && readPath("binDir",
                                      [&](const platform::FilePath &v) { target.setBinDir(v); });
    return complete;
}

} // namespace

void LoadSettings(SettingsTarget &target, platform::TRegistry &registry)
{
    if (!registry.OpenKey(kSettingsKey, true))
        return;
    OpenedKey key{registry};
    if (loadValues(target, registry)) {
        // The size box follows the font size just applied, and the Navy mark is on only for a
        // clNavy background.
        target.setFontSizeBox(target.fontSize());
        target.setNavyChecked(target.bgColor() == platform::colors::clNavy);
        target.SetEnvHint();
    }
    // Read whatever loadValues returned. A nonzero value turns an option on, and an absent one
    // keeps its current mark.
    for (const ViewOption option : kViewOptions) {
        if (const auto value = registry.ReadInteger(viewOptionName(option)))
            target.setViewOption(option, *value != 0);
    }
    if (const auto value = registry.ReadInteger("WarmCompile"))
        target.setWarmCompile(*value != 0);
    // Zero or negative limits are ignored, as are language numbers outside 0 to 2.
    if (const auto limit = registry.ReadInteger("SampleTimeLimit"); limit && *limit > 0)
        target.setSampleTimeLimit(*limit);
    if (const auto language = registry.ReadInteger("CompilerLanguage");
        language && *language >= 0 && *language <= 2)
        target.setCompilerLanguage(*language);
    if (const auto limit = registry.ReadInteger("SampleHeapLimit"); limit && *limit > 0)
        target.setSampleHeapLimit(*limit);
}

void SaveSettings(SettingsTarget &target, platform::TRegistry &registry)
{
    registry.OpenKey(kSettingsKey, true);
    // The state is stored before showNormal, so a maximized window stores 2, while the bounds
    // written after it are its normal ones.
    registry.WriteInteger("WindowState", target.windowState());
    target.showNormal();
    target.processPendingMessages();
    registry.WriteInteger("WindowWidth", target.windowWidth());
    registry.WriteInteger("WindowHeight", target.windowHeight());
    registry.WriteInteger("WindowLeft", target.windowLeft());
    registry.WriteInteger("WindowTop", target.windowTop());
    registry.WriteInteger("BGColor", target.bgColor());
    registry.WriteInteger("FontColor", target.fontColor());
    // The stored font size is the up-down box's position, not the editor's own size.
    registry.WriteInteger("FontSize", target.fontSizeBox());
    registry.WriteString("FontName", target.fontName());
    registry.WriteInteger("TabPos", target.tabPos());
    registry.WriteInteger("ProgType", target.progType());
    registry.WritePath("binDir", target.binDir());
    for (const ViewOption option : kViewOptions)
        registry.WriteInteger(viewOptionName(option), target.viewOption(option) ? 1 : 0);
    registry.WriteInteger("WarmCompile", target.warmCompile() ? 1 : 0);
    registry.WriteInteger("SampleTimeLimit", target.sampleTimeLimit());
    registry.WriteInteger("CompilerLanguage", target.compilerLanguage());
    registry.WriteInteger("SampleHeapLimit", target.sampleHeapLimit());
    registry.CloseKey(); // the one write of the file
}

} // namespace shell
