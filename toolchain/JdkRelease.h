#pragma once

#include "platform/FilePath.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// What a JDK is, from the `release` file in its home folder (the folder above its bin): its
// feature version and its modules. Read once per question, never by starting a JVM; a JDK
// without the file (or a folder that is none) is of an unknown version, and no feature is then
// refused on its account.
namespace toolchain {

struct JdkRelease
{
    int feature = 0;     // 8, 17, 21, 25 ...; 0: unknown
    bool modulesKnown = false;
    bool hasDesktop = true; // java.desktop, where java.applet lives, is among its modules
};

// The release file's text (KEY="value" lines).
JdkRelease ParseJdkRelease(std::string_view text);
// The release file of the JDK whose bin folder is `binDir`.
JdkRelease ReadJdkRelease(const platform::FilePath &binDir);

// java.applet was taken out of the JDK in Java 26; a JDK made without java.desktop never had it.
bool HasAppletApi(const JdkRelease &jdk);
// A source file without a class (a `void main()` alone) compiles and runs from Java 25 on.
bool SupportsCompactSource(const JdkRelease &jdk);

// The warning for an applet (New with the applet type, or a run) with a JDK that has no applet
// API; its title.
std::string NoAppletApiText(const JdkRelease &jdk);
std::string NoAppletApiTitle();
// The pane's line after a failed compile of a compact source with a JDK older than 25.
std::string CompactSourceNeedsJava25Text(const JdkRelease &jdk);

// The warning to show before applet work with the JDK in `binDir`, when the program type is the
// applet's (0) and that JDK has no applet API; nothing otherwise.
std::optional<std::string> AppletApiMissing(int programType, const platform::FilePath &binDir);
// Shows that warning when there is one; true when it was shown and the applet work must not go on.
bool ReportAppletApiMissing(QWidget *owner, int programType, const platform::FilePath &binDir);

// The line for the pane (the locale's bytes, as javac's) after a failed compile of `lines` with
// the JDK in `binDir`, when they are a compact source file and that JDK is known to be older than
// Java 25.
std::optional<std::string> CompactSourceNote(const platform::FilePath &binDir,
                                             const std::vector<std::string> &lines);

} // namespace toolchain
