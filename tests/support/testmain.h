#pragma once

#include "platform/program.h"
#include "tests/support/coretestmain.h"

#include <QApplication>

// For the windows and the run: the real QApplication set up as the student
// program sets it up (its panel, not its last window, ends it).
#define VUVA_TEST_MAIN(TestClass)                                                                  \
    VUVA_QTEST_MAIN(QApplication, TestClass,                                                       \
                    (Program::init(app), app.setQuitOnLastWindowClosed(false)))
