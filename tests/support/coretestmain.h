#pragma once

#include "tests/support/child.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

// A QtTest main: the application of type App, then `setUp` (a statement that
// may use `app`), an Italian locale, and child routines run by
// "--child NAME" (see child.h).
#define VUVA_QTEST_MAIN(App, TestClass, setUp)                                                     \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        App app(argc, argv);                                                                       \
        setUp;                                                                                     \
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));                            \
        if (argc > 2 && qstrcmp(argv[1], "--child") == 0)                                          \
            return Child::run(QString::fromLocal8Bit(argv[2]));                                    \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// For the layers without widgets: no GUI at all.
#define VUVA_CORE_TEST_MAIN(TestClass) VUVA_QTEST_MAIN(QCoreApplication, TestClass, (void)app)
