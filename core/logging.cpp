/*
 * Sets up three log categories whose debug messages stay off by default.
 */
#include "core/logging.h"

Q_LOGGING_CATEGORY(lcRegister, "vuva.register", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "vuva.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRun, "vuva.run", QtInfoMsg)
