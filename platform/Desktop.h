#pragma once

#include "platform/FilePath.h"

#include <QString>

// The desktop's own association of a file type with a program: a desktop entry of ours and the
// default application for the type in mimeapps.list, refreshed in the desktop's database.
namespace platform::desktop {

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
// command changed to start `localProgramPath`, and that program as the file whose absence hides
// the entry (TryExec).
QString desktopEntry(const QString &localProgramPath);
// mimeapps.list text with the default for `mimeType` set to / cleared of `desktopId`.
QString withDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId);
QString withoutDefault(const QString &mimeApps, const QString &mimeType, const QString &desktopId);

// Installs the desktop entry for `program` and makes it the default for text/x-java, other
// lines of mimeapps.list kept. Throws platform::Error when a file cannot be written.
void installHandler(const FilePath &program);
// Removes our desktop entry and our default; true when nothing of them is left.
bool removeHandler();

} // namespace platform::desktop
