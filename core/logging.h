#pragma once

#include <QLoggingCategory>

// The program's log, on stderr (the desktop session keeps it in the journal):
// what a technician needs to tell why a run ended as it did. Never a password.
// QT_LOGGING_RULES="vuva.*.debug=true" shows more, "vuva.*=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcRegister) // vuva.register: each register opened or not, and why
Q_DECLARE_LOGGING_CATEGORY(lcStorage)  // vuva.storage: where a result went, or did not
Q_DECLARE_LOGGING_CATEGORY(lcRun)      // vuva.run: the test, the boxes shown, the ending
