#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, standard buttons, --help) in the language of
// the computer, or in Italian, the program's own, when Qt has no catalogue
// for it (the C locale a manual page is made in, for one).
namespace Translations {

// Installs Qt's catalogue on `app`; call before any text of Qt is made.
void install(QCoreApplication &app);

} // namespace Translations
