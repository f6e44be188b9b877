#pragma once

#include <string>

// The per-user folders of Quorva. All paths are CP932 and end with "/".
namespace platform::folders {

// $QUORVA_HOME, else ~/Quorva: holds "work" and "History".
std::string quorvaHome();
// $XDG_CONFIG_HOME/quorva, else ~/.config/quorva.
std::string configDir();
// A private temporary folder: $XDG_RUNTIME_DIR when it is ours and 0700, else /tmp/quorva-<uid>
// created 0700 (another name when that one is a symlink, not ours or open to others).
std::string privateTempDir();
// The rules of privateTempDir() with the environment as parameters (local encoding, not CP932):
// the runtime folder (empty when unset), the folder that holds "quorva-<uid>" folders and the
// user. Returns the chosen folder with a final "/", or empty when none is safe.
std::string privateTempDirIn(const std::string &runtimeDir, const std::string &base, unsigned uid);
// The folder holding Quorva's helpers (the applet viewer and its launcher).
std::string helperDir();
// Full path of the running program.
std::string programFile();

} // namespace platform::folders
