/*
 * Declares two verbs that describe themselves in their constructors and do their work in execute,
 * which Command::run calls after checking the line.
 */
#pragma once

#include "cli/command.h"

// The classroom computers' logins on a server (teacher/computers.h).

class AddComputer : public Command
{
public:
    AddComputer();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class RemoveComputer : public Command
{
public:
    RemoveComputer();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};
