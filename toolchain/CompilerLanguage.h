#pragma once

#include <string>
#include <vector>

// The language javac and java write their messages in: Japanese or English whatever the system's
// locale, or as the locale says.
namespace toolchain {

enum class CompilerLanguage { System = 0, Japanese = 1, English = 2 };

// The options that make a JVM (java, and the compile server's) speak `language`; none for the
// system's. The JVM reads them itself, so nothing else of the environment changes.
std::vector<std::string> LanguageJvmOptions(CompilerLanguage language);

// `arguments` of java after the options of `language`.
std::vector<std::string> WithLanguageJvmOptions(CompilerLanguage language,
                                                const std::vector<std::string> &arguments);

// The same for javac, which hands each to its JVM after -J.
std::vector<std::string> LanguageJavacOptions(CompilerLanguage language);

// The stored number of a language; the system's for a number that names none.
CompilerLanguage CompilerLanguageFromNumber(int number);

} // namespace toolchain
