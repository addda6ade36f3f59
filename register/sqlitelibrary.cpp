#include "register/sqlitelibrary.h"

#include <QLibrary>

#if defined(__SANITIZE_ADDRESS__)
#define VUVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVA_ADDRESS_SANITIZER 1
#endif
#endif

namespace Registro {

void loadSqliteLibrary()
{
#ifndef VUVA_ADDRESS_SANITIZER
    // A library that cannot be loaded here fails in the driver, which says why.
    static const bool loaded = [] {
        QLibrary library(QStringLiteral("sqlite3"), 0);
        library.setLoadHints(QLibrary::DeepBindHint | QLibrary::PreventUnloadHint);
        return library.load();
    }();
    Q_UNUSED(loaded);
#endif
    // The address sanitizer refuses libraries bound to themselves first
    // (RTLD_DEEPBIND): there the driver loads it the usual way.
}

} // namespace Registro
