#pragma once

#include "cli/command.h"

// registro reopen: a student's result moves into the register's history of
// earlier attempts, so that they can sit the test again.
class Reopen : public Command
{
public:
    Reopen();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};
