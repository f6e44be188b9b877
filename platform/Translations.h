#pragma once

// Qt's own texts (standard buttons, the file, folder and font dialogs) in Japanese, like the
// rest of the interface.
namespace platform {

// Installs Qt's Japanese translations when they are there; without them Qt's texts stay English.
void installJapaneseTranslations();

} // namespace platform
