/*
 * Builds the JVM options that set the language of java's and javac's messages, either put before
 * java's arguments or prefixed with -J for javac, and maps a stored number back to a language.
 */
#include "toolchain/CompilerLanguage.h"

namespace toolchain {

std::vector<std::string> LanguageJvmOptions(CompilerLanguage language)
{
    // The country goes with the language, so that the system's (JP of ja_JP, say) is not left
    // paired with another language.
    switch (language) {
    case CompilerLanguage::Japanese:
        return {"-Duser.language=ja", "-Duser.country=JP"};
    case CompilerLanguage::English:
        return {"-Duser.language=en", "-Duser.country=US"};
    case CompilerLanguage::System:
        break;
    }
    // System, and any value the switch does not list, gives no options, so the JVM keeps the
    // locale's language and country.
    return {};
}

std::vector<std::string> WithLanguageJvmOptions(CompilerLanguage language,
                                                const std::vector<std::string> &arguments)
{
    // The language options come first, ahead of every argument passed in.
    std::vector<std::string> result = LanguageJvmOptions(language);
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

std::vector<std::string> LanguageJavacOptions(CompilerLanguage language)
{
    std::vector<std::string> options;
    // "-Duser.language=ja" becomes "-J-Duser.language=ja", which javac hands on to its JVM.
    for (const std::string &option : LanguageJvmOptions(language))
        options.push_back("-J" + option);
    return options;
}

CompilerLanguage CompilerLanguageFromNumber(int number)
{
    // 1 gives Japanese and 2 English; 0, negatives or 7 give System.
    switch (number) {
    case int(CompilerLanguage::Japanese):
        return CompilerLanguage::Japanese;
    case int(CompilerLanguage::English):
        return CompilerLanguage::English;
    default:
        return CompilerLanguage::System;
    }
}

} // namespace toolchain
