#pragma once

#include "platform/FilePath.h"

#include <string>
#include <vector>

// What the main page's source says about how it is compiled and run: the package its class is
// in, and whether it is an applet or an application. Read from its tokens, comments and literals
// skipped; no widgets.
namespace toolchain {

// The package a source declares, as written (CP932, "app.util"); empty when it declares none or
// the declaration is not well formed (javac then says what is wrong). `line` is 1-based.
struct PackageDeclaration
{
    std::string name;
    int line = 0;
};
// `lines`: the source's lines in CP932.
PackageDeclaration DeclaredPackage(const std::vector<std::string> &lines);

// Where the main class's package puts it: the folder its package's folders are under (the
// class path and the source path), and its name as java is given it.
struct MainClassPlace
{
    platform::FilePath root; // with a final "/"; the file's own folder in the unnamed package
    std::string packageName; // the file system's bytes, "app.util"; empty: the unnamed package
    PackageDeclaration declared;
    bool fits = true; // the file's folders end in the package's; when not, root is the
                      // file's own folder
};
MainClassPlace PlaceMainClass(const platform::FilePath &mainFile,
                              const std::vector<std::string> &lines);

// "app.util" and "Main" give "app.util.Main"; the unnamed package gives the name alone.
std::string QualifiedClassName(const std::string &packageName, const std::string &simpleName);

// The message for a main file that is not in the folders its package names.
std::string PackageMismatchText(const MainClassPlace &place, const platform::FilePath &mainFile);

// What the main page is, whatever the tool bar says: an applet (a class extending Applet or
// JApplet, no main method), an application (a `public static void main(String` method and no
// applet class, or a compact source file), or neither plainly.
enum class ProgramKind { Unclear, Applet, Application };
ProgramKind DetectProgramKind(const std::vector<std::string> &lines);

// True when the source is a compact source file: methods or fields written outside any class,
// which Java 25 takes as the members of a class named after the file (`void main() { ... }`).
bool IsCompactSource(const std::vector<std::string> &lines);

// The program type to run (0 applet, 1 application): the tool bar's `chosen` type, unless the
// source plainly is the other kind.
int TypeToRun(int chosen, ProgramKind kind);
// Status panel 3 when the program runs as `type` against the tool bar's choice.
std::string RunAsOtherTypeStatus(int type);

} // namespace toolchain
