#pragma once

#include "platform/FilePath.h"

#include <string>

namespace integration {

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

} // namespace integration
