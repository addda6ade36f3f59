#pragma once

#include "cli/command.h"

// The verbs of registro, each a Command of its own (see main.cpp's list).
#define VUVA_VERB(Class)                                                                           \
    class Class : public Command                                                                   \
    {                                                                                              \
    public:                                                                                        \
        Class();                                                                                   \
                                                                                                   \
    protected:                                                                                     \
        int execute(const QCommandLineParser &parser, const QStringList &arguments) override;      \
    }

VUVA_VERB(Create);
VUVA_VERB(Path);
VUVA_VERB(ImportClass);
VUVA_VERB(ShowClass);
VUVA_VERB(AddTest);
VUVA_VERB(ListTests);
VUVA_VERB(Lock);
VUVA_VERB(Unlock);
VUVA_VERB(Results);
VUVA_VERB(Reset);
VUVA_VERB(InstallTest);

#undef VUVA_VERB
