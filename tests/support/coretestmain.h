#pragma once

#include "tests/support/child.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

// A QtTest main for the layers without widgets: no GUI at all, an Italian
// locale, and child routines run by "--child NAME" (see child.h).
#define VUVA_CORE_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));                            \
        if (argc > 2 && qstrcmp(argv[1], "--child") == 0)                                          \
            return Child::run(QString::fromLocal8Bit(argv[2]));                                    \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
