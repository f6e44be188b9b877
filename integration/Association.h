#pragma once

#include "platform/FilePath.h"

#include <QString>

#include <string>

// The association of ".java" files with Quorva: the keys of the store's classes root and the
// desktop's own (a desktop entry and the default application for text/x-java). Texts are CP932.

// Writes the four keys (creating them, overwriting their default values) and installs the
// desktop entry as the handler of text/x-java. Throws platform::Error when something cannot be
// written; the keys written before stay.
void CreateAssociation(const platform::FilePath &programPath, const std::string &ext = "java");
// Deletes both keys with their subkeys, our desktop entry and our default for text/x-java.
// True when nothing of the association is left.
bool DeleteAssociation(const std::string &ext = "java");
// Whether the ".java" key exists under the classes root, whoever wrote it.
bool AssociationKeyExists();

// The "関連付け" message boxes after each command.
std::string AssociationTitle();
std::string AssociationCreatedText();
std::string AssociationDeletedText();

// The desktop side, exposed for tests.
namespace association {

// The installed program's desktop entry has the same name, so that the user's entry takes its
// place in the menu instead of standing beside it.
inline constexpr const char *kDesktopFileName = "io.github.norvane.quorva.desktop";
inline constexpr const char *kMimeType = "text/x-java";

// $XDG_DATA_HOME/applications (default ~/.local/share/applications).
QString applicationsDir();
// $XDG_CONFIG_HOME/mimeapps.list (default ~/.config/mimeapps.list).
QString mimeAppsPath();
// One argument of an Exec line, quoted where needed, as it stands in the file (string escapes
// included). `localPath` is in the locale's encoding.
QString execArgument(const QString &localPath);
// The installed program's desktop entry (its names and keywords in every language) with the
// command changed to start `localProgramPath`.
QString desktopEntry(const QString &localProgramPath);
// mimeapps.list text with the default for `mimeType` set to / cleared of `desktopId`.
QString withDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId);
QString withoutDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId);

} // namespace association
