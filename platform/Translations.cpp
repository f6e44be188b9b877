#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <utility>

namespace platform {

namespace {

// Texts that Qt moved to a new context which its Japanese catalogue does not know yet (the file
// dialog's type "Folder", for one), with the context they had before.
constexpr std::pair<const char *, const char *> kMovedContexts[] = {
    {"QAbstractFileIconProvider", "QFileDialog"},
};

// Answers those texts from Qt's catalogue under their former context; it answers nothing else.
class FormerContextTranslator : public QTranslator
{
public:
    FormerContextTranslator(const QTranslator &qt, QObject *parent)
        : QTranslator(parent)
        , m_qt(qt)
    {}

    QString translate(const char *context,
                      const char *sourceText,
                      const char *disambiguation,
                      int n) const override
    {
        for (const auto &[now, before] : kMovedContexts) {
            if (context && std::strcmp(context, now) == 0)
                return m_qt.translate(before, sourceText, disambiguation, n);
        }
        return {};
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator &m_qt;
};

} // namespace

void installJapaneseTranslations()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    // Installed after Qt's catalogue, so it is asked first; it goes with the catalogue it reads.
    QCoreApplication::installTranslator(new FormerContextTranslator(*translator, translator));
}

} // namespace platform
