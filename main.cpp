#include "shell/Main.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Translations.h"
#include "shell/CommandLine.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        QApplication::setApplicationName("Quorva");
        // The installed desktop entry, for desktops that match windows to entries by it.
        QGuiApplication::setDesktopFileName("io.github.norvane.quorva");
        platform::fonts::installSubstitutions();
        platform::installJapaneseTranslations();
        // The window's font is 12 pixels high, as the form is laid out for it.
        QApplication::setFont(platform::fonts::makeFont(platform::fonts::kPGothic, -12));
        // Qt has taken its own options out of argv; the rest name the file to open.
        shell::TMainForm mainForm(shell::commandLineArguments(argc, argv));
        mainForm.show();
        app.exec();
    } catch (const platform::Error &e) {
        platform::showErrorMessage(e.what());
    }
    return 0;
}
