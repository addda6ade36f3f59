#pragma once

#include "platform/program.h"
#include "tests/support/child.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

// A QtTest main for the program's tests: the real QApplication set up as the
// program sets it up, an Italian locale, and child routines run by
// "--child NAME" (see child.h).
#define VUVA_TEST_MAIN(TestClass)                                                                  \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        Program::init(app);                                                                        \
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));                            \
        if (argc > 2 && qstrcmp(argv[1], "--child") == 0)                                          \
            return Child::run(QString::fromLocal8Bit(argv[2]));                                    \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
