/*
 * Loads one catalogue, for the system's language first and for Italian only if that fails, and
 * installs it on the application.
 */
#include "core/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

void install(QCoreApplication &app)
{
    // qtbase alone: the "qt" catalogue only names it and qtmultimedia's.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString catalogue = QStringLiteral("qtbase");
    const QString separator = QStringLiteral("_");
    // The application owns the translator, so it outlives this function; when neither catalogue
    // loads, it is deleted at once.
    if (translator->load(QLocale::system(), catalogue, separator, folder) ||
        translator->load(QLocale(QLocale::Italian, QLocale::Italy), catalogue, separator, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Translations
