#pragma once

#include "platform/FilePath.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace integration {

// Finding an installed JDK, so that a learner can compile without knowing where one lives.

// Where the search looks.
struct JdkSearchPlaces
{
    platform::FilePath javaHome;  // $JAVA_HOME; empty when unset
    std::string path;             // $PATH as the environment holds it
    platform::FilePath jvmFolder; // the folder that holds the system's JDKs

    // This process's environment and the system's JVM folder.
    static JdkSearchPlaces ofThisSystem();
};

// The `bin` folder of a JDK, one that holds a `javac` this user can run, without a final "/":
// $JAVA_HOME/bin; else the folder of the first `javac` on PATH, its links followed to the file
// itself (/usr/bin/javac leads into the JDK); else under the JVM folder the system's default
// ("default-java"), then the others, newest version first. Empty when there is none.
platform::FilePath FindJdkBinDir(const JdkSearchPlaces &places);

// The folders under the JVM folder in the order they are tried: "default-java" first, then by
// the version in the name, newest first ("java-1.8.0-..." is version 8), then those without a
// version; ties by name.
std::vector<std::string> JdkFolderOrder(std::vector<std::string> names);

// Status panel 3 after a found JDK became the folder.
std::string JdkFoundStatus(const platform::FilePath &binDir);

// The start-up step after the settings load: with no folder stored, a found JDK's `bin` folder
// becomes `binDir` as if the user had chosen it, and `showStatus` says so. A stored folder is
// never replaced, whether or not it still holds a JDK. True when `binDir` was set.
bool AdoptFoundJdk(platform::FilePath &binDir,
                   const JdkSearchPlaces &places,
                   const std::function<void(const std::string &)> &showStatus);

// The places the start-up search looks in: this system's unless a test installed others.
JdkSearchPlaces startupSearchPlaces();
// Installs the places for the start-up search; nullopt restores this system's.
void setStartupSearchPlaces(std::optional<JdkSearchPlaces> places);

} // namespace integration
