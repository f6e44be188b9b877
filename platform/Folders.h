#pragma once

#include "platform/FilePath.h"

#include <string>

// The per-user folders of Quorva. Every folder ends with "/" and is absolute: a relative name in
// the environment is taken against the current folder.
namespace platform::folders {

// $QUORVA_HOME, else ~/Quorva: holds "work" and "History".
FilePath quorvaHome();
// The XDG base folders: $XDG_CONFIG_HOME (else ~/.config) and $XDG_DATA_HOME (else
// ~/.local/share); a relative value is ignored.
FilePath configHome();
FilePath dataHome();
// configHome()/quorva: the settings store.
FilePath configDir();
// A private temporary folder: $XDG_RUNTIME_DIR when it is ours and 0700, else /tmp/quorva-<uid>
// created 0700 (another name when that one is a symlink, not ours or open to others).
FilePath privateTempDir();
// The rules of privateTempDir() with the environment as parameters (local encoding, not CP932):
// the runtime folder (empty when unset), the folder that holds "quorva-<uid>" folders and the
// user. Returns the chosen folder with a final "/", or empty when none is safe.
std::string privateTempDirIn(const std::string &runtimeDir, const std::string &base, unsigned uid);
// The folder holding Quorva's helpers (the applet viewer and its launcher).
FilePath helperDir();
// Full path of the running program.
FilePath programFile();

} // namespace platform::folders
