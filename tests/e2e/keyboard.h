#pragma once

#include "tests/e2e/xsession.h"

#include <QString>

#include <functional>

// A student without a mouse: every step by keys alone (xdotool key and
// type), never a click nor a drag.
namespace Keyboard {

// The login: both lists opened with Alt+Down and chosen by typing, Enter
// for OK, Enter for "Sì". False if a window did not come or go.
// `atConfirmation` sees the Yes/No box before it is answered.
bool signIn(const XSession &x, const QString &student, const QString &computer,
            const std::function<void(qulonglong box)> &atConfirmation = {});
// The right answers given in question window `n` and confirmed: Tab,
// Space and Enter; Alt+F4 for the close box on questions 2 and 4; question
// 5 by its digit keys and once by its menu.
bool answer(const XSession &x, int n, qulonglong window);

} // namespace Keyboard
