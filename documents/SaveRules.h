#pragma once

#include "platform/Paths.h"

#include <QString>

#include <string>
#include <string_view>

// The texts and name rules of the file commands: dialog filters, the Save As extension rule,
// the save-changes question, the not-found warning and the status reports. Texts are CP932.
namespace documents::saverules {

// Title of the save-changes question and the not-found warning.
std::string messageTitle();

std::string openFilter();
std::string saveFilter();
inline constexpr const char *kSaveDefaultExt = "txt";

// The name Save As writes for the name the dialog returned, by the filter index it closed with:
// 1 forces ".java", 2 keeps the name, 3 forces ".html", any other forces ".txt".
std::string saveAsName(int filterIndex,
                       std::string_view dialogName,
                       platform::paths::PathSyntax syntax);
platform::FilePath saveAsName(int filterIndex, const platform::FilePath &dialogName);

// The filter index to preset for a page named `currentName` (extension compared case-sensitively);
// an extension without a filter of its own keeps `currentIndex`.
int presetFilterIndex(const platform::FilePath &currentName, int currentIndex);

// The texts that name a file carry the name as it is, whatever characters it holds.
QString saveChangesQuestion(const platform::FilePath &pageFile);
QString fileNotFoundText(const platform::FilePath &path);
QString openedStatus(const platform::FilePath &path);
QString savedStatus(const platform::FilePath &path);

} // namespace documents::saverules
