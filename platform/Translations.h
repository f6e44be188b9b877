#pragma once

// Qt's own texts (standard buttons, the file, folder and font dialogs) in Japanese, like the
// rest of the interface, and Qt's formats (dates and sizes in the file dialogs) in the Japanese
// locale, whatever LANG says.
namespace platform {

// Installs Qt's Japanese translations when they are there (without them Qt's texts stay
// English) and makes Japanese the default locale. Installing twice changes nothing.
void installJapaneseTranslations();

} // namespace platform
