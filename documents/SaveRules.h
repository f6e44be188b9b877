#pragma once

#include "platform/Paths.h"

#include <string>
#include <string_view>

// The texts and name rules of the file commands: dialog filters, the Save As extension rule,
// the save-changes question, the not-found warning and the status reports. All texts CP932.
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
                       std::string_view separators = platform::paths::kNativeSeparators);

// The filter index to preset for a page named `currentName` (extension compared case-sensitively);
// an extension without a filter of its own keeps `currentIndex`.
int presetFilterIndex(std::string_view currentName,
                      int currentIndex,
                      std::string_view separators = platform::paths::kNativeSeparators);

std::string saveChangesQuestion(std::string_view pageFile);
std::string fileNotFoundText(std::string_view path);
std::string openedStatus(std::string_view path);
std::string savedStatus(std::string_view path);

} // namespace documents::saverules
